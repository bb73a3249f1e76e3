// The script editor window: documents and files, recent files, the working folder, messages of a
// second start, drops, running and stopping scripts, and the options.

#include "editor_test_support.h"
#include "engine_environment.h"
#include "pythoneditordialog.h"
#include "pythoneditorwidget.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "searchwidget.h"
#include "util/util.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace
{

// The window with its protected parts in reach.
class Dialog : public PythonEditorDialog
{
public:
    // The first argument is the program's own name, so the default list opens no file and the
    // window starts with one untitled tab.
    explicit Dialog(const QStringList& args = {"codrel_ide"})
        : PythonEditorDialog(currentPythonEngine(), args)
    {
    }
    using PythonEditorDialog::actCheckPyLint;
    using PythonEditorDialog::actHelp;
    using PythonEditorDialog::actHelpKeywordList;
    using PythonEditorDialog::actOptionsEnablePyLint;
    using PythonEditorDialog::actOptionsEnableUseProfiler;
    using PythonEditorDialog::actOptionsPrintStacktrace;
    using PythonEditorDialog::actRunPython;
    using PythonEditorDialog::actStopPython;
    using PythonEditorDialog::dropEvent;
    using PythonEditorDialog::m_consoleView;
    using PythonEditorDialog::scriptEditorWidget;
    using PythonEditorDialog::tabWidget;
    using PythonEditorDialog::tlbRun;

    int tabs() const { return tabWidget->count(); }
    QString tabText() const { return tabWidget->tabText(tabWidget->currentIndex()); }
    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < tabWidget->count(); ++i)
            texts << tabWidget->tabText(i);
        return texts;
    }
    // Looks up the current tab on each call. A pointer kept from before an open, close or tab
    // switch may belong to another tab.
    ScriptEditor* editor() const { return scriptEditorWidget()->editor(); }
    QString fileName() const { return scriptEditorWidget()->fileName(); }
    QString console() const { return m_consoleView->console()->toPlainText(); }
    void run() { actRunPython->trigger(); }
    // Text typed at the cursor, as one edit.
    void type(const QString& text) { editor()->insertPlainText(text); }
};

// Holds a folder for scripts and the scripted prompts for one test. Dialogs are locals of the test
// body, so they are destroyed before the prompts are uninstalled. A question nobody queued an
// answer for fails the test, which also guards the tests that expect no question.
class EditorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Recent files, the working folder and the options are stored in the settings, so
        // leftovers from an earlier test would change what a new window shows.
        QSettings().clear();
    }

    // A script file in the test folder with the given text.
    QString script(const QString& name, const QString& text = "x = 1\n")
    {
        const QString path = folder.filePath(name);
        // Names may contain folders, such as "args/a.py", and those have to exist before the file
        // can be written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(writeStringContent(path, text));
        return path;
    }

    QTemporaryDir folder;
    PromptsScope prompts;
};

// ------------------------------------------------------------------------------------------------
// Opening

TEST_F(EditorDialogTest, OpenFillsAnEmptyTabElseOpensANewOne)
{
    Dialog dialog;
    ASSERT_EQ(dialog.tabs(), 1);
    EXPECT_EQ(dialog.tabText(), "Untitled");

    // The untitled tab is still empty, so the file is loaded into it and the count stays at one.
    dialog.doFileOpen(script("first.py", "a = 1\n"));
    EXPECT_EQ(dialog.tabs(), 1);
    EXPECT_EQ(dialog.editor()->toPlainText(), "a = 1\n");
    EXPECT_FALSE(dialog.isScriptModified());

    dialog.doFileOpen(script("b.test.py"));
    EXPECT_EQ(dialog.tabs(), 2);
    EXPECT_EQ(dialog.tabText(), "b") << "the name up to its first dot";
    // The title drops only the last suffix, giving "b.test", while the tab text stops at the first
    // dot, giving "b".
    EXPECT_EQ(dialog.windowTitle(), "Codrel - b.test");
    EXPECT_EQ(dialog.fileName(), folder.filePath("b.test.py"));
}

TEST_F(EditorDialogTest, OpenIgnoresOtherSuffixesAndSwitchesToAnOpenFile)
{
    Dialog dialog;
    const QString first = script("one.py");
    dialog.doFileOpen(first);
    dialog.doFileOpen(script("two.py"));

    // The suffix is compared with regard to case, so "upper.PY" is passed over just like a text
    // file, without a message.
    dialog.doFileOpen(script("upper.PY"));
    dialog.doFileOpen(script("notes.txt"));
    EXPECT_EQ(dialog.tabs(), 2);
    EXPECT_TRUE(prompts->asked.isEmpty());

    dialog.doFileOpen(first);
    EXPECT_EQ(dialog.tabs(), 2);
    EXPECT_EQ(dialog.fileName(), first);
    EXPECT_EQ(prompts->asked, QStringList{"Information: Script is already opened."});

    // Through the open dialog, which offers Python scripts.
    prompts->fileNames = {script("three.py")};
    dialog.doFileOpen();
    EXPECT_EQ(dialog.tabText(), "three");
    EXPECT_EQ(prompts->asked.last(), "Open File Python scripts (*.py)");
    // Cancelled: nothing happens.
    prompts->fileNames = {QString()};
    // An empty name stands for a cancelled file dialog, so the count remains at one, two and
    // three.
    dialog.doFileOpen();
    EXPECT_EQ(dialog.tabs(), 3);
}

TEST_F(EditorDialogTest, RecentFilesKeepFifteenMostRecentFirst)
{
    QStringList files;
    // One file more than the list holds, so the oldest entry has to drop out.
    for (int i = 0; i < 16; ++i)
        files << script(QString("recent%1.py").arg(i));
    {
        Dialog dialog;
        for (const QString& file : files)
            dialog.doFileOpen(file);
        // Without recent0 and reversed, the list runs from recent15 down to recent1, which makes
        // 15 entries.
        QStringList expected = files.mid(1);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(*dialog.recentFiles(), expected);

        // Reopening an entry moves it to the front without a duplicate.
        dialog.doCloseTab(dialog.tabWidget->indexOf(dialog.tabWidget->widget(3)));
        // The first file took over the untitled tab, so tab 3 holds recent3. It was closed above
        // so that this is a real opening and not a switch to an open tab.
        dialog.doFileOpen(files.at(3));
        EXPECT_EQ(dialog.recentFiles()->first(), files.at(3));
        EXPECT_EQ(dialog.recentFiles()->count(), 15);
        EXPECT_EQ(dialog.recentFiles()->count(files.at(3)), 1);
    }

    // Kept between runs; an entry whose file is gone says so, leaves the list and opens nothing.
    QFile::remove(files.at(15));
    // A second window reads the list from the settings. The removed file still counts here,
    // because an entry is dropped only when it is chosen and not found.
    Dialog dialog;
    ASSERT_EQ(dialog.recentFiles()->count(), 15);
    EXPECT_EQ(dialog.recentFiles()->first(), files.at(3));
    QMenu* recent = nullptr;
    for (QMenu* menu : dialog.findChildren<QMenu*>())
        if (menu->title() == "&Recent files")
            recent = menu;
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().count(), 15);
    EXPECT_EQ(recent->actions().first()->text(), files.at(3));

    QAction* gone = nullptr;
    for (QAction* action : recent->actions())
        if (action->text() == files.at(15))
            gone = action;
    ASSERT_NE(gone, nullptr);
    // The notice about the missing file is asked through the warning prompt, which fails the test
    // when no answer is queued.
    prompts->answers = {QMessageBox::Ok};
    gone->trigger();
    EXPECT_EQ(prompts->asked.last(), "Open file: File '" + files.at(15) + "' is not found.");
    EXPECT_EQ(dialog.tabText(), "Untitled");
    EXPECT_EQ(dialog.recentFiles()->count(), 14);
    EXPECT_EQ(dialog.recentFiles()->count(files.at(15)), 0);
    ASSERT_EQ(recent->actions().count(), 14);
    QAction* older = recent->actions().at(2);
    // The list is now recent3, recent14, recent13 and so on, so index 2 is recent13. Its name is
    // copied before the trigger, because opening the file reorders the menu and the action may not
    // outlive that.
    const QString olderFile = older->text();
    older->trigger();
    EXPECT_EQ(dialog.fileName(), olderFile);
    EXPECT_EQ(dialog.recentFiles()->first(), olderFile);
}

// ------------------------------------------------------------------------------------------------
// Saving

TEST_F(EditorDialogTest, SaveAsksForANameAndAppendsPy)
{
    struct Case {
        const char* chosen;
        const char* written;
        const char* tab;
    };
    // "notes.txt" is not taken as a finished name: ".py" is appended, and the tab text again ends
    // at the first dot.
    for (const Case& c :
         {Case{"plain", "plain.py", "plain"}, Case{"notes.txt", "notes.txt.py", "notes"},
          Case{"ready.py", "ready.py", "ready"}}) {
        Dialog dialog;
        // The letters outside ASCII make the comparison below fail if saving and reading do not
        // agree on the encoding.
        dialog.type("value = 'žluť'\n");
        EXPECT_EQ(dialog.tabText(), "* Untitled");
        prompts->fileNames = {folder.filePath(c.chosen)};
        dialog.doFileSave();

        EXPECT_EQ(readFileContent(folder.filePath(c.written)), "value = 'žluť'\n") << c.chosen;
        EXPECT_EQ(dialog.fileName(), folder.filePath(c.written));
        EXPECT_EQ(dialog.tabText(), c.tab);
        EXPECT_FALSE(dialog.isScriptModified());
        EXPECT_EQ(dialog.recentFiles()->first(), folder.filePath(c.written));
        EXPECT_EQ(QSettings().value("PythonEditorDialog/WorkDir").toString(), folder.path());
    }
    // The prompts outlive the dialogs of the loop, so the first recorded question is from the
    // first case.
    EXPECT_EQ(prompts->asked.first(), "Save file Python scripts (*.py)");
}

TEST_F(EditorDialogTest, SaveReplacesTheFileAndAFailedSaveKeepsTheMark)
{
    Dialog dialog;
    const QString path = script("kept.py", "old text that is longer than the new one\n");
    dialog.doFileOpen(path);
    dialog.editor()->selectAll();
    // Typing over the selection replaces the whole text. The new text is shorter than the old one,
    // so a file overwritten without being cut would still show the old tail.
    dialog.type("new\n");
    EXPECT_EQ(dialog.tabText(), "* kept");
    dialog.doFileSave();
    EXPECT_EQ(readFileContent(path), "new\n");
    EXPECT_EQ(dialog.tabText(), "kept");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.py"});

    // A folder that does not exist: the document stays modified, so closing still asks.
    dialog.type("more\n");
    // Saving does not create missing folders, so this path makes the save fail.
    prompts->fileNames = {folder.filePath("missing/folder/x.py")};
    dialog.doFileSaveAs();
    EXPECT_TRUE(dialog.isScriptModified());
    EXPECT_TRUE(dialog.statusBar()->currentMessage().contains("cannot be saved"));
    // The failed save under a new name leaves the file opened before as it was.
    EXPECT_EQ(readFileContent(path), "new\n");
}

TEST_F(EditorDialogTest, ConsoleOutputIsSavedAsHtml)
{
    Dialog dialog;
    dialog.m_consoleView->console()->executeLine("print('console words')", false);
    // Only "log" lacks a known suffix and becomes "log.html"; "page.htm" and "page.html" keep
    // their names.
    for (const char* name : {"log", "page.htm", "page.html"}) {
        prompts->fileNames = {folder.filePath(name)};
        dialog.doFileSaveConsoleAs();
    }
    EXPECT_TRUE(readFileContent(folder.filePath("log.html")).contains("console words"));
    EXPECT_TRUE(readFileContent(folder.filePath("page.htm")).contains("<html"));
    EXPECT_TRUE(QFile::exists(folder.filePath("page.html")));
    EXPECT_FALSE(QFile::exists(folder.filePath("page.htm.html")));
    EXPECT_EQ(prompts->asked.first(), "Save file Html files (*.html)");
}

TEST_F(EditorDialogTest, WorkingFolderSkipsTheTemporaryAndExampleFolders)
{
    Dialog dialog;
    dialog.doFileOpen(script("work/start.py"));
    const QString work = folder.filePath("work");
    EXPECT_EQ(QSettings().value("PythonEditorDialog/WorkDir").toString(), work);

    // A path with resources/examples in it counts as an example folder, so opening this file must
    // not replace the stored folder.
    dialog.doFileOpen(script("resources/examples/example.py"));
    // The current tab already has a file and would be saved without a question; a new tab makes
    // the save ask for the name queued next.
    dialog.doFileNew();
    prompts->fileNames = {tempProblemDir() + "/scratch.py"};
    dialog.doFileSave();
    EXPECT_TRUE(QFile::exists(tempProblemDir() + "/scratch.py"));
    // This file lies outside the test folder and is not removed with it.
    QFile::remove(tempProblemDir() + "/scratch.py");
    EXPECT_EQ(QSettings().value("PythonEditorDialog/WorkDir").toString(), work);
}

// ------------------------------------------------------------------------------------------------
// Closing

TEST_F(EditorDialogTest, ClosingTheOnlyTabLeavesAnUntitledOne)
{
    Dialog dialog;
    dialog.doFileOpen(script("only.py"));
    dialog.doFileClose();
    EXPECT_EQ(dialog.tabs(), 1);
    EXPECT_EQ(dialog.tabText(), "Untitled");
    EXPECT_TRUE(dialog.editor()->toPlainText().isEmpty());
    EXPECT_TRUE(prompts->asked.isEmpty());
}

TEST_F(EditorDialogTest, CloseAsksAgainWhileTheSaveIsCancelled)
{
    Dialog dialog;
    dialog.type("unsaved = 1\n");
    // The two Save answers meet two cancelled file dialogs, so the question comes back each time,
    // until Discard ends the loop: three questions and two empty names, which uses up both queues.
    prompts->answers = {QMessageBox::Save, QMessageBox::Save, QMessageBox::Discard};
    prompts->fileNames = {QString(), QString()};
    dialog.doFileClose();
    EXPECT_EQ(prompts->asked.count("Application: File 'Untitled' has been modified.\n"
                                   "Do you want to save your changes?"),
              3);
    // Closing the only tab puts a new untitled one in its place, so the count is still one and
    // nothing is modified.
    EXPECT_EQ(dialog.tabs(), 1);
    EXPECT_FALSE(dialog.isScriptModified());

    // Save answered with a name: the file is written and the tab goes.
    dialog.type("saved = 2\n");
    prompts->answers = {QMessageBox::Save};
    prompts->fileNames = {folder.filePath("closed.py")};
    dialog.doFileClose();
    EXPECT_EQ(readFileContent(folder.filePath("closed.py")), "saved = 2\n");
    EXPECT_EQ(dialog.tabText(), "Untitled");
}

TEST_F(EditorDialogTest, CloseAllWithCancelKeepsThatTabAndTheWindow)
{
    Dialog dialog;
    dialog.doFileOpen(script("a.py"));
    dialog.doFileOpen(script("b.py"));
    dialog.type("changed = True\n");
    dialog.doFileOpen(script("c.py"));
    dialog.show();

    // One answer is enough, because only b.py was changed. The other two tabs close without a
    // question, and Cancel stops the window from closing with "* b" left.
    prompts->answers = {QMessageBox::Cancel};
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.tabTexts(), QStringList{"* b"});
    EXPECT_EQ(prompts->asked.count(), 1);

    // The earlier answer was taken from the queue, so the second attempt needs its own.
    prompts->answers = {QMessageBox::Discard};
    EXPECT_TRUE(dialog.close());
}

// ------------------------------------------------------------------------------------------------
// Files from outside

TEST_F(EditorDialogTest, ArgumentsAndSecondStartsOpenExistingFiles)
{
    const QString a = script("args/a.py");
    // The second name does not exist and is skipped without a tab or a question.
    Dialog dialog({"codrel_ide", a, folder.filePath("nothing.py")});
    EXPECT_EQ(dialog.tabs(), 1);
    EXPECT_EQ(dialog.fileName(), a);

    // Relative names are taken against this instance's working folder.
    const QString b = script("args/b.py");
    const QString c = script("args/c.py");
    // The working folder belongs to the whole process, so it is put back right after the message,
    // before any check that could end the test.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(folder.filePath("args"));
    // The fields are separated by "#!#" and the first is the program, not a file. Of the rest, b
    // is absolute, c.py is found through the working folder and missing.py is skipped, so one tab
    // grows to three and c is current.
    dialog.onOtherInstanceMessage("/other/codrel_ide#!#" + b + "#!#c.py#!#missing.py#!#");
    QDir::setCurrent(saved);
    EXPECT_EQ(dialog.tabs(), 3);
    EXPECT_EQ(dialog.fileName(), c);
    EXPECT_TRUE(dialog.isVisible());

    // The program alone: nothing opens, the window shows.
    dialog.hide();
    dialog.onOtherInstanceMessage("/other/codrel_ide#!#");
    EXPECT_EQ(dialog.tabs(), 3);
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

TEST_F(EditorDialogTest, DropOpensTheFirstFileOnly)
{
    Dialog dialog;
    const QString first = script("drop1.py");
    const QString second = script("drop2.py");

    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The event starts as ignored, so an accepted result can only have been set by dropEvent.
        event.ignore();
        dialog.dropEvent(&event);
        return event.isAccepted();
    };
    EXPECT_FALSE(drop({QUrl::fromLocalFile(folder.filePath("none.py"))}));
    EXPECT_EQ(dialog.tabText(), "Untitled");
    EXPECT_TRUE(drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    // The first file fills the empty untitled tab; a second tab would mean that the other file was
    // opened too.
    EXPECT_EQ(dialog.tabs(), 1);
    EXPECT_EQ(dialog.fileName(), first);
}

// ------------------------------------------------------------------------------------------------
// Running

TEST_F(EditorDialogTest, RunShowsStartAndFinishAndTheOutput)
{
    Dialog dialog;
    dialog.type("print('hello from the tab')\nran_value = 6 * 7\n");
    // The run returns only after the script has ended, so the output and the variables can be
    // checked right away.
    dialog.run();

    const QString console = dialog.console();
    EXPECT_TRUE(QRegularExpression("Run script: Untitled\\s*\n").match(console).hasMatch())
        << console.toStdString();
    EXPECT_TRUE(console.contains("hello from the tab"));
    EXPECT_TRUE(QRegularExpression("Finish script: \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\s*\n")
                    .match(console)
                    .hasMatch())
        << console.toStdString();
    double value = 0;
    // The script runs in the process's engine, so its variables can still be read through that
    // engine after the run.
    ASSERT_TRUE(currentPythonEngine()->runExpression("ran_value", &value));
    EXPECT_EQ(value, 42.0);
    // An untitled tab is neither saved nor profiled.
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_FALSE(dialog.editor()->isProfiled());
    EXPECT_TRUE(dialog.actRunPython->isEnabled());
    EXPECT_FALSE(dialog.actStopPython->isEnabled());
}

TEST_F(EditorDialogTest, FailedRunShowsTheErrorAndGoesToItsLine)
{
    Dialog dialog;
    dialog.type("a = 1\nb = 2\nraise ValueError('broken here')\n");
    dialog.run();
    EXPECT_TRUE(dialog.console().contains("broken here"));
    EXPECT_TRUE(dialog.console().contains("Stacktrace:"));
    // Block numbers start at 0, so the error in the third line puts the cursor in block 2.
    EXPECT_EQ(dialog.editor()->textCursor().blockNumber(), 2);

    // Without the stack trace; a failing selection leaves the cursor alone.
    dialog.actOptionsPrintStacktrace->trigger();
    // The text of the first run already contains "Stacktrace:" and would spoil the check for its
    // absence.
    dialog.m_consoleView->console()->stdClear();
    QTextCursor cursor(dialog.editor()->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    dialog.editor()->setTextCursor(cursor);
    dialog.run();
    EXPECT_TRUE(dialog.console().contains("broken here"));
    EXPECT_FALSE(dialog.console().contains("Stacktrace:"));
    EXPECT_TRUE(dialog.editor()->textCursor().hasSelection());
}

TEST_F(EditorDialogTest, RunOfASelectionRunsOnlyIt)
{
    Dialog dialog;
    dialog.type("selection_part = 1\nselection_rest = 2\n");
    QTextCursor cursor(dialog.editor()->document());
    // From the start of the document, one step down selects the first line with its line break.
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    dialog.editor()->setTextCursor(cursor);
    // Gives the name a value, so the sum below can be computed even though the second line is not
    // run. The sum is 1 + 0 = 1; running the whole tab would give 1 + 2 = 3.
    ASSERT_TRUE(currentPythonEngine()->runScript("selection_rest = 0\n"));
    dialog.run();
    double value = -1;
    ASSERT_TRUE(currentPythonEngine()->runExpression("selection_part + selection_rest", &value));
    EXPECT_EQ(value, 1.0);
}

TEST_F(EditorDialogTest, RunOfASavedFileSavesItFirstAndProfilesWhenAsked)
{
    const QString path = script("profiled.py", "total = 0\n");
    Dialog dialog;
    dialog.doFileOpen(path);
    // Text is inserted at the cursor, so it is moved to the end to add the loop after the first
    // line.
    dialog.editor()->moveCursor(QTextCursor::End);
    dialog.type("for i in range(3):\n    total += i\n");
    dialog.actOptionsEnableUseProfiler->trigger();
    EXPECT_TRUE(QSettings().value("PythonEditorWidget/UseProfiler").toBool());
    dialog.editor()->moveCursor(QTextCursor::End);
    dialog.type("profiled_total = total\n");
    dialog.run();

    // The run itself wrote the file; the test has not called save.
    EXPECT_EQ(readFileContent(path), dialog.editor()->toPlainText());
    EXPECT_EQ(dialog.tabText(), "profiled");
    EXPECT_TRUE(dialog.console().contains("Run script: profiled"));
    EXPECT_TRUE(dialog.editor()->isProfiled());
    EXPECT_EQ(dialog.editor()->profilerAccumulatedLines().value(3), 3);
    EXPECT_FALSE(currentPythonEngine()->isProfiler()) << "profiling is for that run only";
    double value = 0;
    ASSERT_TRUE(currentPythonEngine()->runExpression("profiled_total", &value));
    EXPECT_EQ(value, 3.0);
}

TEST_F(EditorDialogTest, StopFromTheToolBarEndsAnEndlessLoop)
{
    Dialog dialog;
    dialog.show();
    dialog.type("while True:\n    pass\n");

    QAction* stop = nullptr;
    // The action is looked up in the tool bar by its text, so the test also fails if the button is
    // missing there.
    for (QAction* action : dialog.tlbRun->actions())
        if (action->text() == "Stop Python script")
            stop = action;
    ASSERT_NE(stop, nullptr);

    bool stopEnabled = false;
    bool runEnabled = true;
    bool menuEnabled = true;
    // Queued before the run, which does not return while the loop goes on. The callback fires only
    // because events are handled during a script, and it records the states then, since they are
    // set back once the run ends.
    QTimer::singleShot(300, &dialog, [&] {
        stopEnabled = stop->isEnabled();
        runEnabled = dialog.actRunPython->isEnabled();
        menuEnabled = dialog.menuBar()->isEnabled();
        stop->trigger();
    });
    dialog.run();

    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(runEnabled);
    EXPECT_FALSE(menuEnabled);
    const QString console = dialog.console();
    EXPECT_TRUE(console.contains("Script is being aborted.")) << console.toStdString();
    EXPECT_TRUE(console.contains("Script interrupted.")) << console.toStdString();
    EXPECT_TRUE(console.contains("Finish script: "));
    EXPECT_TRUE(dialog.actRunPython->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(dialog.menuBar()->isEnabled());

    // The engine is ready for the next run.
    double value = 0;
    // An interruption left pending by the stop would break this expression.
    EXPECT_TRUE(currentPythonEngine()->runExpression("2 + 3", &value));
    EXPECT_EQ(value, 5.0);
    dialog.hide();
}

// ------------------------------------------------------------------------------------------------
// Options, find and help

TEST_F(EditorDialogTest, PyLintOptionDisablesItsActionNowAndNextTime)
{
    {
        // The inner scope ends this window before the next one is made, so the second can know the
        // choice only from the stored settings.
        Dialog dialog;
        EXPECT_TRUE(dialog.actCheckPyLint->isEnabled());
        dialog.actOptionsEnablePyLint->trigger();
        EXPECT_FALSE(dialog.actCheckPyLint->isEnabled());
    }
    Dialog dialog;
    EXPECT_FALSE(dialog.actOptionsEnablePyLint->isChecked());
    EXPECT_FALSE(dialog.actCheckPyLint->isEnabled());
}

TEST_F(EditorDialogTest, HelpActionsAreDisabledAndInNoMenu)
{
    Dialog dialog;
    EXPECT_FALSE(dialog.actHelp->isEnabled());
    EXPECT_FALSE(dialog.actHelpKeywordList->isEnabled());
    for (QMenu* menu : dialog.findChildren<QMenu*>()) {
        EXPECT_FALSE(menu->actions().contains(dialog.actHelp)) << menu->title().toStdString();
        EXPECT_FALSE(menu->actions().contains(dialog.actHelpKeywordList));
    }
    for (QToolBar* bar : dialog.findChildren<QToolBar*>())
        EXPECT_FALSE(bar->actions().contains(dialog.actHelp));
}

TEST_F(EditorDialogTest, EditActionsFollowTheCurrentTab)
{
    Dialog dialog;
    // Two undo steps in the first tab, one in the second.
    dialog.type("first");
    // Moving the cursor keeps the two insertions from being joined into one undo step; the text is
    // then "xfirst".
    dialog.editor()->moveCursor(QTextCursor::Start);
    dialog.type("x");
    dialog.doFileNew();
    dialog.type("second");
    QAction* undo = nullptr;
    for (QAction* action : dialog.findChildren<QAction*>())
        if (action->text() == "&Undo")
            undo = action;
    ASSERT_NE(undo, nullptr);

    // Going back and forth activates both tabs again, which would show up as repeated connections
    // of the undo action.
    dialog.tabWidget->setCurrentIndex(0);
    dialog.tabWidget->setCurrentIndex(1);
    undo->trigger();
    EXPECT_EQ(dialog.editor()->toPlainText(), "");
    dialog.tabWidget->setCurrentIndex(0);
    EXPECT_EQ(dialog.editor()->toPlainText(), "xfirst");
    // Visiting a tab again does not connect it twice: one undo takes one step.
    undo->trigger();
    // With two connections the second step would be undone too and the text would be empty.
    EXPECT_EQ(dialog.editor()->toPlainText(), "first");
}

TEST_F(EditorDialogTest, FindOpensTheBarOfTheCurrentTabWithTheSelection)
{
    Dialog dialog;
    // A child widget counts as visible only when its window is shown, which the check of the
    // search bar needs.
    dialog.show();
    dialog.type("alpha beta alpha");
    QTextCursor cursor(dialog.editor()->document());
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    dialog.editor()->setTextCursor(cursor);
    dialog.doFind();
    SearchWidget* bar = dialog.scriptEditorWidget()->searchWidget();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->searchField()->text(), "alpha");
    dialog.doFindNext();
    // "alpha beta " is 11 characters long, so the second "alpha" starts at 11; the search moved on
    // from the selected first one at 0.
    EXPECT_EQ(dialog.editor()->textCursor().selectionStart(), 11);
    dialog.hide();
}

} // namespace
