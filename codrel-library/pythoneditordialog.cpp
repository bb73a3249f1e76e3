/*
 * Runs the script editor's main window: tabs of Python documents with docks for files, console,
 * history and variables around them. The current tab drives the rest: doCurrentPageChanged makes
 * its editor m_txtEditor and connectEditActions moves the edit actions over to it, so doFileNew,
 * doFileOpen and removeTab call it again after their changes. doRunPython hands the text to the
 * engine, whose started and executed signals lock and unlock the window. Closing goes through
 * confirmClose and then removeTab, which keeps at least one tab open. Working folder, recent
 * files, options and layout persist in QSettings.
 */
#include "pythoneditordialog.h"

#include "editorprompts.h"
#include "gui/aboutdialog.h"
#include "gui/filebrowser.h"
#include "pythonbrowserview.h"
#include "pythoneditorwidget.h"
#include "pythonengine.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "pythonscriptinghistoryview.h"
#include "scripteditor.h"
#include "scripteventpump.h"
#include "searchwidget.h"
#include "util/gui_utils.h"
#include "util/util.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextCodec>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

const char* const messageSeparator = "#!#";
// Only marked for translation here. The dialogs pass it through tr(), which finds the text because
// the context named here is this class.
const char* const pythonFilter = QT_TRANSLATE_NOOP("PythonEditorDialog", "Python scripts (*.py)");

// The folder of a file, unless it is the temporary problem folder (whose files come and go) or
// an examples folder of the installation.
bool isWorkingFolderCandidate(const QString& fileName, bool skipExamples)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // The folders are compared as text, so both sides are made absolute first.
    if (folder == QFileInfo(tempProblemDir()).absoluteFilePath())
        return false;
    // A substring test with forward slashes, the separator Qt uses in its paths. Opening passes
    // true, so reading an example leaves the working folder alone; saving passes false, so a
    // script saved there does move it.
    return !(skipExamples && fileName.contains("resources/examples"));
}

// The text of a whole file in the locale codec, replacing the file only once all of it is written.
bool saveText(const QString& fileName, const QString& text)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(). A return before that
    // drops the temporary, and an existing file keeps its content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForLocale());
    stream << text;
    // The stream buffers its text. Without the flush its status would not yet show a failed write,
    // and commit() would come before the last of the text had reached the file.
    stream.flush();
    return stream.status() == QTextStream::Ok && file.commit();
}

} // namespace

PythonEditorDialog::PythonEditorDialog(PythonEngine* engine, QStringList args, QWidget* parent)
    : QMainWindow(parent), m_engine(engine)
{
    setWindowIcon(icon("codrel"));

    // The order matters. The first tab, made in createControls, writes the cursor position to the
    // status bar label, connects the edit actions and needs the engine's views' neighbours in
    // place; the menus and toolbars need the actions, and the path label reads the file browser
    // made in createViews.
    createStatusBar();
    createActions();
    createViews();
    createControls();

    QSettings settings;
    m_fileBrowser->setDir(settings.value("PythonEditorDialog/WorkDir", datadir()).toString());
    m_fileBrowser->refresh();

    connect(actRunPython, &QAction::triggered, this, &PythonEditorDialog::doRunPython);
    connect(actStopPython, &QAction::triggered, this, &PythonEditorDialog::doStopScript);
    connect(actReplaceTabsWithSpaces, &QAction::triggered, this,
            &PythonEditorDialog::doReplaceTabsWithSpaces);
    connect(actCheckPyLint, &QAction::triggered, this, &PythonEditorDialog::doPyLintPython);
    // Locking the window hangs on the engine's signals and not on doRunPython, so it follows any
    // run for which the engine emits them.
    connect(m_engine, &PythonEngine::startedScript, this, &PythonEditorDialog::doStartedScript);
    connect(m_engine, &PythonEngine::executedScript, this, &PythonEditorDialog::doExecutedScript);

#ifdef Q_OS_MAC
    setUnifiedTitleAndToolBarOnMac(true);
#endif

    // The stored list first, so that the files opened below go to its front.
    m_recentFiles = settings.value(recentFilesKey).toStringList();
    // The newest file stands first, so a stored list that is too long loses its oldest entries.
    while (m_recentFiles.count() > maximumRecentFiles)
        m_recentFiles.removeLast();

    // The first argument is the program itself. An argument that names no existing file comes back
    // empty and is skipped; the first script opened takes over the empty tab made in
    // createControls.
    for (int i = 1; i < args.count(); ++i) {
        const QString file = argumentFile(args.at(i));
        if (!file.isEmpty())
            doFileOpen(file);
    }

    setAcceptDrops(true);
    restoreWindowSize(this, "PythonEditorDialog/Geometry", QSize(1000, 700));
    // Qt matches stored docks and toolbars by object name, so they all have to exist by now. With
    // nothing stored, the current state is applied to itself and the default layout stays.
    restoreState(settings.value("PythonEditorDialog/State", saveState()).toByteArray());
    // createControls filled the menu before the stored list was loaded, so it is rebuilt here even
    // when no argument opened a file.
    setRecentFiles();
}

PythonEditorDialog::~PythonEditorDialog()
{
    // Layout and recent files are written when the window is destroyed, not when it is closed. The
    // keys have to match those the constructor reads.
    QSettings settings;
    settings.setValue("PythonEditorDialog/Geometry", saveGeometry());
    settings.setValue("PythonEditorDialog/State", saveState());
    settings.setValue(recentFilesKey, m_recentFiles);
}

// ------------------------------------------------------------------------------------------------
// Construction

void PythonEditorDialog::createStatusBar()
{
    m_lblCurrentPosition = new QLabel(statusBar());
    statusBar()->showMessage(tr("Ready"));
    statusBar()->addPermanentWidget(m_lblCurrentPosition);
}

void PythonEditorDialog::createActions()
{
    // The window owns each action made here. The default key sequence is empty, which leaves an
    // action without a shortcut.
    const auto action = [this](const QString& iconName, const QString& text,
                               const QKeySequence& shortcut = QKeySequence()) {
        auto* act = new QAction(icon(iconName), text, this);
        act->setShortcut(shortcut);
        return act;
    };

    actFileNew = action("document-new", tr("&New"), QKeySequence::AddTab);
    connect(actFileNew, &QAction::triggered, this, &PythonEditorDialog::doFileNew);
    actFileOpen = action("document-open", tr("&Open..."), QKeySequence::Open);
    connect(actFileOpen, &QAction::triggered, this, [this] { doFileOpen(); });
    actFileSave = action("document-save", tr("&Save"), QKeySequence::Save);
    connect(actFileSave, &QAction::triggered, this, &PythonEditorDialog::doFileSave);
    actFileSaveAs = action("document-save-as", tr("Save &as..."), QKeySequence::SaveAs);
    connect(actFileSaveAs, &QAction::triggered, this, &PythonEditorDialog::doFileSaveAs);
    actFileSaveConsoleAs = action("", tr("Save console output as..."));
    connect(actFileSaveConsoleAs, &QAction::triggered, this,
            &PythonEditorDialog::doFileSaveConsoleAs);
    // Recent file actions come and go, so the group's single triggered signal is connected once
    // and passes on the action that was chosen.
    actFileOpenRecentGroup = new QActionGroup(this);
    connect(actFileOpenRecentGroup, &QActionGroup::triggered, this,
            &PythonEditorDialog::doFileOpenRecent);
    actFileClose = action("", tr("&Close"), QKeySequence::Close);
    connect(actFileClose, &QAction::triggered, this, &PythonEditorDialog::doFileClose);
    actFilePrint = action("", tr("&Print"), QKeySequence::Print);
    connect(actFilePrint, &QAction::triggered, this, &PythonEditorDialog::doFilePrint);

    // The edit actions get no receiver here; connectEditActions ties them to whichever editor is
    // current.
    actUndo = action("edit-undo", tr("&Undo"), QKeySequence::Undo);
    actRedo = action("edit-redo", tr("&Redo"), QKeySequence::Redo);
    actCut = action("edit-cut", tr("Cu&t"), QKeySequence::Cut);
    // Cut and Copy start disabled because a new editor has no selection; the editor's
    // copyAvailable signal switches them from then on.
    actCut->setEnabled(false);
    actCopy = action("edit-copy", tr("&Copy"), QKeySequence::Copy);
    actCopy->setEnabled(false);
    actPaste = action("edit-paste", tr("&Paste"), QKeySequence::Paste);

    actFind = action("edit-find", tr("&Find"), QKeySequence::Find);
    connect(actFind, &QAction::triggered, this, &PythonEditorDialog::doFind);
    actFindNext = action("edit-find", tr("Find &next"), QKeySequence::FindNext);
    // The lambda keeps the signal's checked flag out. In a direct connection that bool would
    // arrive as the fromBegining argument.
    connect(actFindNext, &QAction::triggered, this, [this] { doFindNext(); });
    actReplace = action("edit-find-replace", tr("Replace"), QKeySequence::Replace);
    connect(actReplace, &QAction::triggered, this, &PythonEditorDialog::doReplace);

    actIndentSelection = action("", tr("Indent"), QKeySequence(tr("Ctrl+>")));
    actUnindentSelection = action("", tr("Unindent"), QKeySequence(tr("Ctrl+<")));
    actCommentAndUncommentSelection =
        action("", tr("Toggle comment selection"), QKeySequence(tr("Ctrl+/")));
    actGotoLine = action("", tr("Goto line"), QKeySequence(tr("Alt+G")));

    actRunPython = action("run", tr("&Run Python script"), QKeySequence(tr("Ctrl+R")));
    actStopPython = action("stop", tr("Stop Python script"));
    // Stop has a use only during a run: doStartedScript enables it, and doExecutedScript or a
    // press on it disables it again.
    actStopPython->setEnabled(false);
    actReplaceTabsWithSpaces = action("", tr("Replace tabs with spaces"));

    QSettings settings;
    actCheckPyLint =
        action("checkbox", tr("&Check Python script (PyLint)"), QKeySequence(tr("Alt+C")));
    // Starts from the same setting and default as the "PyLint enabled" option below;
    // doOptionsEnablePyLint keeps the two in step afterwards.
    actCheckPyLint->setEnabled(settings.value("PythonEditorWidget/EnablePyLint", true).toBool());

    // Builds a checkable action from its stored value, or from the fallback while the key has not
    // been stored. The key has to be the one that the action's slot writes, or the choice is lost
    // at the next start.
    const auto option = [&](const QString& text, const char* key, bool fallback) {
        QAction* act = action("", text);
        act->setCheckable(true);
        act->setChecked(settings.value(key, fallback).toBool());
        return act;
    };
    actOptionsEnablePyFlakes =
        option(tr("PyFlakes enabled"), "PythonEditorWidget/EnablePyFlakes", true);
    // triggered does not fire on setChecked(), so loading a stored option does not run its slot.
    connect(actOptionsEnablePyFlakes, &QAction::triggered, this,
            &PythonEditorDialog::doOptionsEnablePyFlakes);
    actOptionsEnablePyLint = option(tr("PyLint enabled"), "PythonEditorWidget/EnablePyLint", true);
    connect(actOptionsEnablePyLint, &QAction::triggered, this,
            &PythonEditorDialog::doOptionsEnablePyLint);
    actOptionsPrintStacktrace =
        option(tr("Print stacktrace"), "PythonEditorWidget/PrintStacktrace", true);
    connect(actOptionsPrintStacktrace, &QAction::triggered, this,
            &PythonEditorDialog::doOptionsPrintStacktrace);
    actOptionsEnableUseProfiler =
        option(tr("Profiler enabled"), "PythonEditorWidget/UseProfiler", false);
    connect(actOptionsEnableUseProfiler, &QAction::triggered, this,
            &PythonEditorDialog::doOptionsEnableUseProfiler);

    actExit = action("application-exit", tr("E&xit"), QKeySequence(tr("Ctrl+Q")));
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    actHelp = action("help-contents", tr("&Help"), QKeySequence::HelpContents);
    actHelp->setEnabled(false);
    connect(actHelp, &QAction::triggered, this, &PythonEditorDialog::doHelp);
    actHelpKeywordList = action("help-contents", tr("&Keyword List"), QKeySequence::HelpContents);
    actHelpKeywordList->setEnabled(false);
    connect(actHelpKeywordList, &QAction::triggered, this, &PythonEditorDialog::doHelpKeywordList);

    actAbout = action("about", tr("About &Codrel"));
    // On macOS these roles let Qt move the two About actions into the application menu.
    actAbout->setMenuRole(QAction::AboutRole);
    connect(actAbout, &QAction::triggered, this, &PythonEditorDialog::doAbout);
    actAboutQt = action("help-about", tr("About &Qt"));
    actAboutQt->setMenuRole(QAction::AboutQtRole);
    connect(actAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

void PythonEditorDialog::createViews()
{
    m_fileBrowser = new FileBrowser(this);
    m_fileBrowser->setNameFilter("*.py");
    connect(m_fileBrowser, &FileBrowser::fileItemDoubleClick, this,
            &PythonEditorDialog::doFileItemDoubleClick);

    auto* browserHolder = new QWidget(this);
    auto* browserLayout = new QVBoxLayout(browserHolder);
    browserLayout->setContentsMargins(0, 0, 0, 7);
    browserLayout->addWidget(m_fileBrowser);

    m_fileBrowserView = new QDockWidget(tr("File browser"), this);
    // The object name is the key under which saveState() records the dock, so renaming it loses
    // the stored position.
    m_fileBrowserView->setObjectName("ScriptEditorFileBrowserView");
    m_fileBrowserView->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_fileBrowserView->setWidget(browserHolder);
    addDockWidget(Qt::LeftDockWidgetArea, m_fileBrowserView);

    // The console view comes before the history and variable views, since both are given its
    // console.
    m_consoleView = new PythonScriptingConsoleView(m_engine, this);
    m_consoleView->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::RightDockWidgetArea, m_consoleView);

    m_historyView = new PythonScriptingHistoryView(m_consoleView->console(), this);
    m_historyView->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::LeftDockWidgetArea, m_historyView);

    m_browserView = new PythonBrowserView(m_engine, m_consoleView->console(), this);
    m_browserView->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(Qt::LeftDockWidgetArea, m_browserView);
}

void PythonEditorDialog::createControls()
{
    mnuRecentFiles = new QMenu(tr("&Recent files"), this);

    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->addAction(actFileNew);
    mnuFile->addAction(actFileOpen);
    mnuFile->addAction(actFileSave);
    mnuFile->addAction(actFileSaveAs);
    mnuFile->addAction(actFileSaveConsoleAs);
    mnuFile->addSeparator();
    // The submenu itself stays in place; setRecentFiles empties and refills it.
    mnuFile->addMenu(mnuRecentFiles);
    mnuFile->addAction(actFileClose);
    mnuFile->addSeparator();
    mnuFile->addAction(actFilePrint);
    mnuFile->addSeparator();
    mnuFile->addAction(actExit);

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->addAction(actUndo);
    mnuEdit->addAction(actRedo);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actCut);
    mnuEdit->addAction(actCopy);
    mnuEdit->addAction(actPaste);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actFind);
    mnuEdit->addAction(actFindNext);
    mnuEdit->addAction(actReplace);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actIndentSelection);
    mnuEdit->addAction(actUnindentSelection);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actCommentAndUncommentSelection);
    mnuEdit->addSeparator();
    mnuEdit->addAction(actGotoLine);

    mnuTools = menuBar()->addMenu(tr("&Tools"));
    mnuTools->addAction(actRunPython);
    mnuTools->addAction(actStopPython);
    mnuTools->addAction(actCheckPyLint);
    mnuTools->addSeparator();
    mnuTools->addAction(actReplaceTabsWithSpaces);

    mnuOptions = menuBar()->addMenu(tr("&Options"));
    mnuOptions->addAction(actOptionsEnablePyFlakes);
    mnuOptions->addAction(actOptionsEnablePyLint);
    mnuOptions->addSeparator();
    mnuOptions->addAction(actOptionsPrintStacktrace);
    mnuOptions->addSeparator();
    mnuOptions->addAction(actOptionsEnableUseProfiler);

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->addAction(actAbout);
    mnuHelp->addAction(actAboutQt);

    // The title serves twice: translated as the visible name, and untranslated as the object name,
    // so a stored layout still fits after a change of language. QT_TR_NOOP at the calls marks the
    // literals for translation, which tr(title) alone could not do.
    const auto toolBar = [this](const char* title) {
        QToolBar* bar = addToolBar(tr(title));
        bar->setObjectName(title);
        return bar;
    };
    tlbFile = toolBar(QT_TR_NOOP("File"));
    tlbFile->addAction(actFileNew);
    tlbFile->addAction(actFileOpen);
    tlbFile->addAction(actFileSave);

    tlbEdit = toolBar(QT_TR_NOOP("Edit"));
    tlbEdit->addAction(actUndo);
    tlbEdit->addAction(actRedo);
    tlbEdit->addSeparator();
    tlbEdit->addAction(actCut);
    tlbEdit->addAction(actCopy);
    tlbEdit->addAction(actPaste);

    tlbRun = toolBar(QT_TR_NOOP("Run"));
    tlbRun->addAction(actRunPython);
    tlbRun->addAction(actStopPython);

    tlbTools = toolBar(QT_TR_NOOP("Tools"));
    tlbTools->addAction(actCheckPyLint);

    tlbPath = toolBar(QT_TR_NOOP("Path"));
    tlbPath->addWidget(new QLabel(tr("Working directory: "), tlbPath));
    m_lblPath = new QLabel(tlbPath);
    m_lblPath->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tlbPath->addWidget(m_lblPath);
    connect(m_fileBrowser, &FileBrowser::directoryChanged, m_lblPath, &QLabel::setText);
    // The signal reports later changes only, so the label gets its first text by hand.
    m_lblPath->setText(m_fileBrowser->basePath());
    auto* btnPath = new QPushButton(icon("three-dots"), QString(), tlbPath);
    // Holds the button to its natural size and leaves the spare width to the expanding path label.
    btnPath->setMaximumSize(btnPath->sizeHint());
    connect(btnPath, &QPushButton::clicked, this, &PythonEditorDialog::doPathChangeDir);
    tlbPath->addWidget(btnPath);

    m_btnAddTab = new QToolButton(this);
    m_btnAddTab->setAutoRaise(true);
    m_btnAddTab->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_btnAddTab->setIcon(icon("tabadd"));
    m_btnAddTab->setToolTip(tr("Add new document"));
    connect(m_btnAddTab, &QToolButton::clicked, this, &PythonEditorDialog::doFileNew);

    tabWidget = new QTabWidget(this);
    tabWidget->setDocumentMode(true);
    tabWidget->setMovable(true);
    tabWidget->setTabsClosable(true);
    tabWidget->setCornerWidget(m_btnAddTab, Qt::TopLeftCorner);
    // Connected before the first tab exists, so that adding it already passes through
    // doCurrentPageChanged. That slot also uses m_btnAddTab, which is therefore made earlier.
    connect(tabWidget, &QTabWidget::tabCloseRequested, this, &PythonEditorDialog::doCloseTab);
    connect(tabWidget, &QTabWidget::currentChanged, this,
            &PythonEditorDialog::doCurrentPageChanged);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(tabWidget);
    setCentralWidget(central);

    // From here on there is at least one tab, and with it a current editor; removeTab keeps it so.
    doFileNew();
    setRecentFiles();

    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &PythonEditorDialog::doDataChanged);
}

// ------------------------------------------------------------------------------------------------
// Window

void PythonEditorDialog::showDialog()
{
    // Over the window it is opened from, the first time it is shown.
    showWindowCentred(this, QApplication::activeWindow());
    if (m_txtEditor)
        m_txtEditor->setFocus();
}

// Looks at the current tab only. closeEvent can rely on it because of the state in which closeTabs
// leaves the tabs.
bool PythonEditorDialog::isScriptModified() const
{
    return m_txtEditor && m_txtEditor->document()->isModified();
}

// Null when there is no current page or the page is of another type, so slots that may run in that
// state test the result.
PythonEditorWidget* PythonEditorDialog::scriptEditorWidget() const
{
    return qobject_cast<PythonEditorWidget*>(tabWidget->currentWidget());
}

// Every receiver of these nine actions' triggered signals is dropped at each call. A connection
// made elsewhere would be lost at the next tab change, so further ones belong in this method.
void PythonEditorDialog::connectEditActions()
{
    // The actions serve the current editor only: every earlier connection goes first, so that a
    // tab visited again is not connected twice and a tab left behind no longer steers them.
    for (QAction* act : {actCut, actCopy, actPaste, actUndo, actRedo, actIndentSelection,
                         actUnindentSelection, actCommentAndUncommentSelection, actGotoLine})
        disconnect(act, &QAction::triggered, nullptr, nullptr);
    // The editor being left must stop steering the shared actions and the status bar.
    // Disconnecting by receiver leaves its other connections, such as those inside its own tab,
    // untouched.
    if (m_connectedEditor) {
        ScriptEditor* previous = m_connectedEditor;
        disconnect(previous, nullptr, this, nullptr);
        disconnect(previous, nullptr, actCut, nullptr);
        disconnect(previous, nullptr, actCopy, nullptr);
        disconnect(previous->document(), nullptr, this, nullptr);
        disconnect(previous->document(), nullptr, actUndo, nullptr);
        disconnect(previous->document(), nullptr, actRedo, nullptr);
    }
    m_connectedEditor = m_txtEditor;

    ScriptEditor* editor = m_txtEditor;
    connect(actCut, &QAction::triggered, editor, &QPlainTextEdit::cut);
    connect(actCopy, &QAction::triggered, editor, &QPlainTextEdit::copy);
    connect(actPaste, &QAction::triggered, editor, &QPlainTextEdit::paste);
    connect(actUndo, &QAction::triggered, editor, &QPlainTextEdit::undo);
    connect(actRedo, &QAction::triggered, editor, &QPlainTextEdit::redo);
    connect(actIndentSelection, &QAction::triggered, editor, &ScriptEditor::indentSelection);
    connect(actUnindentSelection, &QAction::triggered, editor, &ScriptEditor::unindentSelection);
    connect(actCommentAndUncommentSelection, &QAction::triggered, editor,
            &ScriptEditor::commentAndUncommentSelection);
    // With the editor as context object the connection ends when the editor is deleted. The lambda
    // also keeps the checked flag from being passed as an argument to gotoLine.
    connect(actGotoLine, &QAction::triggered, editor, [editor] { editor->gotoLine(); });

    connect(editor->document(), &QTextDocument::undoAvailable, actUndo, &QAction::setEnabled);
    connect(editor->document(), &QTextDocument::redoAvailable, actRedo, &QAction::setEnabled);
    connect(editor, &QPlainTextEdit::copyAvailable, actCut, &QAction::setEnabled);
    connect(editor, &QPlainTextEdit::copyAvailable, actCopy, &QAction::setEnabled);
    connect(editor->document(), &QTextDocument::modificationChanged, this,
            &PythonEditorDialog::doCurrentDocumentChanged);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this,
            &PythonEditorDialog::doCursorPositionChanged);
}

// The page is taken from the tab widget and not from the index, so direct calls can use this to
// refresh the title and actions although the current tab has not changed.
void PythonEditorDialog::doCurrentPageChanged(int index)
{
    Q_UNUSED(index)
    PythonEditorWidget* widget = scriptEditorWidget();
    // currentChanged also fires with index -1 when a tab widget becomes empty; then there is no
    // editor to switch to.
    if (!widget)
        return;

    m_txtEditor = widget->editor();
    connectEditActions();

    doCursorPositionChanged();
    // undoAvailable and redoAvailable report changes only, so after a switch the state of the new
    // document has to be read once.
    actUndo->setEnabled(m_txtEditor->document()->isUndoAvailable());
    actRedo->setEnabled(m_txtEditor->document()->isRedoAvailable());
    tabWidget->setTabsClosable(true);
    m_btnAddTab->setEnabled(true);

    // Only the last suffix is cut: "my.script.py" gives "my.script".
    const QString name = widget->fileName().isEmpty()
                             ? tr("Untitled")
                             : QFileInfo(widget->fileName()).completeBaseName();
    setWindowTitle(tr("Codrel - %1").arg(name));

    m_txtEditor->setFocus();
}

// Puts "* " before the tab's name while its document has unsaved changes. The current tab is the
// right one, since connectEditActions leaves only the current editor's document connected;
// doRunPython strips the same two characters again.
void PythonEditorDialog::doCurrentDocumentChanged(bool changed)
{
    PythonEditorWidget* widget = scriptEditorWidget();
    if (!widget)
        return;
    const QString name = widget->fileName().isEmpty()
                             ? tr("Untitled")
                             : QFileInfo(widget->fileName()).completeBaseName();
    tabWidget->setTabText(tabWidget->currentIndex(), changed ? QString("* %1").arg(name) : name);
}

void PythonEditorDialog::doCursorPositionChanged()
{
    if (!m_txtEditor)
        return;
    const QTextCursor cursor = m_txtEditor->textCursor();
    // Qt counts blocks and columns from 0, so the start of the text reads "Line: 1, Col: 1".
    m_lblCurrentPosition->setText(
        tr("Line: %1, Col: %2").arg(cursor.blockNumber() + 1).arg(cursor.columnNumber() + 1));
}

void PythonEditorDialog::doDataChanged()
{
    // Only text counts: a clipboard that holds just an image gives an empty string and disables
    // Paste.
    const QString text = QApplication::clipboard()->text();
    actPaste->setEnabled(!text.isEmpty());
}

void PythonEditorDialog::closeEvent(QCloseEvent* event)
{
    // Events reach the window while a script runs; the documents stay until it has ended.
    if (m_engine->isScriptRunning()) {
        event->ignore();
        return;
    }

    // A tab that survives closeTabs is either one whose prompt was cancelled, and so still
    // modified, or the fresh Untitled tab that replaced the last one. Testing the current tab is
    // therefore enough to tell whether the user called the closing off.
    closeTabs();
    if (isScriptModified())
        event->ignore();
    else
        event->accept();
}

// ------------------------------------------------------------------------------------------------
// Find and replace

void PythonEditorDialog::doFind()
{
    // A page found here implies a valid m_txtEditor, because doCurrentPageChanged sets it from
    // that same page. The selected text is offered as the search text.
    if (PythonEditorWidget* widget = scriptEditorWidget())
        widget->searchWidget()->showFind(m_txtEditor->textCursor().selectedText());
}

void PythonEditorDialog::doFindNext(bool fromBegining)
{
    Q_UNUSED(fromBegining)
    if (PythonEditorWidget* widget = scriptEditorWidget())
        widget->searchWidget()->findNext(false);
}

void PythonEditorDialog::doReplace()
{
    if (PythonEditorWidget* widget = scriptEditorWidget())
        widget->searchWidget()->showReplaceAll(m_txtEditor->textCursor().selectedText());
}

void PythonEditorDialog::doReplaceTabsWithSpaces()
{
    if (m_txtEditor)
        m_txtEditor->replaceTabsWithSpaces();
}

void PythonEditorDialog::doPathChangeDir()
{
    const QString folder =
        editorPrompts().directory(this, tr("Select directory"), m_fileBrowser->basePath());
    // An empty answer leaves the browser where it is. The stored working folder is not changed
    // here.
    if (!folder.isEmpty())
        m_fileBrowser->setDir(folder);
}

// ------------------------------------------------------------------------------------------------
// Running

void PythonEditorDialog::doRunPython()
{
    // Events are handled while a script runs, so this slot can be reached again in the middle of a
    // run; a second one must not start inside the first.
    if (m_engine->isScriptRunning())
        return;
    PythonEditorWidget* widget = scriptEditorWidget();
    if (!widget)
        return;
    ScriptEditor* editor = widget->editor();
    const QString fileName = widget->fileName();
    // A tab can have a name whose file has since been removed. Its text still runs, but the file
    // is not created again, and the console gets no folder.
    const bool fileExists = !fileName.isEmpty() && QFileInfo::exists(fileName);

    if (!fileName.isEmpty())
        m_fileBrowser->setDir(QFileInfo(fileName).absolutePath());

    scriptPrepare();

    PythonScriptingConsole* console = m_consoleView->console();
    // The output is connected before the first message and disconnected after the last, so the
    // script's own output falls between the start and finish lines.
    console->connectStdOut(fileExists ? QFileInfo(fileName).absolutePath() : QString());

    QElapsedTimer timer;
    timer.start();
    // The mark of a modified tab is not part of its name: "* test" is reported as "test".
    QString tabName = tabWidget->tabText(tabWidget->currentIndex());
    if (tabName.startsWith("* "))
        tabName = tabName.mid(2);
    console->consoleMessage(tr("Run script: %1\n").arg(tabName), Qt::gray);

    // Read once before the run, since it decides both what is run and, after a failure, whether
    // the reported line fits the document.
    const bool selection = editor->textCursor().hasSelection();
    bool successfulRun = false;
    {
        // The pump lives for this block only and is gone before the finish message and the error
        // handling.
        ScriptEventPump pump;
        if (selection) {
            // Qt separates the lines of a selection with the Unicode paragraph separator, which
            // Python does not take as a line end; without the replacement, several selected lines
            // would not parse.
            QString text = editor->textCursor().selectedText();
            text.replace(QChar::ParagraphSeparator, "\n");
            successfulRun = m_engine->runScript(text, fileExists ? fileName : QString());
        } else if (fileName.isEmpty()) {
            // An untitled text runs as it stands: nothing is saved, no prompt appears and no
            // profile is taken.
            successfulRun = m_engine->runScript(editor->toPlainText());
        } else {
            // The file is brought up to date first, so that it matches the text being run. The
            // engine still gets the editor's text, so a failed save does not stop the run.
            if (fileExists)
                doFileSave();

            // Read at each run, so a change of the option takes effect with the next one.
            const bool useProfiler =
                QSettings().value("PythonEditorWidget/UseProfiler", false).toBool();
            m_engine->useProfiler(useProfiler);
            successfulRun = m_engine->runScript(editor->toPlainText(), fileName);
            // Profiling is for this run alone.
            m_engine->useProfiler(false);

            // The figures are handed over after failed runs and unprofiled ones too, with
            // setProfiled telling the editor which kind it was. The line number area is measured
            // last, once all of them are set.
            editor->setProfiled(useProfiler);
            editor->setProfilerAccumulatedLines(m_engine->profilerAccumulatedLines());
            editor->setProfilerAccumulatedTimes(m_engine->profilerAccumulatedTimes());
            editor->setProfilerMaxAccumulatedLine(m_engine->profilerMaxAccumulatedLine());
            editor->setProfilerMaxAccumulatedTime(m_engine->profilerMaxAccumulatedTime());
            editor->setProfilerMaxAccumulatedCallLine(m_engine->profilerMaxAccumulatedCallLine());
            editor->setProfilerMaxAccumulatedCall(m_engine->profilerMaxAccumulatedCall());
            editor->updateLineNumberAreaWidth();
        }
    }

    // The clock started before the save, so the time shown includes saving the file.
    console->consoleMessage(
        tr("Finish script: %1\n")
            .arg(milisecondsToTime(int(timer.elapsed())).toString("hh:mm:ss.zzz")),
        Qt::gray);
    console->disconnectStdOut();

    if (!successfulRun) {
        // Fetched only after a failed run, and printed through direct calls since the console's
        // output connection has already ended.
        const ErrorResult result = m_engine->parseError();
        console->stdErr(result.error());
        if (QSettings().value("PythonEditorWidget/PrintStacktrace", true).toBool()) {
            console->stdErr("\nStacktrace:\n");
            console->stdErr(result.traceback());
        }
        if (!selection && result.line() >= 0)
            editor->gotoLine(result.line(), true);
    }

    // Comes after the error text, so that the prompt ends the console's content.
    console->appendCommandPrompt();
    scriptFinish();
}

void PythonEditorDialog::doStopScript()
{
    // Disabled first, so that a second press cannot ask again while the script is still ending;
    // doStartedScript enables it for the next run. Processing events at the end lets the message
    // appear before the script has stopped.
    actStopPython->setEnabled(false);
    m_consoleView->console()->consoleMessage(tr("\nScript is being aborted.\n"), Qt::blue);
    currentPythonEngine()->abortScript();
    QApplication::processEvents();
}

// tlbRun is not in this list: it holds the Stop action, which has to stay within reach while the
// menu bar is disabled.
void PythonEditorDialog::setEnabledControls(bool enabled)
{
    tlbFile->setEnabled(enabled);
    tlbEdit->setEnabled(enabled);
    tlbTools->setEnabled(enabled);
    if (m_txtEditor)
        m_txtEditor->setEnabled(enabled);
    m_consoleView->setEnabled(enabled);
    m_historyView->setEnabled(enabled);
    m_browserView->setEnabled(enabled);
    m_fileBrowserView->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
}

void PythonEditorDialog::doStartedScript()
{
    setEnabledControls(false);
    if (QWidget* page = tabWidget->currentWidget())
        page->setCursor(Qt::BusyCursor);
    actRunPython->setEnabled(false);
    actStopPython->setEnabled(true);
}

void PythonEditorDialog::doExecutedScript()
{
    setEnabledControls(true);
    if (QWidget* page = tabWidget->currentWidget())
        page->unsetCursor();
    actRunPython->setEnabled(true);
    actStopPython->setEnabled(false);
    // Disabling the editor for the run took the keyboard focus from it, so it is given back, but
    // only if the editor can be seen.
    if (m_txtEditor && m_txtEditor->isVisible())
        m_txtEditor->setFocus();
}

// scriptPrepare and scriptFinish do nothing here. doRunPython calls the first before it connects
// the console and the second after the prompt is back; a run refused at its start calls neither.
void PythonEditorDialog::scriptPrepare() {}

void PythonEditorDialog::scriptFinish() {}

void PythonEditorDialog::doPyLintPython()
{
    PythonEditorWidget* widget = scriptEditorWidget();
    if (!widget)
        return;
    // As in doRunPython, the file browser first moves to the script's folder; an untitled text
    // leaves it alone.
    if (!widget->fileName().isEmpty())
        m_fileBrowser->setDir(QFileInfo(widget->fileName()).absolutePath());
    widget->pyLintAnalyse();
    m_txtEditor->setFocus();
}

// ------------------------------------------------------------------------------------------------
// Options and help

void PythonEditorDialog::doOptionsEnablePyFlakes()
{
    QSettings().setValue("PythonEditorWidget/EnablePyFlakes",
                         actOptionsEnablePyFlakes->isChecked());
}

void PythonEditorDialog::doOptionsEnablePyLint()
{
    // The check action follows at once, while the stored value sets it at the next start.
    actCheckPyLint->setEnabled(actOptionsEnablePyLint->isChecked());
    QSettings().setValue("PythonEditorWidget/EnablePyLint", actOptionsEnablePyLint->isChecked());
}

void PythonEditorDialog::doOptionsPrintStacktrace()
{
    // doRunPython reads this key after a failed run, so the choice applies without a restart.
    QSettings().setValue("PythonEditorWidget/PrintStacktrace",
                         actOptionsPrintStacktrace->isChecked());
}

void PythonEditorDialog::doOptionsEnableUseProfiler()
{
    QSettings().setValue("PythonEditorWidget/UseProfiler",
                         actOptionsEnableUseProfiler->isChecked());
    if (m_txtEditor)
        m_txtEditor->setPlainText(m_txtEditor->toPlainText());
}

void PythonEditorDialog::doHelp()
{
    showPage("scripting/commands.html");
}

void PythonEditorDialog::doHelpKeywordList()
{
    showPage("scripting/keyword_list.html");
}

void PythonEditorDialog::doAbout()
{
    AboutDialog about(this);
    about.exec();
}

// ------------------------------------------------------------------------------------------------
// Documents

void PythonEditorDialog::doFileNew()
{
    auto* widget = new PythonEditorWidget(m_engine, this);
    tabWidget->addTab(widget, tr("Untitled"));
    tabWidget->setCurrentIndex(tabWidget->count() - 1);
    // currentChanged does not fire when the index stays the same, as with the first tab, which
    // becomes current on being added. The direct call covers that case; where the signal did fire,
    // the slot runs twice, which connectEditActions allows for.
    doCurrentPageChanged(tabWidget->currentIndex());
}

void PythonEditorDialog::setWorkingFolder(const QString& fileName)
{
    // Stores the folder that contains the file. The open and save dialogs start there, and so does
    // the file browser at the next start.
    QSettings().setValue("PythonEditorDialog/WorkDir", QFileInfo(fileName).absolutePath());
}

void PythonEditorDialog::doFileOpen(const QString& file)
{
    QSettings settings;
    QString fileName = file;
    // No name means that the user is asked; an empty answer ends the call with nothing changed.
    if (fileName.isEmpty()) {
        fileName = editorPrompts().openFileName(
            this, tr("Open File"), settings.value("PythonEditorDialog/WorkDir").toString(),
            tr(pythonFilter));
        if (fileName.isEmpty())
            return;
    }

    const QFileInfo info(fileName);
    // The comparison is case-sensitive: "test.py" passes, while "test.PY" and "test.txt" are left
    // unopened without a message.
    if (info.suffix() != "py")
        return;

    // A script already open is brought to the front and not loaded again. Names are compared as
    // absolute paths, the form in which a widget gets its name below.
    for (int i = 0; i < tabWidget->count(); ++i) {
        auto* widget = qobject_cast<PythonEditorWidget*>(tabWidget->widget(i));
        if (widget && widget->fileName() == info.absoluteFilePath()) {
            tabWidget->setCurrentIndex(i);
            editorPrompts().information(this, tr("Information"), tr("Script is already opened."));
            return;
        }
    }

    // An empty current tab is reused, so the first script opened after the start replaces the
    // Untitled tab.
    if (!m_txtEditor || !m_txtEditor->toPlainText().isEmpty())
        doFileNew();

    PythonEditorWidget* widget = scriptEditorWidget();
    widget->setFileName(info.absoluteFilePath());
    // An unreadable file opens as an empty text.
    widget->editor()->setPlainText(readFileContent(info.absoluteFilePath()));

    // setRecentFiles and doCurrentPageChanged both read the name from the current widget, so they
    // have to follow setFileName.
    setRecentFiles();
    tabWidget->setTabText(tabWidget->currentIndex(), info.baseName());
    doCurrentPageChanged(tabWidget->currentIndex());

    // Opening a shipped example does not make its folder the working folder.
    if (isWorkingFolderCandidate(info.absoluteFilePath(), true))
        setWorkingFolder(info.absoluteFilePath());
}

void PythonEditorDialog::doFileOpenCopy(const QString& file)
{
    const QFileInfo info(file);
    if (info.suffix() != "py")
        return;
    if (!m_txtEditor || !m_txtEditor->toPlainText().isEmpty())
        doFileNew();
    // The widget is given no file name, so in a new tab the first save asks where to write. The
    // recent files and the working folder stay as they are.
    PythonEditorWidget* widget = scriptEditorWidget();
    widget->editor()->setPlainText(readFileContent(info.absoluteFilePath()));
    tabWidget->setTabText(tabWidget->currentIndex(), tr("%1 (copy)").arg(info.baseName()));
    doCurrentPageChanged(tabWidget->currentIndex());
}

void PythonEditorDialog::doFileOpenRecent(QAction* action)
{
    // The action's text is the full path that setRecentFiles gave it, so it serves as the file
    // name.
    const QString fileName = action->text();
    if (!QFileInfo::exists(fileName)) {
        // A script that has gone leaves the list, and the user learns why nothing opened.
        m_recentFiles.removeAll(fileName);
        setRecentFiles();
        editorPrompts().warning(this, tr("Open file"), tr("File '%1' is not found.").arg(fileName),
                                QMessageBox::Ok);
        return;
    }
    doFileOpen(fileName);
    // doFileOpen returns early for a script that is already open, before it updates the list. Its
    // tab is current by then, so this call still moves it to the front.
    setRecentFiles();
}

// Moves the current tab's file to the front of the list and then rebuilds the menu. An untitled
// tab leaves the order alone, which makes the call also fit for a plain rebuild.
void PythonEditorDialog::setRecentFiles()
{
    if (PythonEditorWidget* widget = scriptEditorWidget()) {
        if (!widget->fileName().isEmpty()) {
            const QString fileName = QFileInfo(widget->fileName()).absoluteFilePath();
            // Removing before prepending avoids duplicates: with a, b, c in the list and c
            // current, the result is c, a, b.
            m_recentFiles.removeAll(fileName);
            m_recentFiles.prepend(fileName);
            while (m_recentFiles.count() > maximumRecentFiles)
                m_recentFiles.removeLast();
        }
    }

    // clear() deletes only actions that the menu owns. These are children of the group, so the
    // loop below has to dispose of them.
    mnuRecentFiles->clear();
    // The list is rebuilt also while one of its actions is being triggered.
    for (QAction* action : actFileOpenRecentGroup->actions()) {
        actFileOpenRecentGroup->removeAction(action);
        action->deleteLater();
    }
    for (const QString& fileName : m_recentFiles) {
        auto* action = new QAction(fileName, actFileOpenRecentGroup);
        mnuRecentFiles->addAction(action);
    }
}

void PythonEditorDialog::doFileSave()
{
    PythonEditorWidget* widget = scriptEditorWidget();
    if (!widget)
        return;

    QSettings settings;
    // Only a document without a name asks for one. An empty answer leaves it modified, on which
    // confirmClose relies to ask again.
    if (widget->fileName().isEmpty()) {
        const QString fileName = editorPrompts().saveFileName(
            this, tr("Save file"), settings.value("PythonEditorDialog/WorkDir").toString(),
            tr(pythonFilter));
        if (fileName.isEmpty())
            return;
        widget->setFileName(fileName);
    }

    // The tab shows the name the user chose, before ".py" was added.
    const QString shownName = QFileInfo(widget->fileName()).baseName();
    // The suffix is added, not replaced: "notes" becomes "notes.py" and "notes.txt" becomes
    // "notes.txt.py".
    if (QFileInfo(widget->fileName()).suffix() != "py")
        widget->setFileName(widget->fileName() + ".py");
    const QString fileName = widget->fileName();

    if (saveText(fileName, widget->editor()->toPlainText())) {
        setRecentFiles();
        // Clearing the flag ends the loop in confirmClose and also fires doCurrentDocumentChanged,
        // which rewrites the tab's text. The chosen name is therefore set after it.
        widget->editor()->document()->setModified(false);
        tabWidget->setTabText(tabWidget->indexOf(widget), shownName);
        setWindowTitle(tr("Codrel - %1").arg(QFileInfo(fileName).completeBaseName()));
    } else {
        // The old file stays as it was; the tab keeps its mark, so closing still asks.
        qDebug().noquote() << QString("File '%1' cannot be saved.").arg(fileName);
        statusBar()->showMessage(tr("File '%1' cannot be saved.").arg(fileName));
    }

    if (isWorkingFolderCandidate(fileName, false))
        setWorkingFolder(fileName);
}

void PythonEditorDialog::doFileSaveAs()
{
    PythonEditorWidget* widget = scriptEditorWidget();
    if (!widget)
        return;

    QString fileName = editorPrompts().saveFileName(
        this, tr("Save file"), QSettings().value("PythonEditorDialog/WorkDir").toString(),
        tr(pythonFilter));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix() != "py")
        fileName += ".py";

    // With the name in place and its suffix complete, doFileSave writes straight away without a
    // prompt of its own.
    widget->setFileName(fileName);
    doFileSave();

    if (isWorkingFolderCandidate(fileName, false))
        setWorkingFolder(fileName);
}

void PythonEditorDialog::doFileSaveConsoleAs()
{
    QString fileName = editorPrompts().saveFileName(
        this, tr("Save file"), QSettings().value("PythonEditorDialog/WorkDir").toString(),
        tr("Html files (*.html)"));
    if (fileName.isEmpty())
        return;

    const QString suffix = QFileInfo(fileName).suffix();
    // Both usual suffixes are kept; "log.txt" becomes "log.txt.html".
    if (suffix != "html" && suffix != "htm")
        fileName += ".html";

    if (!saveText(fileName, m_consoleView->console()->document()->toHtml()))
        statusBar()->showMessage(tr("File '%1' cannot be saved.").arg(fileName));

    if (isWorkingFolderCandidate(fileName, false))
        setWorkingFolder(fileName);
}

void PythonEditorDialog::doFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setWindowTitle(tr("Print Document"));
    // Nothing is printed unless the dialog was accepted.
    if (dialog.exec() == QDialog::Accepted && m_txtEditor)
        m_txtEditor->document()->print(&printer);
}

// Tells whether a tab may go, without removing it. Discard returns true with the document still
// marked as modified, so the caller has to remove the tab next.
bool PythonEditorDialog::confirmClose(int index)
{
    // doFileSave works on the current tab, so the tab in question has to be current before Save
    // can be offered. It also shows the user which text is meant.
    tabWidget->setCurrentIndex(index);
    auto* widget = qobject_cast<PythonEditorWidget*>(tabWidget->widget(index));
    if (!widget)
        return true;

    const QString name = widget->fileName().isEmpty()
                             ? tr("Untitled")
                             : QFileInfo(widget->fileName()).completeBaseName();
    // Asks again as long as the document stays modified, so a failed save or an abandoned file
    // dialog does not lose the text. A successful save, Discard or Cancel ends the loop.
    while (widget->editor()->document()->isModified()) {
        const QMessageBox::StandardButton answer = editorPrompts().warning(
            this, tr("Application"),
            tr("File '%1' has been modified.\nDo you want to save your changes?").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (answer == QMessageBox::Save)
            doFileSave();
        else if (answer == QMessageBox::Discard)
            break;
        else
            return false;
    }
    return true;
}

void PythonEditorDialog::removeTab(int index)
{
    QWidget* page = tabWidget->widget(index);
    // The replacement is added before the last tab goes, so the tab widget does not become empty
    // and m_txtEditor moves on to a live editor.
    if (tabWidget->count() == 1)
        doFileNew();
    tabWidget->removeTab(tabWidget->indexOf(page));
    page->hide();
    // QTabWidget::removeTab leaves the page alive, and deleteLater removes it only once control is
    // back in the event loop. Until then its timer must not start another check.
    if (auto* widget = qobject_cast<PythonEditorWidget*>(page))
        widget->pyFlakesTimer()->stop();
    page->deleteLater();
    doCurrentPageChanged(tabWidget->currentIndex());
}

void PythonEditorDialog::doCloseTab(int index)
{
    if (index < 0 || index >= tabWidget->count())
        return;
    // confirmClose has made the tab current, so the current index is the one to remove.
    if (confirmClose(index))
        removeTab(tabWidget->currentIndex());
}

void PythonEditorDialog::doFileClose()
{
    doCloseTab(tabWidget->currentIndex());
}

void PythonEditorDialog::closeTabs()
{
    // Runs from the last tab to the first, so a removal does not shift the tabs still to be
    // visited: with three tabs the order is 2, 1, 0. A cancelled tab stays, and the loop goes on
    // with the others.
    for (int index = tabWidget->count() - 1; index >= 0; --index) {
        if (index >= tabWidget->count())
            continue;
        if (confirmClose(index))
            removeTab(index);
    }
}

// ------------------------------------------------------------------------------------------------
// Files from outside

QString PythonEditorDialog::argumentFile(const QString& argument) const
{
    if (argument.isEmpty())
        return QString();
    // The argument is tried as given and then beside the program: with the program in /opt/app,
    // "demo.py" becomes /opt/app/demo.py if the current folder has no such file. If neither
    // exists, the result is empty, which callers take as nothing to open.
    QString fileName = argument;
    if (!QFileInfo::exists(fileName))
        fileName = QCoreApplication::applicationDirPath() + QDir::separator() + argument;
    return QFileInfo::exists(fileName) ? QFileInfo(fileName).absoluteFilePath() : QString();
}

void PythonEditorDialog::onOtherInstanceMessage(const QString& message)
{
    // "codrel#!#a.py#!#" splits into "codrel", "a.py" and an empty part, so only a.py is opened. A
    // message without a separator opens nothing, but the window is still shown.
    const QStringList parts = message.split(messageSeparator);
    // The first part is the other start's program, the last the rest after the final separator.
    for (int i = 1; i < parts.count() - 1; ++i) {
        const QString file = argumentFile(parts.at(i));
        if (!file.isEmpty())
            doFileOpen(file);
    }
    show();
}

void PythonEditorDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything may be dragged in; dropEvent and doFileOpen decide what is opened.
    event->acceptProposedAction();
}

void PythonEditorDialog::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void PythonEditorDialog::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    // Of several dropped files only the first is taken. A URL that is not a local file gives an
    // empty name and is ignored.
    const QString fileName = urls.first().toLocalFile().trimmed();
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        doFileOpen(QFileInfo(fileName).absoluteFilePath());
        event->acceptProposedAction();
    }
}

void PythonEditorDialog::doFileItemDoubleClick(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        // Stored directly, because setWorkingFolder keeps the containing folder: for /a/b it would
        // store /a.
        QSettings().setValue("PythonEditorDialog/WorkDir", info.absoluteFilePath());
        return;
    }
    // Applies to every file double-clicked, also one that is not a script and one from the
    // examples, which doFileOpen itself would not count.
    setWorkingFolder(info.absoluteFilePath());
    if (info.suffix() == "py")
        doFileOpen(info.absoluteFilePath());
}
