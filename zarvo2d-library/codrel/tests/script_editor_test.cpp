// The script editor of the main window, offscreen: the model's script replaces the current tab's
// text, and the log reaches the console only while a script runs with "Console output" on.
#include "codrel/pythoneditor_zarvo.h"
#include "codrel/script_generator.h"
#include "pythoneditorwidget.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "script_environment.h"
#include "scripteditor.h"
#include "util/log.h"

#include <QAction>
#include <QTabWidget>

namespace
{

// Makes protected members of the dialog public, so that the tests can start and end a script run
// by hand, and reads the console text and the number of tabs.
class Editor : public PythonEditorZarvoDialog
{
public:
    using PythonEditorZarvoDialog::PythonEditorZarvoDialog;
    using PythonEditorZarvoDialog::scriptEditorWidget;
    using PythonEditorZarvoDialog::scriptFinish;
    using PythonEditorZarvoDialog::scriptPrepare;
    QString console() const { return m_consoleView->console()->toPlainText(); }
    int tabs() const { return tabWidget->count(); }
};

TEST(ScriptEditor, ModelScriptReplacesCurrentTabText)
{
    // The rectangle gives the model some edges, so that the generated script has geometry to look
    // for.
    py("zarvo2d.problem(clear = True)\nzarvo2d.field('poisson')\n"
       "zarvo2d.geometry.add_rect(0, 0, 1, 2)");
    Editor editor(ScriptEnvironment::engine(), QStringList());
    ScriptEditor* text = editor.scriptEditorWidget()->editor();
    text->setPlainText("print('old')\n");
    const int tabs = editor.tabs();

    editor.actionCreateFromModel()->trigger();
    // Both texts come from the same unchanged model, so they must match exactly. The check for the
    // edge (1, 2) to (0, 2), the top of the rectangle, rules out that they match only because both
    // are empty.
    EXPECT_EQ(text->toPlainText().toStdString(), createPythonFromModel().toStdString());
    EXPECT_TRUE(text->toPlainText().contains("geometry.add_edge(1, 2, 0, 2"));
    EXPECT_EQ(editor.tabs(), tabs);
    EXPECT_EQ(editor.actionCreateFromModel()->shortcut(), QKeySequence("Ctrl+M"));
    py("zarvo2d.problem(clear = True)");
}

TEST(ScriptEditor, LogReachesConsoleOnlyWhileScriptRunsWithConsoleOutput)
{
    Editor editor(ScriptEnvironment::engine(), QStringList());
    ASSERT_TRUE(editor.actionConsoleOutput()->isChecked()); // the default

    editor.scriptPrepare();
    // No script runs here: whatever is logged between scriptPrepare() and scriptFinish() counts as
    // logged during a run.
    Zarvo2D::log()->printError("Solver", "diverged");
    editor.scriptFinish();
    Zarvo2D::log()->printError("Solver", "after the script");
    EXPECT_TRUE(editor.console().contains("Solver: diverged"));
    EXPECT_FALSE(editor.console().contains("after the script"));

    // Set before scriptPrepare(), so the whole second run has the option off.
    editor.actionConsoleOutput()->setChecked(false);
    editor.scriptPrepare();
    Zarvo2D::log()->printMessage("Mesh", "unchecked");
    editor.scriptFinish();
    EXPECT_FALSE(editor.console().contains("unchecked"));
    // Puts the option back to the state that the first assertion of this test requires.
    editor.actionConsoleOutput()->setChecked(true);
}

} // namespace
