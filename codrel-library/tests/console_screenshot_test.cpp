// The console, its history, the variable browser and highlighted source in a real window, saved
// as a picture in the build folder. Runs only on the xcb platform (under Xvfb); elsewhere the test
// is skipped.

#include "engine_environment.h"
#include "pythonbrowserview.h"
#include "pythonhighlighter.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "pythonscriptinghistoryview.h"
#include "screenshot_support.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace
{

// Puts an editor in the centre and three docks around it, all driven by one console, so the
// commands run below fill the history and the variable browser as well. Widgets are children of
// the window on the stack and go away with it.
TEST(ConsoleScreenshot, ConsoleHistoryBrowserAndEditor)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    PythonEngine* engine = currentPythonEngine();

    QMainWindow window;
    auto* editor = new QPlainTextEdit(&window);
    editor->setFont(QFont("Courier New", 9));
    // The highlighter belongs to the document and is attached before the text is set. The sample
    // holds cases that are easy to colour wrongly: a docstring over two lines, a "#" inside a
    // string, and exponent and hexadecimal numbers.
    new PythonHighlighter(editor->document());
    editor->setPlainText("import codrel\n"
                         "# Field of a coil\n"
                         "def field(r, z = 0.5e-3):\n"
                         "    \"\"\"Magnetic flux density\n"
                         "    of a loop, in tesla.\"\"\"\n"
                         "    if r > 0 and not False:\n"
                         "        return 4e-7 * 3.14159 / (2 * r) + 0x1F\n"
                         "    print('no field # here')\n"
                         "widget = QWidget(None)\n");
    window.setCentralWidget(editor);

    auto* consoleView = new PythonScriptingConsoleView(engine, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, consoleView);
    auto* history = new PythonScriptingHistoryView(consoleView->console(), &window);
    window.addDockWidget(Qt::RightDockWidgetArea, history);
    auto* browser = new PythonBrowserView(engine, consoleView->console(), &window);
    window.addDockWidget(Qt::RightDockWidgetArea, browser);

    PythonScriptingConsole* console = consoleView->console();
    console->executeLine("1 + 1", false);
    console->executeLine("turns = [10, 20, 30]", false);
    console->executeLine("for t in turns: print('turns %d' % t)", false);
    console->executeLine("current = 2.5", false);
    console->executeLine("import json as js", false);
    // The name is not defined, so this command raises a NameError and the picture shows error
    // output next to normal output.
    console->executeLine("undefined_value * 2", false);
    // Inserted but not executed, so these letters stay on the prompt as unfinished input.
    console->insertPlainText("cur");

    QTemporaryDir folder;
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(folder.filePath("plot.png")));
    // The image is named below without its folder, so the folder is handed over here, before
    // stdImage.
    console->connectStdOut(folder.path());
    console->stdImage("plot.png", 60, 0);
    console->stdHtml("<b>bold html</b> output");
    console->disconnectStdOut();
    console->appendCommandPrompt();
    // Expanding comes after the commands, when the entries exist; the group "Other", which holds
    // the module js, starts collapsed.
    browser->tree()->expandAll();

    window.resize(1100, 800);
    saveScreenshot(window, "codrel_console_window.png");
}

} // namespace
