/*
 * Each test gets a freshly built MainWindow on top of state that outlives it: the scene, the
 * problem, the settings and the log. SetUp installs lambdas that hold the fixture's this and then
 * builds the window, so that its dialogs turn into reads of the answer fields and writes to
 * counters and lists. A test sets the answers, calls one of the thin forwarders and checks what
 * was collected. TearDown takes the window down first, then the shared state, then the lambdas.
 * Friendship is not inherited, so TEST_F bodies, which are subclasses, need the accessors here to
 * reach the window's private members.
 */
#pragma once

// The real main window for the tests that drive it as a user does: the modal seams of the window
// answered by the test (file names, messages, the question about unsaved changes), the log's
// errors and messages collected, and the window's members within reach (the fixture is the
// window's friend). Outside a real X server the tests are skipped.

#include "app_environment.h"
#include "codrel/pythoneditor_zarvo.h"
#include "common/api.h"
#include "gui/examplesdialog.h"
#include "gui/infowidget.h"
#include "gui/mainwindow.h"
#include "gui/modaldialog.h"
#include "gui/sceneviewwidget.h"
#include "gui/startupscriptquestion.h"
#include "postvosmek.h"
#include "preprocessorwidget.h"
#include "pythonengine.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "sceneview_mesh.h"
#include "sceneview_post2d.h"
#include "sceneview_post3d.h"
#include "sceneview_preprocessor.h"
#include "screenshot_support.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

// Reaches the window's members (the fixture is the window's friend).
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp at once, but TearDown still runs, so it has to cope with a
        // null window.
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        ASSERT_TRUE(m_folder.isValid());
        // Comes before makeWindow(), so the constructor can't read values stored by an earlier
        // test. restartWindow() doesn't repeat it, so settings survive a restart within a test.
        QSettings().clear();
        // The name is read when the dialog would open, so a test may change it between two calls.
        // Opening and saving share the one field.
        MainWindow::setOpenFileNameRunner([this](QWidget*, const QString&, const QString&,
                                                 const QString&) { return m_nextFileName; });
        MainWindow::setSaveFileNameRunner([this](QWidget*, const QString&, const QString&,
                                                 const QString&) { return m_nextFileName; });
        // Title "Export" with text "Done" is kept as "Export: Done".
        MainWindow::setMessageRunner([this](QWidget*, const QString& title, const QString& text) {
            m_messages << title + ": " + text;
        });
        MainWindow::setDiscardRunner([this](QWidget*) {
            ++m_discardQuestions;
            return m_discardAnswer;
        });
        StartupScriptQuestion::setRunner([this](QWidget*, const QString&, const QString&) {
            ++m_startupScriptQuestions;
            return m_startupScriptAnswer;
        });
        // The connection has no context object, so it would not end with the fixture; the handle
        // is kept for TearDown to cut it.
        m_errors = QObject::connect(Zarvo2D::log(), &Log::errorMsg,
                                    [this](const QString& module, const QString& t) {
                                        m_log << "error " + module + ": " + t;
                                    });
        m_messagesLogged = QObject::connect(Zarvo2D::log(), &Log::messageMsg,
                                            [this](const QString& module, const QString& t) {
                                                m_log << "message " + module + ": " + t;
                                            });
        // Built after the runners and log connections, so whatever the constructor asks or logs
        // already reaches the fixture.
        makeWindow();
        m_window->resize(1200, 800);
    }
    void TearDown() override
    {
        // The window is null here after a skip or a failed assertion in SetUp.
        if (m_window)
            m_window->m_documentModified = false;
        // The runners are still installed at this point, so a question raised during destruction
        // would go to the test and not to a modal dialog.
        m_window.reset();
        // The scene and the problem are shared between tests; left filled, they would hand this
        // test's geometry and fields to the next one.
        Zarvo2D::scene()->clear();
        Zarvo2D::problem()->clearFieldsAndConfig();
        // The lambdas point to this fixture, which is destroyed after TearDown, so they are
        // replaced before a later call can reach it.
        MainWindow::setOpenFileNameRunner({});
        MainWindow::setSaveFileNameRunner({});
        MainWindow::setMessageRunner({});
        MainWindow::setDiscardRunner({});
        StartupScriptQuestion::setRunner({});
        // After a skip the handles are default-constructed, and disconnecting those does nothing.
        QObject::disconnect(m_errors);
        QObject::disconnect(m_messagesLogged);
    }

    void makeWindow() { m_window = std::make_unique<MainWindow>(); }
    // A new window, as the program's next start makes it.
    void restartWindow()
    {
        // Reset first, because makeWindow() alone would build the new window before destroying the
        // old one. Pointers taken from the accessors earlier are dangling afterwards, and the size
        // set in SetUp is not applied again.
        m_window.reset();
        makeWindow();
    }
    MainWindow& window() { return *m_window; }

    // A copy of an example problem in the test's folder.
    QString example(const QString& name, const QString& example = "coil_and_iron_planar.z2d")
    {
        const QString file = m_folder.filePath(name);
        // QFile::copy refuses to overwrite, so a second copy under the same name would fail
        // without this.
        QFile::remove(file);
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(QFile::copy(datadir() + "/tests/problems/" + example, file));
        // The copy takes over the source's permissions; from a read-only source tree it could not
        // be saved to.
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }
    // Only builds the name; nothing is created.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    void open(const QString& file) { m_window->doDocumentOpen(file); }
    void screenshot(const QString& name)
    {
        // The build folder (the program's folder is its "bin"), wherever scripts have gone.
        const QDir folder(QCoreApplication::applicationDirPath() + "/..");
        // With the program in build/bin, the name "start" gives mainwindow_start.png in build. It
        // outlasts the test, unlike files in m_folder.
        saveScreenshot(*m_window, folder.absoluteFilePath("mainwindow_" + name + ".png"));
    }

    // The members under test.
    QAction* mode(int i) const { return m_window->actSceneModeGroup->actions().at(i); }
    QToolBar* zoomBar() const { return m_window->tlbZoom; }
    QToolBar* geometryBar() const { return m_window->tlbGeometry; }
    QToolBar* post2DBar() const { return m_window->tlbPost2D; }
    QAction* zoomRegion() const { return m_window->actSceneZoomRegion; }
    QAction* zoomIn() const { return m_window->actSceneZoomIn; }
    QAction* exportMesh() const { return m_window->actDocumentExportMeshFile; }
    QAction* saveSolution() const { return m_window->actDocumentSaveSolution; }
    QAction* deleteSolution() const { return m_window->actDocumentDeleteSolution; }
    QAction* hideControlPanel() const { return m_window->actHideControlPanel; }
    // The view a page of the view area shows: the scene view under its header, or the page.
    static QWidget* shownBy(QWidget* page)
    {
        // Unwrapping the header lets a test compare currentPage() directly with geometryView() or
        // meshView(). A null page fails the cast and comes back as null.
        if (auto* header = qobject_cast<SceneViewWidget*>(page))
            if (auto* view = header->findChild<SceneViewCommon*>())
                return view;
        return page;
    }
    QWidget* currentPage() const { return shownBy(m_window->tlbLayout->currentWidget()); }
    QWidget* currentPanel() const { return m_window->tabControlsLayout->currentWidget(); }
    QWidget* page(int i) const { return shownBy(m_window->m_pages[i]); }
    QWidget* panel(int i) const { return m_window->controlPanel(i); }
    QWidget* controlPanel() const { return m_window->viewControls; }
    QMenu* recentMenu() const { return m_window->mnuRecentFiles; }
    SceneViewPreprocessor* geometryView() const { return m_window->sceneViewPreprocessor; }
    SceneViewPost3D* post3DView() const { return m_window->sceneViewPost3D; }
    PostVosmek* postVosmek() const { return m_window->postVosmek; }
    bool modified() const { return m_window->m_documentModified; }
    QAction* newAction() const { return m_window->actDocumentNew; }
    QAction* exitAction() const { return m_window->actExit; }
    QAction* undoAction() const { return m_window->actUndo; }
    QAction* bestFitAction() const { return m_window->actSceneZoomBestFit; }
    QWidget* preprocessorPanel() const { return m_window->preprocessorWidget; }
    SceneViewMesh* meshView() const { return m_window->sceneViewMesh; }
    SceneViewPost2D* post2DView() const { return m_window->sceneViewPost2D; }
    QWidget* scriptEditor() const { return m_window->scriptEditorDialog(); }

    // These forwarders call the handlers directly, not through a QAction, so a disabled action
    // doesn't stop them. Set m_nextFileName before those that ask for a file.
    void exportMeshFile() { m_window->doDocumentExportMeshFile(); }
    void saveAs() { m_window->doDocumentSaveAs(); }
    void save() { m_window->doDocumentSave(); }
    void closeDocument() { m_window->doDocumentClose(); }
    void deleteSolutionFile() { m_window->doDocumentDeleteSolution(); }
    void saveImage() { m_window->doDocumentSaveImage(); }
    void runScript(const QString& file) { m_window->doScriptEditorRunScript(file); }
    void examples(const QString& group) { m_window->doExamples(group); }
    // Clears just the flag, while markSaved() goes through the window's own routine.
    void markUnmodified() { m_window->m_documentModified = false; }
    void saveGeometry() { m_window->doDocumentSaveGeometry(); }
    void markSaved() { m_window->markDocumentSaved(); }
    void newDocument() { m_window->doDocumentNew(); }
    void exportVTKGeometry() { m_window->doExportVTKGeometry(); }
    void exportDXF() { m_window->doDocumentExportDXF(); }
    void importDXF() { m_window->doDocumentImportDXF(); }

    // Deleted with its contents when the fixture is destroyed; googletest makes a new fixture for
    // each test.
    QTemporaryDir m_folder;
    std::unique_ptr<MainWindow> m_window;
    QString m_nextFileName;
    QStringList m_messages;
    QStringList m_log;
    QMetaObject::Connection m_errors;
    QMetaObject::Connection m_messagesLogged;
    int m_discardQuestions = 0;
    // Returned as the pressed button; a test that wants to go past the question must set another
    // one.
    int m_discardAnswer = QMessageBox::Cancel;
    // The start-up script questions of files the window opened, and their answer.
    int m_startupScriptQuestions = 0;
    bool m_startupScriptAnswer = true;
};
