#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class FileBrowser;
class PythonBrowserView;
class PythonEditorWidget;
class PythonEngine;
class PythonScriptingConsoleView;
class PythonScriptingHistoryView;
class ScriptEditor;
class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;

/// The script editor window: the main window of the Python IDE and, through a subclass, the
/// script editor of the application. One tab per script (PythonEditorWidget), the console with its
/// history and the variable browser, a file browser, menus, tool bars and a status bar. It runs
/// the current script in the engine with timing messages in the console, stops it, and keeps its
/// documents: new, open, save (the file is replaced whole), close with a question before unsaved
/// changes are lost, the 15 recent files and the working folder.
///
/// Settings: "PythonEditorDialog/Geometry", "/State", "/RecentFiles", "/WorkDir" and the options
/// "PythonEditorWidget/EnablePyFlakes", "/EnablePyLint", "/PrintStacktrace", "/UseProfiler".
/// Modal questions go through editorPrompts().
class PythonEditorDialog : public QMainWindow
{
    Q_OBJECT

public:
    /// @param engine runs the scripts; not owned. @param args the program's arguments: every one
    /// after the first names a file to open (as it stands, or in the program's folder).
    PythonEditorDialog(PythonEngine* engine, QStringList args, QWidget* parent = nullptr);
    /// Writes the window geometry and state and the recent files.
    ~PythonEditorDialog() override;

    /// Shows and activates the window; the current editor takes the focus.
    void showDialog();
    /// Whether the current editor's document has unsaved changes.
    bool isScriptModified() const;
    /// The recently used script files: absolute paths, most recent first, at most 15.
    QStringList* recentFiles() { return &m_recentFiles; }

    /// Asks for every tab, from the last to the first, as closing it does; Cancel keeps that tab
    /// and goes on. At least one tab remains.
    void closeTabs();

    /// Most recent files kept.
    static constexpr int maximumRecentFiles = 15;
    /// The setting that keeps the recent files between runs.
    static constexpr const char* recentFilesKey = "PythonEditorDialog/RecentFiles";

public slots:
    void doFileNew();
    /// Opens a ".py" file (asks for one when @p file is empty) in the current tab when that is
    /// empty, else in a new tab; a file open already only becomes the current tab.
    void doFileOpen(const QString& file = QString());
    void doFileOpenRecent(QAction* action);
    /// Opens the text of a ".py" file as a new document that has no file yet (a script installed
    /// with the program): saving asks where, and running it never writes the file.
    void doFileOpenCopy(const QString& file);
    /// Saves the current tab (asks for a name when it has none; ".py" is appended when missing).
    void doFileSave();
    void doFileSaveAs();
    void doFileSaveConsoleAs();
    void doFilePrint();
    void doFileClose();
    /// Closes the tab, asking first while its document is modified.
    void doCloseTab(int index);
    /// Opens the files named in the message of a second start ("#!#" after every argument, the
    /// program first) and shows the window.
    void onOtherInstanceMessage(const QString& message);

    void doFind();
    void doFindNext(bool fromBegining = false);
    void doReplace();
    void doDataChanged();
    void doHelp();
    void doHelpKeywordList();
    void doAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// Called before and after every run of a script; nothing here.
    virtual void scriptPrepare();
    virtual void scriptFinish();

    void createActions();
    void createViews();
    void createControls();
    void createStatusBar();
    /// Moves the current tab's file to the front of the recent files and rebuilds their menu.
    void setRecentFiles();
    /// Enables or disables tool bars, editor, docks and menu bar.
    void setEnabledControls(bool enabled);
    /// The current tab; null when the current page is of another kind.
    PythonEditorWidget* scriptEditorWidget() const;

    PythonEngine* m_engine;
    QStringList m_recentFiles;
    FileBrowser* m_fileBrowser;
    ScriptEditor* m_txtEditor = nullptr;
    PythonScriptingConsoleView* m_consoleView;
    PythonScriptingHistoryView* m_historyView;
    PythonBrowserView* m_browserView;
    QDockWidget* m_fileBrowserView;
    QLabel* m_lblCurrentPosition;
    QLabel* m_lblPath;

    QMenu* mnuFile;
    QMenu* mnuRecentFiles;
    QMenu* mnuEdit;
    QMenu* mnuTools;
    QMenu* mnuOptions;
    QMenu* mnuHelp;

    QToolBar* tlbFile;
    QToolBar* tlbEdit;
    QToolBar* tlbRun;
    QToolBar* tlbTools;
    QToolBar* tlbPath;

    QAction* actFileNew;
    QAction* actFileOpen;
    QAction* actFileSave;
    QAction* actFileSaveAs;
    QAction* actFileSaveConsoleAs;
    QActionGroup* actFileOpenRecentGroup;
    QAction* actFileClose;
    QAction* actFilePrint;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actCut;
    QAction* actCopy;
    QAction* actPaste;
    QAction* actFind;
    QAction* actFindNext;
    QAction* actReplace;
    QAction* actIndentSelection;
    QAction* actUnindentSelection;
    QAction* actCommentAndUncommentSelection;
    QAction* actGotoLine;
    QAction* actRunPython;
    QAction* actStopPython;
    QAction* actReplaceTabsWithSpaces;
    QAction* actCheckPyLint;
    QAction* actOptionsEnablePyFlakes;
    QAction* actOptionsEnablePyLint;
    QAction* actOptionsPrintStacktrace;
    QAction* actOptionsEnableUseProfiler;
    QAction* actExit;
    QAction* actHelp;
    QAction* actHelpKeywordList;
    QAction* actAbout;
    QAction* actAboutQt;

    QTabWidget* tabWidget;
    QToolButton* m_btnAddTab;

private slots:
    void doRunPython();
    void doStopScript();
    void doReplaceTabsWithSpaces();
    void doPyLintPython();
    void doFileItemDoubleClick(const QString& path);
    void doPathChangeDir();
    void doCurrentDocumentChanged(bool changed);
    void doCurrentPageChanged(int index);
    void doCursorPositionChanged();
    void doOptionsEnablePyFlakes();
    void doOptionsEnablePyLint();
    void doOptionsPrintStacktrace();
    void doOptionsEnableUseProfiler();
    void doStartedScript();
    void doExecutedScript();

private:
    // Whether the close of the tab at index may go on (asks while its document is modified);
    // false when the user cancels.
    bool confirmClose(int index);
    void removeTab(int index);
    // The file named by a command-line or message argument: as it stands, else in the program's
    // folder; empty when neither exists.
    QString argumentFile(const QString& argument) const;
    void setWorkingFolder(const QString& fileName);
    void connectEditActions();

    // The editor the edit actions are connected to.
    QPointer<ScriptEditor> m_connectedEditor;
};
