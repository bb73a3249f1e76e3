// The script editor window in a real window, saved as a picture in the build folder: a
// highlighted script with line numbers and a check mark, the console after a run and the variable
// browser. Runs only on the xcb platform (under Xvfb); elsewhere the test is skipped.

#include "engine_environment.h"
#include "pythonbrowserview.h"
#include "pythoneditordialog.h"
#include "pythoneditorwidget.h"
#include "screenshot_support.h"
#include "scripteditor.h"
#include "util/util.h"

#include <QAction>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace
{

class Window : public PythonEditorDialog
{
public:
    Window() : PythonEditorDialog(currentPythonEngine(), {"codrel_ide"}) {}
    using PythonEditorDialog::actRunPython;
    using PythonEditorDialog::m_browserView;
    using PythonEditorDialog::scriptEditorWidget;
};

TEST(EditorScreenshot, ScriptConsoleAndVariables)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    QSettings().clear();
    // A run moves the process into the script's folder; the picture goes to the build folder.
    const QString picture = QDir::current().absoluteFilePath("codrel_editor_window.png");

    QTemporaryDir folder;
    const QString path = folder.filePath("coil.py");
    ASSERT_TRUE(writeStringContent(
        path, "import math\n"
              "# Field on the axis of a circular loop\n"
              "def flux_density(current, radius, z=0.0):\n"
              "    \"\"\"Flux density in tesla.\"\"\"\n"
              "    mu0 = 4e-7 * math.pi\n"
              "    return mu0 * current * radius**2 / (2 * (radius**2 + z**2)**1.5)\n"
              "\n"
              "turns = [10, 20, 30]\n"
              "for n in turns:\n"
              "    print('%d turns: %.3e T' % (n, n * flux_density(2.5, 0.1)))\n"
              "label = 'coil'\n"
              "center = flux_density(2.5, 0.1)\n"));

    Window window;
    window.doFileOpen(path);
    window.resize(1200, 800);
    window.show();
    window.actRunPython->trigger();
    // A check message marks line 11 in the margin.
    window.scriptEditorWidget()->editor()->setErrorMarks({{11, "example message"}});
    window.scriptEditorWidget()->editor()->gotoLine(6);
    window.m_browserView->tree()->scrollToTop();

    saveScreenshot(window, picture);
}

} // namespace
