#pragma once

#include "util/global.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>

class ChartView;
class ChartWidget;
class InfoWidget;
class LogStdOut;
class LogView;
class ParticleTracingWidget;
class PostVosmek;
class PostprocessorWidget;
class PreprocessorWidget;
class PythonScriptingConsole;
class ProblemWidget;
class PythonEditorZarvoDialog;
class PythonScriptingConsoleView;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QStackedLayout;
class QToolBar;
class ResultsView;
class SceneTransformDialog;
class SceneViewCommon;
class SceneViewMesh;
class SceneViewParticleTracing;
class SceneViewPost2D;
class SceneViewPost3D;
class SceneViewPreprocessor;

/// The one top-level window of the GUI program: menus, tool bars, the mode bar with its seven
/// view modes (problem properties, geometry, mesh, post 2-D, post 3-D, chart, particle tracing),
/// each showing a view with its control panel, the docks (results, Python console, application
/// log), and the document and tool commands behind the actions.
///
/// Scripts and the GUI drive the same objects: the window installs the application's scripting
/// engine and hands it the post-processing state and the views. While a script runs the controls
/// are disabled and the window refuses to close.
///
/// GUI thread only. Meshing and solving reach it through the problem's queued signals.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The problem file (suffix "z2d") that the first show opens.
    void setStartupProblemFilename(const QString& fileName) { m_startupProblemFilename = fileName; }
    /// The script (suffix "py") that the first show runs, unless a problem file is set.
    void setStartupScriptFilename(const QString& fileName) { m_startupScriptFilename = fileName; }

    /// Tells, in the log, which module and coupling definition files could not be read and were
    /// left out (with their fields and couplings), and why; also the stored settings that were
    /// replaced by their defaults.
    static void reportBrokenDefinitionFiles();

    /// The recent problem files, absolute paths, newest first, at most 15.
    const QStringList& recentFiles() const { return m_recentFiles; }

    /// @name Seams of the modal dialogs, so that tests never block
    /// Asks for a file name: (parent, caption, folder, filter) -> name, empty when cancelled.
    /// QFileDialog::getOpenFileName and getSaveFileName unless a test puts its own in place (an
    /// empty function restores the dialog).
    using FileNameRunner =
        std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setOpenFileNameRunner(const FileNameRunner& runner);
    static void setSaveFileNameRunner(const FileNameRunner& runner);
    /// Shows a message box with one OK button: (parent, title, text). QMessageBox unless a test
    /// puts its own in place.
    using MessageRunner = std::function<void(QWidget*, const QString&, const QString&)>;
    static void setMessageRunner(const MessageRunner& runner);
    /// Asks what becomes of unsaved changes: (parent) -> QMessageBox::Save, Discard or Cancel.
    /// A question box unless a test puts its own in place.
    using DiscardRunner = std::function<int(QWidget*)>;
    static void setDiscardRunner(const DiscardRunner& runner);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void doSetWindowTitle(const QString& name);

    void doDocumentNew();
    void doDocumentOpen(const QString& fileName = QString());
    void doDocumentOpenForm(const QString& fileName, const QString& formName);
    void doDocumentOpenRecent(QAction* action);
    void doDocumentSave();
    void doDocumentSaveAs();
    void doDocumentSaveSolution();
    void doDocumentDeleteSolution();
    void doDocumentClose();
    void doDocumentImportDXF();
    void doDocumentExportDXF();
    void doDocumentExportMeshFile();
    void doExportVTKGeometry();
    void doDocumentSaveImage();
    void doDocumentSaveGeometry();
    void doLoadBackground();

    void doExamples(const QString& groupName = QString());

    void doSolveFinished();
    /// Shows the objects a mesh or a solve found at fault selected in the geometry editor.
    void doShowGeometryFault(const GeometryFault& fault);

    void doScriptEditor();
    void doScriptEditorRunScript(const QString& fileName = QString());
    void doOptions();
    void doTransform();
    void doMaterialBrowser();
    void doCreateVideo();
    void doUnitTests();
    void doHideControlPanel();
    void doFullScreen();
    void doCopy();
    void doHelp();
    void doHelpShortCut();
    void doCheckVersion();
    void doAbout();

    void doStartedScript();
    void doExecutedScript();

    void setEnabledControls(bool state);
    void setControls();
    void clear();

    void doFieldsChanged();

    /// Marks the document as changed since it was last opened, saved or cleared.
    void doDocumentModified();

private:
    void createActions();
    void createViews();
    void createMenus();
    void createToolBars();
    void createMain();

    /// Puts the problem's file first in the recent files, then fills the menu.
    void setRecentFiles();
    /// The recent files menu: one action per file of the list.
    void fillRecentFilesMenu();

    /// An error the user must see: logged, and shown in a message box over the window.
    void showError(const QString& title, const QString& text);
    /// The console's commands become steps of the undo stack, as scripts do.
    void recordConsoleCommands(PythonScriptingConsole* console);
    /// Runs the script given at start-up; a failure goes to standard error and the log. Without a
    /// display the program ends with the script: status 0, the status of sys.exit(), or 1 after
    /// an exception.
    void runStartupScript(const QString& fileName);
    /// Asks whether the running mesh or solve is to be aborted so that the program closes.
    bool mayAbortCalculationToClose();
    /// Closes the window once no mesh or solve runs any more.
    void closeWhenCalculationEnds();
    /// Writes the problem into the file; a failure is shown with its reason and leaves the problem
    /// with its file and its changes. True when the file was written.
    bool writeProblem(const QString& fileName);
    /// True when there are no unsaved changes or the user agrees to discard them.
    bool maybeDiscardChanges();
    /// Whether a script may replace or clear the problem: asks about unsaved changes once a run.
    bool mayScriptReplaceProblem();
    /// Whether the document has changes since it was last opened, saved or cleared; the title bar
    /// shows it.
    void setDocumentModified(bool modified);
    /// The document as it is now counts as unchanged.
    void markDocumentSaved();
    /// Zooms the five scene views to fit.
    void zoomAllBestFit();
    /// The scene view of the checked mode (geometry, mesh, post 2-D, post 3-D, particle tracing);
    /// null in the problem-properties and chart modes.
    SceneViewCommon* currentSceneView() const;
    /// The control panel of the index (the order of m_panels), made when first asked for.
    QWidget* controlPanel(int index);

    QStringList m_recentFiles;
    QString m_startupProblemFilename;
    QString m_startupScriptFilename;
    bool m_documentModified = false;
    // The user has let the running script replace the problem.
    bool m_scriptMayReplaceProblem = false;
    // A close request has aborted a calculation; the window closes when it has stopped.
    bool m_closeWhenCalculationEnds = false;
    // A console command runs (the scripts it runs inside end no undo step).
    bool m_consoleCommandRunning = false;
    // The unit-test runner runs: its tests replace the problem without a question.
    bool m_testsReplaceProblem = false;

    LogStdOut* m_logStdOut = nullptr;

    PostVosmek* postVosmek;

    SceneViewPreprocessor* sceneViewPreprocessor;
    SceneViewMesh* sceneViewMesh;
    SceneViewPost2D* sceneViewPost2D;
    SceneViewPost3D* sceneViewPost3D;
    SceneViewParticleTracing* sceneViewParticleTracing;
    ChartView* sceneViewChart;

    InfoWidget* sceneInfoWidget;

    ProblemWidget* problemWidget;
    PreprocessorWidget* preprocessorWidget;
    PostprocessorWidget* postprocessorWidget;
    // Made with the first show of their panels.
    ParticleTracingWidget* particleTracingWidget = nullptr;
    ChartWidget* chartWidget = nullptr;

    PythonScriptingConsoleView* consoleView;
    LogView* logView;
    ResultsView* resultsView;

    /// The script editor, made when first asked for: a window that runs a script and ends never
    /// builds it.
    PythonEditorZarvoDialog* scriptEditorDialog();
    PythonEditorZarvoDialog* m_scriptEditorDialog = nullptr;
    // The script editor's recent files, read from its settings, until the editor exists and keeps
    // them.
    QStringList m_recentScriptFiles;
    SceneTransformDialog* sceneTransformDialog = nullptr;

    // The view area and the control panel; a stand-in page stands for a view or panel that this
    // build does not have.
    QWidget* m_pages[7] = {};
    QWidget* m_panels[5] = {};
    QStackedLayout* tlbLayout;
    QStackedLayout* tabControlsLayout;
    QWidget* viewControls;
    QSplitter* splitter;

    QMenu* mnuRecentFiles;
    QMenu* mnuFileImportExport;
    QMenu* mnuProblemAddBoundaryAndMaterial;
    QMenu* mnuCustomForms;

    QToolBar* tlbFile;
    QToolBar* tlbView;
    QToolBar* tlbZoom;
    QToolBar* tlbGeometry;
    QToolBar* tlbPost2D;

    QAction* actDocumentNew;
    QAction* actDocumentOpen;
    QAction* actDocumentSave;
    QAction* actDocumentSaveSolution;
    QAction* actDocumentDeleteSolution;
    QAction* actDocumentSaveAs;
    QAction* actDocumentClose;
    QAction* actDocumentImportDXF;
    QAction* actDocumentExportDXF;
    QAction* actDocumentExportMeshFile;
    QAction* actExportVTKGeometry;
    QAction* actDocumentSaveImage;
    QAction* actDocumentSaveGeometry;
    QAction* actExamples;
    QAction* actCreateVideo;
    QAction* actLoadBackground;
    QAction* actExit;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actCopy;
    QAction* actHelp;
    QAction* actHelpShortCut;
    QAction* actCheckVersion;
    QAction* actAbout;
    QAction* actAboutQt;
    QAction* actOptions;
    QAction* actUnitTests;
    QAction* actFullScreen;
    QActionGroup* actDocumentOpenRecentGroup;
    QAction* actScriptEditor;
    QAction* actScriptEditorRunScript;
    QAction* actMaterialBrowser;
    QAction* actSceneZoomIn;
    QAction* actSceneZoomOut;
    QAction* actSceneZoomBestFit;
    QAction* actSceneZoomRegion;
    QActionGroup* actSceneModeGroup;
    QAction* actHideControlPanel;

    // The seven mode actions, in the order of the mode group: properties, geometry, mesh,
    // post 2-D, post 3-D, chart, particle tracing.
    QAction* actProperties;
    QAction* actSceneModePreprocessor;
    QAction* actSceneModeMesh;
    QAction* actSceneModePost2D;
    QAction* actSceneModePost3D;
    QAction* actSceneModeChart;
    QAction* actSceneModeParticleTracing;

    friend class MainWindowTest;
};
