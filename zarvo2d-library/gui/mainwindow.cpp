#include "gui/mainwindow.h"

#include "chartview.h"
#include "chartwidget.h"
#include "codrel/formscript.h"
#include "codrel/pythoneditor_zarvo.h"
#include "codrel/pythonengine_zarvo.h"
#include "codrel/unittestswidget.h"
#include "codrelfunctions.h"
#include "common/api.h"
#include "fieldselectdialog.h"
#include "gui/aboutdialog.h"
#include "gui/chart_functions.h"
#include "gui/configcomputerdialog.h"
#include "gui/examplesdialog.h"
#include "gui/headlessscriptrun.h"
#include "gui/helpwindow.h"
#include "gui/imageloaderdialog.h"
#include "gui/infowidget.h"
#include "gui/logview.h"
#include "gui/materialbrowserdialog.h"
#include "gui/materialpicker.h"
#include "gui/modaldialog.h"
#include "gui/resultsview.h"
#include "gui/scenebasicselectdialog.h"
#include "gui/scenetransformdialog.h"
#include "gui/sceneviewwidget.h"
#include "gui/startupscriptquestion.h"
#include "gui/videodialog.h"
#include "loopsinfo.h"
#include "particletracingwidget.h"
#include "postprocessorwidget.h"
#include "postvosmek.h"
#include "preprocessorwidget.h"
#include "problemwidget.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "scene.h"
#include "scenebasic.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "sceneview_common.h"
#include "sceneview_mesh.h"
#include "sceneview_particle.h"
#include "sceneview_post2d.h"
#include "sceneview_post3d.h"
#include "sceneview_preprocessor.h"
#include "util/checkversion.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "util/logstdout.h"
#include "util/memory_monitor.h"
#include "util/page_shower.h"
#include "util/util.h"
#include "util/zarvo_application.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module_catalogue.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>

namespace
{

// At most this many recent problem files are kept.
constexpr int recentFilesMaximum = 15;

MainWindow::FileNameRunner& openFileNameRunner()
{
    static MainWindow::FileNameRunner runner;
    return runner;
}

MainWindow::FileNameRunner& saveFileNameRunner()
{
    static MainWindow::FileNameRunner runner;
    return runner;
}

MainWindow::MessageRunner& messageRunner()
{
    static MainWindow::MessageRunner runner;
    return runner;
}

MainWindow::DiscardRunner& discardRunner()
{
    static MainWindow::DiscardRunner runner;
    return runner;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter)
{
    if (openFileNameRunner())
        return openFileNameRunner()(parent, caption, dir, filter);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter)
{
    if (saveFileNameRunner())
        return saveFileNameRunner()(parent, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void showMessage(QWidget* parent, const QString& title, const QString& text, bool critical)
{
    if (messageRunner()) {
        messageRunner()(parent, title, text);
        return;
    }
    if (critical)
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
    else
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

// Why a file cannot be written where it is to go, as the system says it (a folder that refuses
// writing: "Permission denied"); empty when a file could be written there. Nothing is written.
QString writeRefusal(const QString& fileName)
{
    QSaveFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    return QString();
}

// Whether the program draws on a screen somebody sees: not on the offscreen or minimal platform
// (a run without a display).
bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

// How often a window that is to close when a calculation ends looks whether it has (ms).
constexpr int calculationPollInterval = 50;

// Where problems go before the user has chosen a folder: the user's documents (a folder, so the
// file dialogs propose no file name of their own).
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString lastDir(const QString& key, const QString& defaultDir = QString())
{
    return QSettings().value(key, defaultDir).toString();
}

// Remembers the folder of a file that was read or written under the key, unless it is the
// excluded folder (the process's temporary problem folder, or the cache folder for meshes).
void rememberDir(const QString& key, const QString& fileName,
                 const QString& excludedDir = tempProblemDir())
{
    const QString dir = QFileInfo(fileName).absolutePath();
    if (dir != QDir(excludedDir).absolutePath())
        QSettings().setValue(key, dir);
}

// The file name with the suffix appended when its suffix is not the expected one.
QString withSuffix(const QString& fileName, const QString& suffix, bool ignoreCase)
{
    QString current = QFileInfo(fileName).suffix();
    if (ignoreCase)
        current = current.toLower();
    return current == suffix ? fileName : fileName + "." + suffix;
}

// The stored solution of a problem file: "<folder>/<name up to its first dot>.sol".
QString solutionFileName(const QString& problemFileName)
{
    const QFileInfo info(problemFileName);
    return QString("%1/%2.sol").arg(info.absolutePath()).arg(info.baseName());
}

Log* log()
{
    return Zarvo2D::log();
}

// Whether the file lies in the data folder installed with the program.
bool isInstalledFile(const QString& fileName)
{
    const QString folder = QFileInfo(datadir()).absoluteFilePath() + "/";
    return QFileInfo(fileName).absoluteFilePath().startsWith(folder);
}

QString problemFileName()
{
    return Zarvo2D::problem()->config()->fileName();
}

// The mode bar's look; %1 is the font size in points.
const char* const modeBarStyleSheet =
    "QToolBar { border: 1px solid rgba(200, 200, 200, 255); }"
    "QToolBar { background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 "
    "rgba(70, 70, 70, 255), stop:1 rgba(120, 120, 120, 255)); }"
    "QToolButton { border: 0px; color: rgba(230, 230, 230, 255); font: bold; font-size: %1pt; "
    "width: %2px; }"
    "QToolButton:hover { border: 0px; background: qlineargradient(spread:pad, x1:0, y1:0, x2:1, "
    "y2:0, stop:0 rgba(70, 70, 70, 255), stop:0.5 rgba(160, 160, 160, 255), stop:1 rgba(150, "
    "150, 150, 255)); }"
    "QToolButton:checked:hover, QToolButton:checked { border: 0px; color: rgba(30, 30, 30, 255); "
    "background: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(160, 160, 160, "
    "255), stop:0.5 rgba(220, 220, 220, 255), stop:1 rgba(160, 160, 160, 255)); }";

// The font size (pt) of the mode bar's texts and the width of their buttons (px) where the texts
// fit.
constexpr int modeBarFontSize = 7;
constexpr int modeBarButtonWidth = 65;

// The mode bar's texts whole in every language: where a word of a button's text is wider than
// the button, the buttons grow to it, and each text is broken at its spaces into lines that fit.
void fitModeBar(QToolBar* bar)
{
    bar->setStyleSheet(QString(modeBarStyleSheet).arg(modeBarFontSize).arg(modeBarButtonWidth));
    QList<QAction*> actions;
    int widestWord = 0;
    int room = 0; // the width a button has for its text
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button)
            continue;
        action->setIconText(QString()); // the action's text, as its language gives it
        button->ensurePolished();
        room = button->sizeHint().width();
        for (const QString& word :
             action->iconText().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, button->fontMetrics().horizontalAdvance(word));
        actions.append(action);
    }
    if (widestWord > room) {
        bar->setStyleSheet(QString(modeBarStyleSheet)
                               .arg(modeBarFontSize)
                               .arg(modeBarButtonWidth + widestWord - room));
        room = widestWord;
    }
    for (QAction* action : actions) {
        const QFontMetrics metrics = bar->widgetForAction(action)->fontMetrics();
        QStringList lines;
        for (const QString& given : action->iconText().split('\n')) {
            QString line;
            for (const QString& word : given.split(' ', Qt::SkipEmptyParts)) {
                const QString longer = line.isEmpty() ? word : line + ' ' + word;
                if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
                    lines << line;
                    line = word;
                } else {
                    line = longer;
                }
            }
            lines << line;
        }
        if (lines.join('\n') != action->iconText())
            action->setIconText(lines.join('\n'));
    }
}

enum Mode {
    ModeProperties,
    ModeGeometry,
    ModeMesh,
    ModePost2D,
    ModePost3D,
    ModeChart,
    ModeParticle
};
enum Panel {
    PanelProblem,
    PanelPreprocessor,
    PanelPostprocessor,
    PanelParticleTracing,
    PanelChart
};

// Gives the hidden pages of the view area the size of the area, which its stacked layout lays
// out for the current page only: a view fitted, drawn or saved as a picture while hidden (by a
// script, or at opening a problem) then has the size it shows at.
class PageSizer : public QObject
{
public:
    PageSizer(QWidget* area, QStackedLayout* pages) : QObject(area), m_pages(pages)
    {
        area->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            // A hidden page lays out its header and view only when shown: its layout places
            // them now, so that a view fitted while hidden knows its size.
            for (int i = 0; i < m_pages->count(); ++i)
                if (QWidget* page = m_pages->widget(i); page != m_pages->currentWidget()) {
                    page->resize(size);
                    if (QLayout* layout = page->layout())
                        layout->setGeometry(QRect(QPoint(0, 0), size));
                }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QStackedLayout* m_pages;
};

// What was open before a problem file replaces it, written to the temporary problem folder, so
// that a file that cannot be read gives the user back the problem as it was (solution included).
class DocumentSnapshot
{
public:
    DocumentSnapshot() : m_fileName(problemFileName())
    {
        Scene* scene = Zarvo2D::scene();
        if (Zarvo2D::problem()->fieldInfos().isEmpty() && scene->nodes->count() == 0 &&
            scene->labels->count() == 0)
            return;
        // The base name of the solve's temporary file: writing it changes no window title.
        const QString name = QFileInfo(tempProblemFileName()).baseName() + ".before-open.z2d";
        m_snapshot = QDir(tempProblemDir()).filePath(name);
        try {
            // A copy of the program's own, kept only while another problem opens: the log tells
            // of no save.
            const QSignalBlocker quiet(log());
            scene->writeToFile(m_snapshot, false);
            m_withSolution = Zarvo2D::problem()->isMeshed();
            if (m_withSolution)
                scene->writeSolutionToFile(m_snapshot);
        } catch (const ZarvoException& e) {
            log()->printError(QObject::tr("Problem"), e.toString());
            m_snapshot.clear();
        }
    }
    ~DocumentSnapshot()
    {
        if (!m_snapshot.isEmpty()) {
            QFile::remove(m_snapshot);
            QFile::remove(Scene::solutionArchiveName(m_snapshot));
        }
    }
    DocumentSnapshot(const DocumentSnapshot&) = delete;
    DocumentSnapshot& operator=(const DocumentSnapshot&) = delete;

    /// Reads the problem back under its own file name; an empty problem stays empty.
    void restore()
    {
        Scene* scene = Zarvo2D::scene();
        if (m_snapshot.isEmpty()) {
            scene->clear();
            Zarvo2D::problem()->clearFieldsAndConfig();
            return;
        }
        try {
            scene->readFromFileChecked(m_snapshot);
            if (m_withSolution)
                scene->readSolutionFromFile(m_snapshot);
        } catch (const ZarvoException& e) {
            log()->printError(QObject::tr("Problem"), e.toString());
        }
        Zarvo2D::problem()->config()->setFileName(m_fileName);
    }

    /// The file name of the problem that was open, empty when it had none.
    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QString m_snapshot;
    bool m_withSolution = false;
};

// Gives an action made before the program's language was installed (its text and shortcut the
// English source texts) the texts of the language installed now. The sources are kept with the
// action, so that a window made again in another language translates them anew.
void retranslate(QAction* action, const char* context)
{
    constexpr const char* textKey = "zarvo2dSourceText";
    constexpr const char* shortcutKey = "zarvo2dSourceShortcut";
    if (!action->property(textKey).isValid()) {
        action->setProperty(textKey, action->text());
        action->setProperty(shortcutKey, action->shortcut().toString(QKeySequence::PortableText));
    }
    action->setText(QCoreApplication::translate(
        context, action->property(textKey).toString().toUtf8().constData()));
    const QString shortcut = action->property(shortcutKey).toString();
    if (!shortcut.isEmpty())
        action->setShortcut(
            QKeySequence(QCoreApplication::translate(context, shortcut.toUtf8().constData()),
                         QKeySequence::PortableText));
}

} // namespace

void MainWindow::setOpenFileNameRunner(const FileNameRunner& runner)
{
    openFileNameRunner() = runner;
}

void MainWindow::setSaveFileNameRunner(const FileNameRunner& runner)
{
    saveFileNameRunner() = runner;
}

void MainWindow::setMessageRunner(const MessageRunner& runner)
{
    messageRunner() = runner;
}

void MainWindow::setDiscardRunner(const DiscardRunner& runner)
{
    discardRunner() = runner;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    // Its widgets take the platform's default font, which a run without a display looks up only
    // now.
    ZarvoApplication::settleFont();
    setWindowIcon(icon("zarvo2d"));
    doSetWindowTitle(tr("unnamed"));

    if (Zarvo2D::configComputer()->value(Config::Config_LogStdOut).toBool())
        m_logStdOut = new LogStdOut(log());

    // The scripting engine is the process's; a window made again in the same process (tests)
    // keeps the engine that the first one installed, as the interpreter starts only once.
    if (!dynamic_cast<PythonEngineZarvo*>(currentPythonEngine()))
        createPythonEngine(new PythonEngineZarvo());
    // A window made for a running script (one started without a window that now needs a view)
    // joins it: the script's problem stays, and the script may still end the program.
    const bool joinsScript = currentPythonEngine()->isScriptRunning();
    // Scripts run from the window never end the program (the start-up script may).
    if (!joinsScript)
        setCodrelQuitEndsProcess(false);
    auto* engine = static_cast<PythonEngineZarvo*>(currentPythonEngine());

    // The configured number of threads (lowered to what OpenMP offers when it was loaded), not
    // simply the most the machine has.
    Vosmek::VosmekCommonApi.set_integral_param_value(
        Vosmek::ThreadCount,
        qMax(1, Zarvo2D::configComputer()->value(Config::Config_NumberOfThreads).toInt()));

    postVosmek = new PostVosmek();
    sceneViewPreprocessor = new SceneViewPreprocessor(this);
    sceneViewMesh = new SceneViewMesh(postVosmek, this);
    sceneViewPost2D = new SceneViewPost2D(postVosmek, this);
    sceneViewPost3D = new SceneViewPost3D(postVosmek, this);
    sceneViewChart = charts().createChartView(this);
    sceneViewParticleTracing = new SceneViewParticleTracing(postVosmek, this);

    preprocessorWidget = new PreprocessorWidget(sceneViewPreprocessor, this);
    connect(Zarvo2D::problem(), &Problem::fieldsChanged, preprocessorWidget,
            &PreprocessorWidget::refresh);
    postprocessorWidget = new PostprocessorWidget(postVosmek, sceneViewPreprocessor, sceneViewMesh,
                                                  sceneViewPost2D, sceneViewPost3D, this);
    problemWidget = new ProblemWidget(this);

    sceneInfoWidget = new InfoWidget(sceneViewPreprocessor, this);
    sceneInfoWidget->recentProblemFiles = &m_recentFiles;
    m_recentScriptFiles = QSettings().value(PythonEditorDialog::recentFilesKey).toStringList();
    while (m_recentScriptFiles.count() > PythonEditorDialog::maximumRecentFiles)
        m_recentScriptFiles.removeLast();
    sceneInfoWidget->recentScriptFiles = &m_recentScriptFiles;
    connect(sceneInfoWidget, &InfoWidget::open, this, &MainWindow::doDocumentOpen);
    connect(sceneInfoWidget, &InfoWidget::openForm, this, &MainWindow::doDocumentOpenForm);
    connect(sceneInfoWidget, &InfoWidget::examples, this, &MainWindow::doExamples);
    // The value editors pick material properties in the material library.
    setMaterialPicker([](QWidget* parent, MaterialPick* pick) {
        MaterialBrowserDialog browser(parent);
        browser.offerMaterial(pick->offerMaterial);
        if (browser.showDialog(true) != QDialog::Accepted)
            return false;
        pick->constant = browser.constant();
        pick->x = browser.x();
        pick->y = browser.y();
        pick->material = browser.material();
        pick->materialName = browser.materialName();
        return true;
    });
    // The problem and the scene made their actions before the program's language was installed.
    for (QAction* action :
         Zarvo2D::problem()->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        retranslate(action, "Problem");
    for (QAction* action :
         Zarvo2D::scene()->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        retranslate(action, "Scene");
    // The help pages open in the program's own help window (no browser needed), and F1 in any
    // window opens the page of the dialog or panel that has the focus.
    setPageShower([this](const QString& page) {
        QWidget* active = QApplication::activeWindow();
        HelpWindow::showHelp(page, active ? active : this);
    });
    HelpWindow::installHelpKey(this);

    // The editing dialogs of the scene's objects and markers, and of several edges or labels.
    SceneDialogs::installEditingDialogs();
    SceneViewPreprocessor::setSelectionDialogRunner(
        [](QWidget* parent, SceneGeometryMode mode, bool basic) {
            if (!basic && mode == SceneGeometryMode_OperateOnEdges)
                SceneDialogs::runEdgeSelectionDialog(parent);
            else if (!basic && mode == SceneGeometryMode_OperateOnLabels)
                SceneDialogs::runLabelSelectionDialog(parent);
            else if (basic) {
                SceneBasicSelectDialog dialog(qobject_cast<SceneViewPreprocessor*>(parent),
                                              QApplication::activeWindow());
                runModalDialog(&dialog);
            }
        });

    createActions();
    createViews();
    createMenus();
    createToolBars();
    createMain();

    connect(engine, &PythonEngine::startedScript, this, &MainWindow::doStartedScript);
    recordConsoleCommands(consoleView->console());
    // Alt+B and Alt+M work in a problem of any number of fields, not only while the menu holds
    // their actions (a problem of one field); with several they ask which.
    addAction(Zarvo2D::scene()->actionNewBoundary);
    addAction(Zarvo2D::scene()->actionNewMaterial);
    connect(engine, &PythonEngine::executedScript, this, &MainWindow::doExecutedScript);
    connect(Zarvo2D::problem(), &Problem::meshed, this, &MainWindow::setControls);
    connect(Zarvo2D::problem(), &Problem::solved, this, &MainWindow::setControls);
    connect(Zarvo2D::problem(), &Problem::meshed, this, &MainWindow::doSolveFinished);
    connect(Zarvo2D::problem(), &Problem::solved, this, &MainWindow::doSolveFinished);
    connect(Zarvo2D::problem(), &Problem::geometryFaultFound, this,
            &MainWindow::doShowGeometryFault);
    connect(tlbLayout, &QStackedLayout::currentChanged, this, &MainWindow::setControls);
    connect(Zarvo2D::scene(), &Scene::invalidated, this, &MainWindow::setControls);
    connect(Zarvo2D::scene(), &Scene::fileNameChanged, this, &MainWindow::doSetWindowTitle);
    connect(Zarvo2D::scene()->actionTransform, &QAction::triggered, this, &MainWindow::doTransform);
    connect(Zarvo2D::scene(), &Scene::cleared, this, &MainWindow::clear);
    connect(actSceneModeGroup, &QActionGroup::triggered, this, &MainWindow::setControls);
    connect(actSceneModeGroup, &QActionGroup::triggered, sceneViewPreprocessor,
            &SceneViewPreprocessor::refresh);
    connect(problemWidget, &ProblemWidget::changed, sceneViewPreprocessor,
            &SceneViewPreprocessor::refresh);
    connect(sceneViewPreprocessor, &SceneViewPreprocessor::sceneGeometryModeChanged,
            preprocessorWidget, &PreprocessorWidget::loadTooltip);
    connect(engine, SIGNAL(executedScript()), Zarvo2D::scene(), SLOT(doInvalidated()));
    connect(engine, &PythonEngine::executedScript, Zarvo2D::scene()->loopsInfo(),
            &LoopsInfo::processPolygonTriangles);
    connect(Zarvo2D::scene(), &Scene::cleared, sceneViewMesh, &SceneViewMesh::clear);
    connect(Zarvo2D::problem(), &Problem::fieldsChanged, this, &MainWindow::doFieldsChanged);
    // The panels: a problem setting or an applied view setting makes the views redraw.
    connect(problemWidget, &ProblemWidget::changed, postVosmek, &PostVosmek::refresh);
    connect(postprocessorWidget, &PostprocessorWidget::apply, postVosmek, &PostVosmek::refresh);
    connect(postprocessorWidget, &PostprocessorWidget::apply, this, &MainWindow::setControls);
    connect(problemWidget, &ProblemWidget::changed, sceneInfoWidget, &InfoWidget::refresh);
    connect(postprocessorWidget, &PostprocessorWidget::apply, sceneInfoWidget,
            &InfoWidget::refresh);
    // Every change of the geometry, markers or fields makes the document unsaved.
    connect(Zarvo2D::scene(), &Scene::invalidated, this, &MainWindow::doDocumentModified);
    connect(Zarvo2D::problem(), &Problem::fieldsChanged, this, &MainWindow::doDocumentModified);
    // So does every setting of the problem panel: the problem's own, its fields' and couplings'.
    connect(problemWidget, &ProblemWidget::changed, this, &MainWindow::doDocumentModified);

    engine->setReplaceProblemQuery([this] { return mayScriptReplaceProblem(); });
    engine->setUnsavedChangesQuery(
        [this] { return m_documentModified || !Zarvo2D::scene()->undoStack()->isClean(); });
    engine->setStartupScriptQuery([this](const QString& fileName, const QString& script) {
        return StartupScriptQuestion::ask(this, fileName, script);
    });
    engine->setPostVosmek(postVosmek);
    engine->setSceneViewPreprocessor(sceneViewPreprocessor);
    engine->setSceneViewMesh(sceneViewMesh);
    engine->setSceneViewPost2D(sceneViewPost2D);
    engine->setSceneViewParticleTracing(sceneViewParticleTracing);
    engine->setSceneViewPost3D(sceneViewPost3D);

    sceneViewPreprocessor->clear();
    sceneViewMesh->clear();
    sceneViewPost2D->clear();
    sceneViewPost3D->clear();

    m_recentFiles = QSettings().value("MainWindow/RecentFiles").toStringList();
    if (!joinsScript)
        Zarvo2D::scene()->clear();
    actProperties->trigger();
    setRecentFiles();
    markDocumentSaved();

    setAcceptDrops(true);
    setUnifiedTitleAndToolBarOnMac(true);

    checkForNewVersion(true, false);

    // The first start, without window settings, opens at four fifths of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 0.8);
    QSettings settings;
    restoreGeometry(settings.value("MainWindow/Geometry", saveGeometry()).toByteArray());
    restoreState(settings.value("MainWindow/State", saveState()).toByteArray());
    splitter->restoreState(settings.value("MainWindow/SplitterState").toByteArray());
    actHideControlPanel->setChecked(settings.value("MainWindow/ControlPanel", true).toBool());
    doHideControlPanel();

    setControls();
    reportBrokenDefinitionFiles();
    if (joinsScript)
        setEnabledControls(false);
}

void MainWindow::reportBrokenDefinitionFiles()
{
    const QString dataDir = Zarvo2D::problem()->dataDir();
    const QMap<QString, QString> modules = Module::brokenModuleFiles(dataDir);
    for (auto it = modules.cbegin(); it != modules.cend(); ++it)
        log()->printError(tr("Module"),
                          tr("The module file '%1' cannot be read, its field is left out: %2")
                              .arg(it.key(), it.value()));
    const QList<CouplingList::BrokenFile> couplings =
        dataDir.isEmpty() ? couplingList()->brokenFiles() : CouplingList(dataDir).brokenFiles();
    for (const CouplingList::BrokenFile& file : couplings)
        log()->printError(tr("Module"),
                          tr("The coupling file '%1' cannot be read, its coupling is left out: %2")
                              .arg(file.fileName, file.reason));
    // Stored settings the program could not use were replaced by their defaults.
    if (const Config* config = Zarvo2D::configComputer())
        for (const QString& refusal : config->refusals())
            log()->printWarning(tr("Configuration"), refusal);
}

MainWindow::~MainWindow()
{
    QSettings settings;
    settings.setValue("MainWindow/Geometry", saveGeometry());
    settings.setValue("MainWindow/State", saveState());
    settings.setValue("MainWindow/RecentFiles", m_recentFiles);
    settings.setValue("MainWindow/SplitterState", splitter->saveState());
    settings.setValue("MainWindow/ControlPanel", actHideControlPanel->isChecked());

    removeDirectory(cacheProblemDir());
    removeDirectory(tempProblemDir());

    if (auto* engine = currentPythonEngineZarvo()) {
        engine->setReplaceProblemQuery({});
        engine->setUnsavedChangesQuery({});
        engine->setStartupScriptQuery({});
    }
    setPageShower({});
    delete m_logStdOut;
    delete m_scriptEditorDialog;
}

PythonEditorZarvoDialog* MainWindow::scriptEditorDialog()
{
    if (!m_scriptEditorDialog) {
        auto* engine = static_cast<PythonEngineZarvo*>(currentPythonEngine());
        m_scriptEditorDialog = new PythonEditorZarvoDialog(engine, QStringList(), nullptr);
        // A script that runs now has disabled the editor's controls too.
        if (engine->isScriptRunning())
            QMetaObject::invokeMethod(m_scriptEditorDialog, "doStartedScript");
        // From now on the editor keeps the list, files opened in it first.
        sceneInfoWidget->recentScriptFiles = m_scriptEditorDialog->recentFiles();
        for (PythonScriptingConsole* console :
             m_scriptEditorDialog->findChildren<PythonScriptingConsole*>())
            recordConsoleCommands(console);
    }
    return m_scriptEditorDialog;
}

void MainWindow::recordConsoleCommands(PythonScriptingConsole* console)
{
    // A console command is a script run of its own: one step of the undo stack.
    connect(console, &PythonScriptingConsole::commandStarted, this, [this] {
        m_consoleCommandRunning = true;
        Zarvo2D::scene()->beginScriptStep();
    });
    connect(console, &PythonScriptingConsole::commandFinished, this, [this] {
        m_consoleCommandRunning = false;
        if (!currentPythonEngine()->isScriptRunning())
            Zarvo2D::scene()->endScriptStep();
    });
}

void MainWindow::createActions()
{
    actDocumentNew = new QAction(icon("document-new"), tr("&New..."), this);
    actDocumentNew->setShortcuts(QKeySequence::New);
    connect(actDocumentNew, &QAction::triggered, this, &MainWindow::doDocumentNew);

    actDocumentOpen = new QAction(icon("document-open"), tr("&Open..."), this);
    actDocumentOpen->setShortcuts(QKeySequence::Open);
    connect(actDocumentOpen, &QAction::triggered, this, [this]() { doDocumentOpen(); });

    actDocumentSave = new QAction(icon("document-save"), tr("&Save"), this);
    actDocumentSave->setShortcuts(QKeySequence::Save);
    connect(actDocumentSave, &QAction::triggered, this, &MainWindow::doDocumentSave);

    actDocumentSaveSolution = new QAction(tr("Save solution"), this);
    connect(actDocumentSaveSolution, &QAction::triggered, this,
            &MainWindow::doDocumentSaveSolution);

    actDocumentDeleteSolution = new QAction(tr("Delete solution"), this);
    connect(actDocumentDeleteSolution, &QAction::triggered, this,
            &MainWindow::doDocumentDeleteSolution);

    actDocumentSaveAs = new QAction(icon("document-save-as"), tr("Save &As..."), this);
    actDocumentSaveAs->setShortcuts(QKeySequence::SaveAs);
    connect(actDocumentSaveAs, &QAction::triggered, this, &MainWindow::doDocumentSaveAs);

    actDocumentClose = new QAction(tr("&Close"), this);
    actDocumentClose->setShortcuts(QKeySequence::Close);
    connect(actDocumentClose, &QAction::triggered, this, &MainWindow::doDocumentClose);

    actDocumentImportDXF = new QAction(tr("Import DXF..."), this);
    connect(actDocumentImportDXF, &QAction::triggered, this, &MainWindow::doDocumentImportDXF);

    actDocumentExportDXF = new QAction(tr("Export DXF..."), this);
    connect(actDocumentExportDXF, &QAction::triggered, this, &MainWindow::doDocumentExportDXF);

    actDocumentExportMeshFile = new QAction(tr("Export mesh file..."), this);
    connect(actDocumentExportMeshFile, &QAction::triggered, this,
            &MainWindow::doDocumentExportMeshFile);

    actExportVTKGeometry = new QAction(tr("Export VTK geometry..."), this);
    connect(actExportVTKGeometry, &QAction::triggered, this, &MainWindow::doExportVTKGeometry);

    actDocumentSaveImage = new QAction(tr("Export image..."), this);
    connect(actDocumentSaveImage, &QAction::triggered, this, &MainWindow::doDocumentSaveImage);

    actDocumentSaveGeometry = new QAction(tr("Export geometry..."), this);
    connect(actDocumentSaveGeometry, &QAction::triggered, this,
            &MainWindow::doDocumentSaveGeometry);

    actExamples = new QAction(tr("Open example..."), this);
    actExamples->setShortcut(QKeySequence(tr("Ctrl+Shift+O")));
    connect(actExamples, &QAction::triggered, this, [this]() { doExamples(); });

    actCreateVideo = new QAction(icon("video"), tr("Create &video..."), this);
    connect(actCreateVideo, &QAction::triggered, this, &MainWindow::doCreateVideo);

    actLoadBackground = new QAction(tr("Load background..."), this);
    connect(actLoadBackground, &QAction::triggered, this, &MainWindow::doLoadBackground);

    actExit = new QAction(icon("application-exit"), tr("E&xit"), this);
    actExit->setShortcut(tr("Ctrl+Q"));
    actExit->setMenuRole(QAction::QuitRole);
    connect(actExit, &QAction::triggered, this, &MainWindow::close);

    actUndo = Zarvo2D::scene()->undoStack()->createUndoAction(this, QString());
    actUndo->setIcon(icon("edit-undo"));
    actUndo->setIconText(tr("&Undo"));
    actUndo->setShortcuts(QKeySequence::Undo);

    actRedo = Zarvo2D::scene()->undoStack()->createRedoAction(this, QString());
    actRedo->setIcon(icon("edit-redo"));
    actRedo->setIconText(tr("&Redo"));
    actRedo->setShortcuts(QKeySequence::Redo);

    actCopy = new QAction(icon("edit-copy"), tr("Copy image to clipboard"), this);
    connect(actCopy, &QAction::triggered, this, &MainWindow::doCopy);

    actHelp = new QAction(icon("help-contents"), tr("&Help"), this);
    actHelp->setShortcut(QKeySequence::HelpContents);
    connect(actHelp, &QAction::triggered, this, &MainWindow::doHelp);

    actHelpShortCut = new QAction(tr("&Shortcuts"), this);
    actHelpShortCut->setEnabled(false);
    connect(actHelpShortCut, &QAction::triggered, this, &MainWindow::doHelpShortCut);

    actCheckVersion = new QAction(tr("Check version"), this);
    connect(actCheckVersion, &QAction::triggered, this, &MainWindow::doCheckVersion);

    actAbout = new QAction(icon("about"), tr("About &Zarvo2D"), this);
    actAbout->setMenuRole(QAction::AboutRole);
    connect(actAbout, &QAction::triggered, this, &MainWindow::doAbout);

    actAboutQt = new QAction(icon("help-about"), tr("About &Qt"), this);
    actAboutQt->setMenuRole(QAction::AboutQtRole);
    connect(actAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);

    actOptions = new QAction(icon("options"), tr("&Options"), this);
    actOptions->setMenuRole(QAction::PreferencesRole);
    connect(actOptions, &QAction::triggered, this, &MainWindow::doOptions);

    actUnitTests = new QAction(tr("Unit tests..."), this);
    connect(actUnitTests, &QAction::triggered, this, &MainWindow::doUnitTests);

    actFullScreen = new QAction(icon("view-fullscreen"), tr("Fullscreen mode"), this);
    actFullScreen->setShortcut(QKeySequence(tr("F11")));
    connect(actFullScreen, &QAction::triggered, this, &MainWindow::doFullScreen);

    actDocumentOpenRecentGroup = new QActionGroup(this);
    connect(actDocumentOpenRecentGroup, &QActionGroup::triggered, this,
            &MainWindow::doDocumentOpenRecent);

    actScriptEditor = new QAction(icon("script-python"), tr("Codrel"), this);
    actScriptEditor->setShortcut(Qt::Key_F9);
    connect(actScriptEditor, &QAction::triggered, this, &MainWindow::doScriptEditor);

    actScriptEditorRunScript = new QAction(icon("script"), tr("Run &script..."), this);
    connect(actScriptEditorRunScript, &QAction::triggered, this,
            [this]() { doScriptEditorRunScript(); });

    actMaterialBrowser = new QAction(tr("Material browser..."), this);
    actMaterialBrowser->setShortcut(QKeySequence(tr("Ctrl+M")));
    connect(actMaterialBrowser, &QAction::triggered, this, &MainWindow::doMaterialBrowser);

    actSceneZoomIn = new QAction(icon("zoom-in"), tr("Zoom in"), this);
    actSceneZoomIn->setShortcut(QKeySequence::ZoomIn);

    actSceneZoomOut = new QAction(icon("zoom-out"), tr("Zoom out"), this);
    actSceneZoomOut->setShortcut(QKeySequence::ZoomOut);

    actSceneZoomBestFit = new QAction(icon("zoom-original"), tr("Zoom best fit"), this);
    actSceneZoomBestFit->setShortcut(tr("Ctrl+0"));

    actSceneZoomRegion = new QAction(icon("zoom-fit-best"), tr("Zoom region"), this);
    actSceneZoomRegion->setCheckable(true);

    // The mode actions belong to their panels and views; the window makes those of the ones this
    // build lacks.
    actProperties = problemWidget->actProperties;
    actSceneModePreprocessor = sceneViewPreprocessor->actSceneModePreprocessor;
    actSceneModeMesh = sceneViewMesh->actSceneModeMesh;
    actSceneModePost2D = sceneViewPost2D->actSceneModePost2D;
    actSceneModePost3D = sceneViewPost3D->actSceneModePost3D;
    actSceneModeChart = charts().chartViewAction(sceneViewChart);
    actSceneModeParticleTracing = sceneViewParticleTracing->actSceneModeParticleTracing;

    actSceneModeGroup = new QActionGroup(this);
    actSceneModeGroup->setExclusive(true);
    for (QAction* action :
         {actProperties, actSceneModePreprocessor, actSceneModeMesh, actSceneModePost2D,
          actSceneModePost3D, actSceneModeChart, actSceneModeParticleTracing})
        actSceneModeGroup->addAction(action);

    actHideControlPanel = new QAction(icon("showhide"), tr("Show/hide control panel"), this);
    actHideControlPanel->setShortcut(tr("Alt+0"));
    actHideControlPanel->setCheckable(true);
    connect(actHideControlPanel, &QAction::triggered, this, &MainWindow::doHideControlPanel);
}

void MainWindow::createViews()
{
    consoleView = new PythonScriptingConsoleView(currentPythonEngine(), this);
    consoleView->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    consoleView->setVisible(false);
    addDockWidget(Qt::RightDockWidgetArea, consoleView);

    logView = new LogView(log(), Zarvo2D::memoryMonitor(), this);
    logView->setAllowedAreas(Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, logView);

    resultsView = new ResultsView(postVosmek, this);
    resultsView->setAllowedAreas(Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, resultsView);
    tabifyDockWidget(consoleView, resultsView);
    connect(sceneViewPost2D, QOverload<>::of(&SceneViewPost2D::mousePressed), resultsView,
            &ResultsView::doShowResults);
    connect(sceneViewPost2D, QOverload<const Point&>::of(&SceneViewPost2D::mousePressed),
            resultsView, QOverload<const Point&>::of(&ResultsView::showPoint));
    connect(sceneViewPost2D, &SceneViewPost2D::postprocessorModeGroupChanged, resultsView,
            &ResultsView::doPostprocessorModeGroupChanged);
    // The dock area starts narrow (a saved window state restores the user's width): the web
    // pages of the results would otherwise take most of the window from the views.
    resizeDocks({logView}, {300}, Qt::Horizontal);
}

void MainWindow::createMenus()
{
    menuBar()->clear();

    mnuRecentFiles = new QMenu(tr("&Recent files"), this);
    mnuFileImportExport = new QMenu(tr("Import/Export"), this);
    mnuFileImportExport->addAction(actDocumentImportDXF);
    mnuFileImportExport->addAction(actDocumentExportDXF);
    mnuFileImportExport->addSeparator();
    mnuFileImportExport->addAction(actDocumentExportMeshFile);
    mnuFileImportExport->addAction(actDocumentSaveImage);
    mnuFileImportExport->addAction(actDocumentSaveGeometry);
    mnuFileImportExport->addSeparator();
    mnuFileImportExport->addAction(actExportVTKGeometry);
    mnuFileImportExport->addAction(sceneViewMesh->actExportVTKMesh);
    mnuFileImportExport->addAction(sceneViewMesh->actExportVTKOrder);
    mnuFileImportExport->addAction(sceneViewPost2D->actExportVTKScalar);
    mnuFileImportExport->addAction(sceneViewPost2D->actExportVTKContours);

    QMenu* mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->addAction(actDocumentNew);
    mnuFile->addAction(actExamples);
    mnuFile->addAction(actDocumentOpen);
    mnuFile->addMenu(mnuRecentFiles);
    mnuFile->addSeparator();
    mnuFile->addAction(actDocumentSave);
    mnuFile->addAction(actDocumentSaveAs);
    mnuFile->addSeparator();
    mnuFile->addAction(actDocumentSaveSolution);
    mnuFile->addAction(actDocumentDeleteSolution);
    mnuFile->addSeparator();
    mnuFile->addMenu(mnuFileImportExport);
    mnuFile->addSeparator();
    mnuFile->addAction(actDocumentClose);
    mnuFile->addAction(actExit);

    QMenu* mnuEdit = menuBar()->addMenu(tr("E&dit"));
    mnuEdit->addAction(actUndo);
    mnuEdit->addAction(actRedo);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actCopy);
    mnuEdit->addSeparator();
    mnuEdit->addAction(Zarvo2D::scene()->actionDeleteSelected);
    mnuEdit->addSeparator();
    mnuEdit->addAction(sceneViewPreprocessor->actSceneViewSelectRegion);
    mnuEdit->addAction(sceneViewPreprocessor->actSceneViewSelectByIndex);
    mnuEdit->addAction(Zarvo2D::scene()->actionTransform);

    QMenu* mnuShowPanels = new QMenu(tr("Panels"), this);
    mnuShowPanels->addAction(consoleView->toggleViewAction());
    mnuShowPanels->addAction(logView->toggleViewAction());

    QMenu* mnuView = menuBar()->addMenu(tr("&View"));
    mnuView->addActions(actSceneModeGroup->actions());
    mnuView->addSeparator();
    mnuView->addAction(actHideControlPanel);
    mnuView->addSeparator();
    mnuView->addAction(actSceneZoomBestFit);
    mnuView->addAction(actSceneZoomIn);
    mnuView->addAction(actSceneZoomOut);
    mnuView->addAction(actSceneZoomRegion);
    mnuView->addSeparator();
    mnuView->addAction(actLoadBackground);
    mnuView->addSeparator();
    mnuView->addMenu(mnuShowPanels);
    mnuView->addSeparator();
    mnuView->addAction(actFullScreen);

    QMenu* mnuProblemAddGeometry = new QMenu(tr("&Add geometry"), this);
    mnuProblemAddGeometry->addAction(Zarvo2D::scene()->actionNewNode);
    mnuProblemAddGeometry->addAction(Zarvo2D::scene()->actionNewEdge);
    mnuProblemAddGeometry->addAction(Zarvo2D::scene()->actionNewLabel);

    mnuProblemAddBoundaryAndMaterial = new QMenu(tr("Add &boundaries and materials"), this);

    QMenu* mnuProblem = menuBar()->addMenu(tr("&Problem"));
    mnuProblem->addMenu(mnuProblemAddGeometry);
    mnuProblem->addMenu(mnuProblemAddBoundaryAndMaterial);
    mnuProblem->addSeparator();
    mnuProblem->addAction(sceneViewPost2D->actPostprocessorModeNothing);
    mnuProblem->addAction(sceneViewPost2D->actPostprocessorModeLocalPointValue);
    mnuProblem->addAction(sceneViewPost2D->actPostprocessorModeSurfaceIntegral);
    mnuProblem->addAction(sceneViewPost2D->actPostprocessorModeVolumeIntegral);
    mnuProblem->addAction(sceneViewPost2D->actSelectPoint);
    mnuProblem->addAction(sceneViewPost2D->actSelectByMarker);
    mnuProblem->addSeparator();
    mnuProblem->addAction(Zarvo2D::problem()->actionMesh());
    mnuProblem->addAction(Zarvo2D::problem()->actionSolve());

    mnuCustomForms = new QMenu(tr("Custom forms"), this);
    addCustomFormsToMenu(mnuCustomForms, consoleView, this);

    QMenu* mnuTools = menuBar()->addMenu(tr("&Tools"));
    mnuTools->addAction(actScriptEditor);
    mnuTools->addAction(actScriptEditorRunScript);
    mnuTools->addAction(actUnitTests);
    mnuTools->addSeparator();
    mnuTools->addAction(actMaterialBrowser);
    mnuTools->addSeparator();
    mnuTools->addAction(actCreateVideo);
    mnuTools->addSeparator();
    mnuTools->addMenu(mnuCustomForms);
    mnuTools->addSeparator();
    mnuTools->addAction(actOptions);

    QMenu* mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->addAction(actHelp);
    mnuHelp->addSeparator();
    mnuHelp->addAction(actCheckVersion);
    mnuHelp->addSeparator();
    mnuHelp->addAction(actAbout);
    mnuHelp->addAction(actAboutQt);
}

void MainWindow::createToolBars()
{
    const auto addBar = [this](const char* title) {
        QToolBar* bar = addToolBar(tr(title));
        bar->setObjectName(title);
        bar->setMovable(false);
        bar->setOrientation(Qt::Horizontal);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        return bar;
    };

    tlbFile = addBar(QT_TR_NOOP("File"));
    tlbFile->addAction(actDocumentNew);
    tlbFile->addAction(actDocumentOpen);
    tlbFile->addAction(actDocumentSave);
    tlbFile->addSeparator();
    tlbFile->addAction(actHideControlPanel);

    tlbView = addBar(QT_TR_NOOP("View"));

    tlbZoom = addToolBar(tr("Zoom"));
    tlbZoom->setObjectName("Zoom");
    tlbZoom->setMovable(false);
    tlbZoom->addAction(actSceneZoomBestFit);
    tlbZoom->addAction(actSceneZoomRegion);
    tlbZoom->addAction(actSceneZoomIn);
    tlbZoom->addAction(actSceneZoomOut);

    tlbGeometry = addBar(QT_TR_NOOP("Geometry"));
    tlbGeometry->addSeparator();
    tlbGeometry->addAction(actUndo);
    tlbGeometry->addAction(actRedo);
    tlbGeometry->addSeparator();
    tlbGeometry->addAction(sceneViewPreprocessor->actOperateOnNodes);
    tlbGeometry->addAction(sceneViewPreprocessor->actOperateOnEdges);
    tlbGeometry->addAction(sceneViewPreprocessor->actOperateOnLabels);
    tlbGeometry->addSeparator();
    tlbGeometry->addAction(sceneViewPreprocessor->actSceneViewSelectRegion);
    tlbGeometry->addAction(Zarvo2D::scene()->actionTransform);
    tlbGeometry->addSeparator();
    tlbGeometry->addAction(Zarvo2D::scene()->actionDeleteSelected);

    tlbPost2D = addBar(QT_TR_NOOP("Postprocessor 2D"));
    tlbPost2D->addSeparator();
    tlbPost2D->addAction(sceneViewPost2D->actPostprocessorModeNothing);
    tlbPost2D->addAction(sceneViewPost2D->actPostprocessorModeLocalPointValue);
    tlbPost2D->addAction(sceneViewPost2D->actPostprocessorModeSurfaceIntegral);
    tlbPost2D->addAction(sceneViewPost2D->actPostprocessorModeVolumeIntegral);
    tlbPost2D->addSeparator();
    tlbPost2D->addAction(sceneViewPost2D->actSelectPoint);
    tlbPost2D->addAction(sceneViewPost2D->actSelectByMarker);
}

void MainWindow::createMain()
{
    // The view area, in the order properties, geometry, mesh, post 2-D, post 3-D, particle
    // tracing, chart.
    m_pages[ModeProperties] = new SceneViewWidget(sceneInfoWidget);
    // The scene views under their headers: the view's name, and the captions it sends (what it
    // shows, the cursor's position).
    m_pages[ModeGeometry] = new SceneViewWidget(sceneViewPreprocessor);
    m_pages[ModeMesh] = new SceneViewWidget(sceneViewMesh);
    m_pages[ModePost2D] = new SceneViewWidget(sceneViewPost2D);
    m_pages[ModePost3D] = new SceneViewWidget(sceneViewPost3D);
    // The chart is no scene view: its header names it by its action.
    auto* chartHeader = new SceneViewWidget(static_cast<QWidget*>(sceneViewChart));
    chartHeader->iconLeft(charts().chartViewAction(sceneViewChart)->icon());
    chartHeader->labelLeft(charts().chartViewAction(sceneViewChart)->text());
    m_pages[ModeChart] = chartHeader;
    m_pages[ModeParticle] = new SceneViewWidget(sceneViewParticleTracing);

    auto* viewWidget = new QWidget();
    tlbLayout = new QStackedLayout();
    tlbLayout->setContentsMargins(0, 0, 0, 0);
    for (Mode mode :
         {ModeProperties, ModeGeometry, ModeMesh, ModePost2D, ModePost3D, ModeParticle, ModeChart})
        tlbLayout->addWidget(m_pages[mode]);
    viewWidget->setLayout(tlbLayout);
    new PageSizer(viewWidget, tlbLayout);

    m_panels[PanelProblem] = problemWidget;
    m_panels[PanelPreprocessor] = preprocessorWidget;
    m_panels[PanelPostprocessor] = postprocessorWidget;
    // The particle tracing and chart panels are made when first shown; until then an empty page
    // holds their place (their sizes are below the other panels', so the area's size stays).
    m_panels[PanelParticleTracing] = new QWidget();
    m_panels[PanelChart] = new QWidget();

    viewControls = new QWidget();
    tabControlsLayout = new QStackedLayout();
    tabControlsLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* panel : m_panels)
        tabControlsLayout->addWidget(panel);
    viewControls->setLayout(tabControlsLayout);

    auto* tlbLeftBar = new QToolBar();
    tlbLeftBar->setOrientation(Qt::Vertical);
    tlbLeftBar->setIconSize(QSize(32, 32));
    tlbLeftBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbLeftBar->addAction(actProperties);
    tlbLeftBar->addSeparator();
    tlbLeftBar->addAction(actSceneModePreprocessor);
    tlbLeftBar->addAction(actSceneModeMesh);
    tlbLeftBar->addAction(actSceneModePost2D);
    tlbLeftBar->addAction(actSceneModePost3D);
    tlbLeftBar->addAction(actSceneModeParticleTracing);
    tlbLeftBar->addAction(actSceneModeChart);
    auto* spacing = new QLabel();
    spacing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tlbLeftBar->addWidget(spacing);
    tlbLeftBar->addAction(Zarvo2D::problem()->actionMesh());
    tlbLeftBar->addAction(Zarvo2D::problem()->actionSolve());
    tlbLeftBar->addSeparator();
    tlbLeftBar->addAction(actScriptEditor);
    fitModeBar(tlbLeftBar);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(viewControls);
    splitter->addWidget(viewWidget);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 0});

    auto* layoutMain = new QHBoxLayout();
    layoutMain->setContentsMargins(0, 0, 0, 0);
    layoutMain->addWidget(tlbLeftBar);
    layoutMain->addWidget(splitter);

    auto* main = new QWidget();
    main->setLayout(layoutMain);
    setCentralWidget(main);
}

void MainWindow::doSetWindowTitle(const QString& name)
{
    // "[*]" shows while the problem has unsaved changes. A problem installed with the program
    // (opened by a script, say) is shown as the copy it is: saving it asks where.
    const QString shown = isInstalledFile(name) && QFileInfo(name).isAbsolute()
                              ? tr("%1 (copy)").arg(QFileInfo(name).completeBaseName())
                              : name;
    setWindowTitle("Zarvo2D - " + shown + "[*]");
}

void MainWindow::setRecentFiles()
{
    const QString fileName = problemFileName();
    if (!fileName.isEmpty()) {
        const QString absolute = QFileInfo(fileName).absoluteFilePath();
        m_recentFiles.removeAll(absolute);
        m_recentFiles.prepend(absolute);
        while (m_recentFiles.count() > recentFilesMaximum)
            m_recentFiles.removeLast();
    }
    fillRecentFilesMenu();
}

void MainWindow::fillRecentFilesMenu()
{
    mnuRecentFiles->clear();
    // Later: the list is rebuilt also while one of its actions is being triggered.
    for (QAction* action : actDocumentOpenRecentGroup->actions()) {
        actDocumentOpenRecentGroup->removeAction(action);
        action->deleteLater();
    }
    for (const QString& file : m_recentFiles) {
        auto* action = new QAction(file, this);
        actDocumentOpenRecentGroup->addAction(action);
        mnuRecentFiles->addAction(action);
    }
}

SceneViewCommon* MainWindow::currentSceneView() const
{
    if (actSceneModePreprocessor->isChecked())
        return sceneViewPreprocessor;
    if (actSceneModeMesh->isChecked())
        return sceneViewMesh;
    if (actSceneModePost2D->isChecked())
        return sceneViewPost2D;
    if (actSceneModePost3D->isChecked())
        return sceneViewPost3D;
    if (actSceneModeParticleTracing->isChecked())
        return sceneViewParticleTracing;
    return nullptr;
}

void MainWindow::zoomAllBestFit()
{
    sceneViewPreprocessor->doZoomBestFit();
    sceneViewMesh->doZoomBestFit();
    sceneViewPost2D->doZoomBestFit();
    sceneViewPost3D->doZoomBestFit();
}

void MainWindow::setControls()
{
    if (currentPythonEngine()->isScriptRunning())
        return;

    setUpdatesEnabled(false);
    setEnabled(true);

    actDocumentSaveSolution->setEnabled(Zarvo2D::problem()->isSolved());
    const QString fileName = problemFileName();
    actDocumentDeleteSolution->setEnabled(!fileName.isEmpty() &&
                                          QFile::exists(solutionFileName(fileName)));

    Zarvo2D::scene()->actionTransform->setEnabled(false);
    sceneViewPreprocessor->m_actSceneZoomRegion = nullptr;
    sceneViewMesh->m_actSceneZoomRegion = nullptr;
    sceneViewPost2D->m_actSceneZoomRegion = nullptr;

    tlbGeometry->setVisible(actSceneModePreprocessor->isChecked());
    tlbPost2D->setVisible(actSceneModePost2D->isChecked());

    const bool zoomable = actSceneModePreprocessor->isChecked() || actSceneModeMesh->isChecked() ||
                          actSceneModePost2D->isChecked() || actSceneModePost3D->isChecked() ||
                          actSceneModeParticleTracing->isChecked();
    tlbZoom->setVisible(zoomable);
    for (QAction* action :
         {actSceneZoomIn, actSceneZoomOut, actSceneZoomBestFit, actSceneZoomRegion})
        action->setVisible(zoomable);
    actSceneZoomRegion->setEnabled(actSceneModePreprocessor->isChecked() ||
                                   actSceneModeMesh->isChecked() ||
                                   actSceneModePost2D->isChecked());

    for (QAction* action : {actSceneZoomIn, actSceneZoomOut, actSceneZoomBestFit})
        action->disconnect();

    // Unique: switching the page runs this again from within (the page change reaches it).
    const auto connectZoom = [this](SceneViewCommon* view) {
        connect(actSceneZoomIn, &QAction::triggered, view, &SceneViewCommon::doZoomIn,
                Qt::UniqueConnection);
        connect(actSceneZoomOut, &QAction::triggered, view, &SceneViewCommon::doZoomOut,
                Qt::UniqueConnection);
        connect(actSceneZoomBestFit, &QAction::triggered, view, &SceneViewCommon::doZoomBestFit,
                Qt::UniqueConnection);
    };
    const auto show = [this](Mode mode, Panel panel) {
        tlbLayout->setCurrentWidget(m_pages[mode]);
        tabControlsLayout->setCurrentWidget(controlPanel(panel));
    };

    if (actProperties->isChecked()) {
        show(ModeProperties, PanelProblem);
    } else if (actSceneModePreprocessor->isChecked()) {
        show(ModeGeometry, PanelPreprocessor);
        Zarvo2D::scene()->actionTransform->setEnabled(true);
        connectZoom(sceneViewPreprocessor);
        sceneViewPreprocessor->m_actSceneZoomRegion = actSceneZoomRegion;
    } else if (actSceneModeMesh->isChecked()) {
        show(ModeMesh, PanelPostprocessor);
        connectZoom(sceneViewMesh);
        sceneViewMesh->m_actSceneZoomRegion = actSceneZoomRegion;
    } else if (actSceneModePost2D->isChecked()) {
        show(ModePost2D, PanelPostprocessor);
        connectZoom(sceneViewPost2D);
        sceneViewPost2D->m_actSceneZoomRegion = actSceneZoomRegion;
    } else if (actSceneModePost3D->isChecked()) {
        show(ModePost3D, PanelPostprocessor);
        connectZoom(sceneViewPost3D);
    } else if (actSceneModeParticleTracing->isChecked()) {
        show(ModeParticle, PanelParticleTracing);
        connectZoom(sceneViewParticleTracing);
    } else if (actSceneModeChart->isChecked()) {
        show(ModeChart, PanelChart);
    }

    actDocumentExportMeshFile->setEnabled(Zarvo2D::problem()->isMeshed());

    postprocessorWidget->updateControls();
    setUpdatesEnabled(true);
}

QWidget* MainWindow::controlPanel(int index)
{
    QWidget* made = nullptr;
    if (index == PanelParticleTracing && !particleTracingWidget)
        made = particleTracingWidget = new ParticleTracingWidget(sceneViewParticleTracing, this);
    else if (index == PanelChart && !chartWidget)
        made = chartWidget = charts().createChartWidget(sceneViewChart, this);
    if (made) {
        QWidget* placeholder = m_panels[index];
        tabControlsLayout->insertWidget(tabControlsLayout->indexOf(placeholder), made);
        tabControlsLayout->removeWidget(placeholder);
        delete placeholder;
        m_panels[index] = made;
    }
    return m_panels[index];
}

void MainWindow::setEnabledControls(bool state)
{
    for (QToolBar* bar : {tlbFile, tlbGeometry, tlbPost2D, tlbView, tlbZoom})
        bar->setEnabled(state);
    tlbLayout->setEnabled(state);
    tabControlsLayout->setEnabled(state);
    consoleView->setEnabled(state);
    logView->setEnabled(state);
    resultsView->setEnabled(state);
    menuBar()->setEnabled(state);
    centralWidget()->setEnabled(state);
}

void MainWindow::doStartedScript()
{
    Zarvo2D::scene()->beginScriptStep();
    setEnabledControls(false);
}

void MainWindow::doExecutedScript()
{
    // The run (the outermost: a solve runs the start-up script inside it) is one undo step.
    if (!currentPythonEngine()->isScriptRunning() && !m_consoleCommandRunning)
        Zarvo2D::scene()->endScriptStep();
    // The next script (or console command) asks again; a script run from inside this one (the
    // start-up script of a solve) does not end it.
    if (!currentPythonEngine()->isScriptRunning())
        m_scriptMayReplaceProblem = false;
    setEnabledControls(true);
    setControls();
}

void MainWindow::clear()
{
    actProperties->trigger();
    setControls();
}

void MainWindow::doFieldsChanged()
{
    mnuProblemAddBoundaryAndMaterial->clear();
    Zarvo2D::scene()->addBoundaryAndMaterialMenuItems(mnuProblemAddBoundaryAndMaterial, this);
}

void MainWindow::doDocumentModified()
{
    setDocumentModified(true);
}

void MainWindow::setDocumentModified(bool modified)
{
    m_documentModified = modified;
    setWindowModified(modified);
}

void MainWindow::markDocumentSaved()
{
    setDocumentModified(false);
    Zarvo2D::scene()->undoStack()->setClean();
}

bool MainWindow::maybeDiscardChanges()
{
    if (!m_documentModified && Zarvo2D::scene()->undoStack()->isClean())
        return true;

    int answer = QMessageBox::Cancel;
    if (discardRunner())
        answer = discardRunner()(this);
    else
        answer = QMessageBox::question(
            this, tr("Unsaved changes"),
            tr("The problem has been changed. Do you want to save your changes?"),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);

    if (answer == QMessageBox::Discard)
        return true;
    if (answer == QMessageBox::Save) {
        doDocumentSave();
        // A save that was cancelled or failed keeps the changes, and the command stops.
        return !m_documentModified;
    }
    return false;
}

bool MainWindow::mayScriptReplaceProblem()
{
    // What the script builds after the answer is its own work: a script that clears the problem
    // again (a sweep over parameters) is not asked again.
    if (m_testsReplaceProblem)
        return true;
    if (!m_scriptMayReplaceProblem)
        m_scriptMayReplaceProblem = maybeDiscardChanges();
    return m_scriptMayReplaceProblem;
}

bool MainWindow::mayAbortCalculationToClose()
{
    QMessageBox box(QMessageBox::Question, tr("Close"),
                    tr("The problem is being solved. Abort the solve and close the program?"),
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* abort = box.addButton(tr("&Abort and close"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(tr("&Continue solving"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == abort;
}

void MainWindow::closeWhenCalculationEnds()
{
    const Problem* problem = Zarvo2D::problem();
    if (problem->isSolving() || problem->isMeshing()) {
        // The abort is seen between the solve's steps.
        QTimer::singleShot(calculationPollInterval, this, &MainWindow::closeWhenCalculationEnds);
        return;
    }
    m_closeWhenCalculationEnds = false;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close request during a mesh or a solve asks whether to abort it; the window closes once
    // it has stopped (asking about unsaved changes as ever).
    Problem* problem = Zarvo2D::problem();
    if (problem->isSolving() || problem->isMeshing()) {
        event->ignore();
        if (!m_closeWhenCalculationEnds && mayAbortCalculationToClose() &&
            (problem->isSolving() || problem->isMeshing())) {
            m_closeWhenCalculationEnds = true;
            problem->doAbortSolve();
            closeWhenCalculationEnds();
        } else if (!problem->isSolving() && !problem->isMeshing()) {
            // The calculation ended while the question was open.
            QTimer::singleShot(0, this, &QWidget::close);
        }
        return;
    }
    if (currentPythonEngine()->isScriptRunning()) {
        showMessage(QApplication::activeWindow(), tr("Script"),
                    tr("Cannot close main window. Script is still running."), false);
        event->ignore();
        return;
    }
    if (!maybeDiscardChanges()) {
        event->ignore();
        return;
    }
    // The script editor is a window of its own: it closes with the program, asking about its
    // unsaved scripts; kept open, it keeps the program running.
    if (m_scriptEditorDialog && !m_scriptEditorDialog->close()) {
        event->ignore();
        return;
    }
    event->accept();
    // Every other window of the program goes too; with the last window the program ends.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible())
            widget->close();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    const QString fileName = event->mimeData()->urls().at(0).toLocalFile().trimmed();
    if (QFile::exists(fileName)) {
        doDocumentOpen(fileName);
        event->acceptProposedAction();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    Q_UNUSED(event)
    // The file is opened or run once the window is laid out, so that the views it fits, draws
    // or saves as pictures have the sizes they are shown at.
    if (!m_startupProblemFilename.isEmpty()) {
        const QString fileName = m_startupProblemFilename;
        m_startupProblemFilename.clear();
        QTimer::singleShot(0, this, [this, fileName]() { doDocumentOpen(fileName); });
    } else if (!m_startupScriptFilename.isEmpty()) {
        const QString fileName = m_startupScriptFilename;
        m_startupScriptFilename.clear();
        QTimer::singleShot(0, this, [this, fileName]() { runStartupScript(fileName); });
    }
}

void MainWindow::runStartupScript(const QString& fileName)
{
    // The script given at start-up runs without anyone at the window (the headless run): it may
    // end the program. Without a display nobody could close the window, so the program ends
    // with the script, its output on standard output.
    const bool headless = !hasDisplay();
    const int status =
        HeadlessScriptRun::runStartupScript(fileName, consoleView->console(), headless);
    if (headless)
        HeadlessScriptRun::endProcess(status);
}

// ---------------------------------------------------------------------------------------------
// Document commands

void MainWindow::doDocumentNew()
{
    if (!maybeDiscardChanges())
        return;
    QString fieldId;
    {
        FieldSelectDialog dialog(QList<QString>(), this);
        if (runModalDialog(&dialog) != QDialog::Accepted)
            return;
        fieldId = dialog.selectedFieldId();
    }

    Zarvo2D::scene()->clear();
    Zarvo2D::problem()->clearFieldsAndConfig();
    try {
        Zarvo2D::problem()->addField(new FieldInfo(fieldId, Zarvo2D::problem()->dataDir()));
        actProperties->trigger();
        zoomAllBestFit();
        markDocumentSaved();
    } catch (ZarvoPluginException& e) {
        Zarvo2D::scene()->clear();
        markDocumentSaved();
        log()->printError(tr("Problem"), e.toString());
    }
}

void MainWindow::doDocumentOpen(const QString& fileName)
{
    QString file = fileName;
    if (file.isEmpty()) {
        file = getOpenFileName(this, tr("Open file"),
                               lastDir("General/LastProblemDir", documentsFolder()),
                               tr("Zarvo2D files (*.z2d *.py);;Zarvo2D data files "
                                  "(*.z2d);;Python script (*.py)"));
        if (file.isEmpty())
            return;
    }

    if (!QFile::exists(file)) {
        // A recent file that has gone leaves the lists (the script editor's too), and the
        // welcome page shows them without it.
        const QString absolute = QFileInfo(file).absoluteFilePath();
        if (m_recentFiles.removeAll(absolute) > 0)
            fillRecentFilesMenu();
        if (m_scriptEditorDialog)
            m_scriptEditorDialog->recentFiles()->removeAll(absolute);
        else if (m_recentScriptFiles.removeAll(absolute) > 0)
            QSettings().setValue(PythonEditorDialog::recentFilesKey, m_recentScriptFiles);
        sceneInfoWidget->refresh();
        showError(tr("Problem"), tr("File '%1' is not found.").arg(file));
        return;
    }

    const QString suffix = QFileInfo(file).suffix();
    if (suffix == "z2d") {
        if (!maybeDiscardChanges())
            return;
        DocumentSnapshot previous;
        const bool modified = m_documentModified;
        try {
            Zarvo2D::scene()->readFromFileChecked(file);
        } catch (const ZarvoException& e) {
            previous.restore();
            doSetWindowTitle(previous.fileName().isEmpty()
                                 ? tr("unnamed")
                                 : QFileInfo(previous.fileName()).absoluteFilePath());
            zoomAllBestFit();
            setDocumentModified(modified);
            setControls();
            showError(tr("Problem"), e.toString());
            return;
        }
        Zarvo2D::scene()->readSolutionFromFile(file);
        // A problem installed with the program (an example) is a copy without a file: saving
        // asks where, and the data folder is never written.
        if (isInstalledFile(file)) {
            Zarvo2D::problem()->config()->setFileName(QString());
            doSetWindowTitle(tr("%1 (copy)").arg(QFileInfo(file).completeBaseName()));
            sceneInfoWidget->setCopyOf(file);
        } else {
            setRecentFiles();
        }
        actProperties->trigger();
        zoomAllBestFit();
        markDocumentSaved();
    } else if (suffix == "py") {
        if (isInstalledFile(file))
            scriptEditorDialog()->doFileOpenCopy(file);
        else
            scriptEditorDialog()->doFileOpen(file);
        scriptEditorDialog()->showDialog();
    } else {
        log()->printError(tr("Problem"), tr("Unknown suffix."));
    }
}

void MainWindow::showError(const QString& title, const QString& text)
{
    log()->printError(title, text);
    showMessage(this, title, text, true);
}

void MainWindow::doDocumentOpenForm(const QString& fileName, const QString& formName)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    for (QAction* action : mnuCustomForms->actions()) {
        auto* form = qobject_cast<FormScript*>(action->parent());
        if (form && QFileInfo(form->fileName()).absoluteFilePath() == absolute) {
            form->showForm(formName);
            return;
        }
    }
    FormScript form(fileName, consoleView, this);
    form.showForm(formName);
}

void MainWindow::doDocumentOpenRecent(QAction* action)
{
    doDocumentOpen(action->text());
}

void MainWindow::doDocumentSave()
{
    // A problem of the data folder (an example a script opened) is never written there.
    const QString fileName = problemFileName();
    if (fileName.isEmpty() || !QFile::exists(fileName) || isInstalledFile(fileName)) {
        doDocumentSaveAs();
        return;
    }
    if (writeProblem(fileName))
        markDocumentSaved();
}

void MainWindow::doDocumentSaveAs()
{
    QString fileName =
        getSaveFileName(this, tr("Save file"), lastDir("General/LastProblemDir", documentsFolder()),
                        tr("Zarvo2D files (*.z2d)"));
    if (!fileName.isEmpty()) {
        fileName = withSuffix(fileName, "z2d", false);
        if (writeProblem(fileName)) {
            setRecentFiles();
            markDocumentSaved();
        }
    }
}

bool MainWindow::writeProblem(const QString& fileName)
{
    ProblemConfig* config = Zarvo2D::problem()->config();
    const QString previous = config->fileName();
    try {
        Zarvo2D::scene()->writeToFile(fileName, true);
        return true;
    } catch (ZarvoException& e) {
        // The problem keeps the file it had and its changes: nothing has been saved.
        config->setFileName(previous);
        QString text = e.toString();
        const QString reason = writeRefusal(fileName);
        if (!reason.isEmpty())
            text += " " + tr("Reason: %1.").arg(reason);
        showError(tr("Problem"),
                  text + "\n\n" + tr("The problem keeps its unsaved changes; save it elsewhere."));
        return false;
    }
}

void MainWindow::doDocumentClose()
{
    if (!maybeDiscardChanges())
        return;
    Zarvo2D::scene()->clear();
    Zarvo2D::problem()->clearFieldsAndConfig();
    actProperties->trigger();
    sceneViewPreprocessor->actOperateOnNodes->trigger();
    zoomAllBestFit();
    markDocumentSaved();
}

void MainWindow::doDocumentSaveSolution()
{
    const QString fileName = problemFileName();
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return;
    Zarvo2D::scene()->writeSolutionToFile(fileName);
    setControls();
}

void MainWindow::doDocumentDeleteSolution()
{
    const QString solution = solutionFileName(problemFileName());
    if (!QFile::exists(solution)) {
        log()->printError(tr("Solution"), tr("Solution '%1' doesn't exists.").arg(solution));
        return;
    }
    if (!QFile::remove(solution))
        log()->printError(tr("Solution"), tr("Access denied '%1'").arg(solution));
    setControls();
}

void MainWindow::doDocumentImportDXF()
{
    const QString fileName = getOpenFileName(this, tr("Import file"), lastDir("General/LastDXFDir"),
                                             tr("DXF files (*.dxf)"));
    if (fileName.isEmpty())
        return;
    Zarvo2D::scene()->readFromDxf(fileName);
    // The problem page counts what was read.
    sceneInfoWidget->refresh();
    sceneViewPreprocessor->doZoomBestFit();
    rememberDir("General/LastDXFDir", fileName);
}

void MainWindow::doDocumentExportDXF()
{
    QString fileName = getSaveFileName(this, tr("Export file"), lastDir("General/LastDXFDir"),
                                       tr("DXF files (*.dxf)"));
    if (fileName.isEmpty())
        return;
    fileName = withSuffix(fileName, "dxf", true);
    Zarvo2D::scene()->writeToDxf(fileName);
    rememberDir("General/LastDXFDir", fileName);
}

void MainWindow::doDocumentExportMeshFile()
{
    if (!Zarvo2D::problem()->isMeshed()) {
        log()->printMessage(tr("Problem"), tr("The problem is not meshed"));
        return;
    }

    QString fileName = getSaveFileName(this, tr("Export mesh file"), lastDir("General/LastMeshDir"),
                                       tr("Mesh files (*.msh)"));
    if (fileName.isEmpty())
        return;
    fileName = withSuffix(fileName, "msh", false);

    // The copy goes to a temporary file beside the target first, so that a failed copy leaves
    // an existing file as it was.
    const QString source = cacheProblemDir() + "/initial.msh";
    const QString temporary = fileName + ".tmp";
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
        QFile::remove(temporary);
        log()->printError(tr("Problem"), tr("Mesh file '%1' cannot be written.").arg(fileName));
        return;
    }
    QFile::remove(fileName);
    if (!QFile::rename(temporary, fileName)) {
        QFile::remove(temporary);
        log()->printError(tr("Problem"), tr("Mesh file '%1' cannot be written.").arg(fileName));
        return;
    }
    rememberDir("General/LastMeshDir", fileName, cacheProblemDir());
}

void MainWindow::doExportVTKGeometry()
{
    QString fileName = getSaveFileName(QApplication::activeWindow(), tr("Export VTK file"),
                                       lastDir("General/LastVTKDir"), tr("VTK files (*.vtk)"));
    if (fileName.isEmpty())
        return;
    if (!fileName.endsWith(".vtk"))
        fileName += ".vtk";
    Zarvo2D::scene()->exportVTKGeometry(fileName);
    rememberDir("General/LastVTKDir", fileName);
}

void MainWindow::doDocumentSaveImage()
{
    QString fileName = getSaveFileName(this, tr("Export image to file"),
                                       lastDir("General/LastImageDir"), tr("PNG files (*.png)"));
    if (fileName.isEmpty())
        return;
    fileName = withSuffix(fileName, "png", true);
    if (SceneViewCommon* view = currentSceneView())
        view->saveImageToFile(fileName);
    rememberDir("General/LastImageDir", fileName);
}

void MainWindow::doDocumentSaveGeometry()
{
    QString fileName = getSaveFileName(this, tr("Export geometry to file"),
                                       lastDir("General/LastImageDir"), tr("SVG files (*.svg)"));
    if (fileName.isEmpty())
        return;
    fileName = withSuffix(fileName, "svg", true);
    sceneViewPreprocessor->saveGeometryToSvg(fileName);
    rememberDir("General/LastImageDir", fileName);
}

void MainWindow::doLoadBackground()
{
    ImageLoaderDialog dialog;
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return;
    const QRectF rect = dialog.position();
    sceneViewPreprocessor->loadBackgroundImage(dialog.fileName(), rect.x(), rect.y(), rect.width(),
                                               rect.height());
    sceneViewPreprocessor->refresh();
}

void MainWindow::doExamples(const QString& groupName)
{
    ExamplesDialog examples(this);
    if (examples.showDialog(groupName) != QDialog::Accepted)
        return;

    const QString fileName = examples.selectedFilename();
    if (!QFile::exists(fileName))
        return;
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == "z2d" || suffix == "py")
        doDocumentOpen(fileName);
    else if (suffix == "ui")
        doDocumentOpenForm(fileName, examples.selectedFormFilename());
}

void MainWindow::doSolveFinished()
{
    if (Zarvo2D::problem()->isMeshed() && !currentPythonEngine()->isScriptRunning())
        actSceneModeMesh->trigger();
    if (Zarvo2D::problem()->isSolved() && !currentPythonEngine()->isScriptRunning()) {
        actSceneModePost2D->trigger();
        resultsView->showEmpty();
    }
}

void MainWindow::doShowGeometryFault(const GeometryFault& fault)
{
    if (currentPythonEngine()->isScriptRunning())
        return;
    // The editor operates on the kind of object at fault, so that its dialog is a key away; the
    // mode change clears the selection, hence the order.
    actSceneModePreprocessor->trigger();
    QAction* mode = !fault.labels.isEmpty()  ? sceneViewPreprocessor->actOperateOnLabels
                    : !fault.edges.isEmpty() ? sceneViewPreprocessor->actOperateOnEdges
                                             : sceneViewPreprocessor->actOperateOnNodes;
    if (!mode->isChecked())
        mode->trigger();
    Scene* scene = Zarvo2D::scene();
    scene->selectNone();
    for (int index : fault.nodes)
        if (index >= 0 && index < scene->nodes->count())
            scene->nodes->at(index)->setSelected(true);
    for (int index : fault.edges)
        if (index >= 0 && index < scene->edges->count())
            scene->edges->at(index)->setSelected(true);
    for (int index : fault.labels)
        if (index >= 0 && index < scene->labels->count())
            scene->labels->at(index)->setSelected(true);
    sceneViewPreprocessor->refresh();
}

void MainWindow::doScriptEditor()
{
    scriptEditorDialog()->showDialog();
}

void MainWindow::doScriptEditorRunScript(const QString& fileName)
{
    QString file = fileName;
    if (file.isEmpty()) {
        file = getOpenFileName(this, tr("Open File"), lastDir("General/LastScriptDir"),
                               tr("Python script (*.py)"));
    }

    if (QFile::exists(file)) {
        PythonScriptingConsole* console = consoleView->console();
        const QString name = QFileInfo(file).fileName();
        console->consoleMessage(tr("Run script: %1\n").arg(name.left(name.length() - 3)), Qt::gray);
        console->connectStdOut();
        const bool successfulRun = currentPythonEngine()->runScript(readFileContent(file), file);
        console->disconnectStdOut();
        if (!successfulRun)
            console->stdErr(currentPythonEngine()->parseError().error());
        console->appendCommandPrompt(false);
        rememberDir("General/LastScriptDir", file);
    } else if (!file.isEmpty()) {
        showMessage(this, tr("File open"), tr("File '%1' doesn't exists.").arg(file), true);
    }
}

// ---------------------------------------------------------------------------------------------
// Tools

void MainWindow::doOptions()
{
    ConfigComputerDialog options(this);
    if (options.exec()) {
        sceneViewPreprocessor->refresh();
        postVosmek->refresh();
    }
}

void MainWindow::doTransform()
{
    // Made with its first use and kept, with the values typed in it, for the window's life.
    if (!sceneTransformDialog)
        sceneTransformDialog = new SceneTransformDialog(sceneViewPreprocessor, this);
    sceneTransformDialog->showDialog();
}

void MainWindow::doMaterialBrowser()
{
    MaterialBrowserDialog browser(this);
    browser.showDialog(false);
}

void MainWindow::doCreateVideo()
{
    SceneViewCommon* view = nullptr;
    if (actSceneModeMesh->isChecked())
        view = sceneViewMesh;
    else if (actSceneModePost2D->isChecked())
        view = sceneViewPost2D;
    else if (sceneViewPost3D && actSceneModePost3D->isChecked())
        view = sceneViewPost3D;
    if (!view)
        return;
    VideoDialog dialog(view, postVosmek, this);
    dialog.showDialog();
}

void MainWindow::doUnitTests()
{
    UnitTestsWidget unitTests(this);
    // The tests clear and build problems of their own: the user's changes are asked about once,
    // before the run, and the tests' problems are never asked about.
    unitTests.setRunGuard(
        [this] {
            if (!maybeDiscardChanges())
                return false;
            m_testsReplaceProblem = true;
            return true;
        },
        [this] { m_testsReplaceProblem = false; });
    unitTests.exec();
}

void MainWindow::doHideControlPanel()
{
    viewControls->setVisible(actHideControlPanel->isChecked());
}

void MainWindow::doFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void MainWindow::doCopy()
{
    QPixmap pixmap;
    if (SceneViewCommon* view = currentSceneView())
        pixmap = view->renderScenePixmap();
    QApplication::clipboard()->setImage(pixmap.toImage(), QClipboard::Clipboard);
}

void MainWindow::doHelp()
{
    // The page of the panel with the focus, else the contents.
    HelpWindow::showHelp(HelpWindow::pageOf(QApplication::focusWidget()), this);
}

void MainWindow::doHelpShortCut()
{
    showPage("getting_started/shortcut_keys.html");
}

void MainWindow::doCheckVersion()
{
    checkForNewVersion(false, false);
}

void MainWindow::doAbout()
{
    AboutDialog about(this);
    about.exec();
}
