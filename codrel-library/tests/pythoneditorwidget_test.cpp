// One editor tab: its file name, the PyFlakes marks and the PyLint results (the real program,
// stand-ins that print fixed reports, a missing program and one that hangs).

#include "editor_test_support.h"
#include "engine_environment.h"
#include "pythoneditorwidget.h"
#include "util/util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// Drives an editor widget through its PyFlakes and PyLint checks and looks at what they leave
// behind: marks on the editor for the first, a tree of grouped results for the second. The engine
// is shared by the tests, so one that replaces a Python function in it has to put the function
// back. For PyLint, a test writes a shell script, names it as the program, runs the analysis and
// reads the tree through group(). The program and its timeout are static settings of the widget
// class, which the fixture restores after a test.
PythonEngine& engine()
{
    return *currentPythonEngine();
}

// A stand-in for PyLint: a shell script with the given body.
QString writeProgram(const QTemporaryDir& folder, const QString& body)
{
    // The name is fixed, so a second call with the same folder replaces the first script. The file
    // goes away with the folder, which has to outlive the analysis.
    const QString path = folder.filePath("fake-pylint");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    // The file must be closed before it is run: Linux refuses to execute a file that is still open
    // for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The children of a top-level item of the result tree, as "text @ line".
QStringList group(const QTreeWidget* tree, const QString& title)
{
    // A title that is not in the tree gives an empty list, the same as a group without children.
    QStringList entries;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree->topLevelItem(i);
        if (top->text(0) != title)
            continue;
        for (int k = 0; k < top->childCount(); ++k)
            entries << top->child(k)->text(0) + " @ " +
                           top->child(k)->data(0, Qt::UserRole).toString();
    }
    return entries;
}

// GoogleTest builds a new fixture object for each test, so marks, text and results start empty,
// while the engine keeps its state.
class EditorWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override { widget.resize(500, 400); }
    void TearDown() override
    {
        PythonEditorWidget::setPyLintProgram("pylint");
        PythonEditorWidget::setPyLintTimeout(60000);
    }

    PythonEditorWidget widget{&engine()};
};

TEST_F(EditorWidgetTest, FileNameIsKeptAbsolute)
{
    widget.setFileName("script.py");
    EXPECT_EQ(widget.fileName(), QDir::current().absoluteFilePath("script.py"));
    // An empty name stays empty instead of becoming a path in the current folder.
    widget.setFileName("");
    EXPECT_TRUE(widget.fileName().isEmpty());
}

TEST_F(EditorWidgetTest, PyFlakesMarksTheLinesOfAVisibleTab)
{
    widget.editor()->setPlainText("import os\nprint(undefined_name)\n");

    // A hidden tab does not check.
    widget.pyFlakesAnalyse();
    EXPECT_TRUE(widget.editor()->errorMarks().isEmpty());

    widget.show();
    widget.pyFlakesAnalyse();
    const QMap<int, QString> marks = widget.editor()->errorMarks();
    // The keys are line numbers counted from 1. This must hold before the two messages are looked
    // up.
    ASSERT_EQ(marks.keys(), (QList<int>{1, 2}));
    EXPECT_TRUE(marks.value(1).contains("'os' imported but unused"));
    EXPECT_TRUE(marks.value(2).contains("undefined name 'undefined_name'"));
    EXPECT_FALSE(QFile::exists(tempProblemFileName() + ".pyflakes_str.py"));

    // The timer drives the check every four seconds.
    EXPECT_EQ(widget.pyFlakesTimer()->interval(), 4000);
    EXPECT_TRUE(widget.pyFlakesTimer()->isActive());
}

TEST_F(EditorWidgetTest, PyFlakesMessageParsing)
{
    // The real check is kept under a second name in the engine's dictionary, because later tests
    // use the same engine.
    ASSERT_TRUE(
        engine().runScript("saved_check = python_engine_pyflakes_check\n"
                           "def python_engine_pyflakes_check(name):\n"
                           "    return ['f.py:5: first', 'f.py:3: three', 'f.py:5: second', '',\n"
                           "            'f.py:7:4: column form', 'no colon']\n"));
    widget.show();
    widget.pyFlakesAnalyse();
    EXPECT_EQ(widget.editor()->errorMarks(), (QMap<int, QString>{{3, " three"}, {5, " second"}}));
    ASSERT_TRUE(
        engine().runScript("python_engine_pyflakes_check = saved_check\ndel saved_check\n"));
}

TEST_F(EditorWidgetTest, NoPyFlakesCheckWhileAScriptRuns)
{
    widget.show();
    widget.editor()->setPlainText("import os\n");
    widget.editor()->setErrorMarks({{9, "kept"}});

    // The check asked for in the middle of a run leaves the marks of the last check.
    QMap<int, QString> duringRun;
    // The signal is emitted from inside runScript(), so the lambda asks for the check while the
    // script counts as running.
    const auto connection = QObject::connect(&engine(), &PythonEngine::startedScript, [&] {
        widget.pyFlakesAnalyse();
        duringRun = widget.editor()->errorMarks();
    });
    ASSERT_TRUE(engine().runScript("x = 1\n"));
    // The lambda holds references to local variables and must not be called after they are gone.
    QObject::disconnect(connection);
    EXPECT_EQ(duringRun, (QMap<int, QString>{{9, "kept"}}));
}

TEST_F(EditorWidgetTest, PyLintResultsByKind)
{
    QTemporaryDir folder;
    const QString arguments = folder.filePath("arguments");
    PythonEditorWidget::setPyLintProgram(writeProgram(
        folder, "for a in \"$@\"; do echo \"$a\" >> '" + arguments +
                    "'; done\n"
                    "echo '************* Module temp.pylint'\n"
                    "echo 'C0114:1,0:Missing module docstring (missing-module-docstring)'\n"
                    "echo 'W0611:2,0:Unused import os (unused-import)'\n"
                    "echo 'E0602:3,4:Undefined variable y (undefined-variable)'\n"
                    "echo 'W0105:4,0:String statement: has no effect'\n"
                    "echo 'R0903:5,0:Too few public methods'\n"
                    "echo 'F0001:6,0:fatal'\n"
                    "echo 'e0000:7,0:lower case'\n"
                    "exit 20"));
    widget.editor()->setPlainText("x = 1\nimport os\nprint(y)\n");
    widget.pyLintAnalyse();

    const QTreeWidget* tree = widget.resultTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(group(tree, "Convention"),
              QStringList{"1,0: Missing module docstring (missing-module-docstring) @ 1"});
    EXPECT_EQ(group(tree, "Warning"), QStringList{"2,0: Unused import os (unused-import) @ 2"});
    // Any other id of a kind letter C, W or E: an error (here F and R are not listed at all).
    EXPECT_EQ(group(tree, "Error"),
              QStringList{"3,4: Undefined variable y (undefined-variable) @ 3"});
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());

    // A fixed argument list with the message template, the text in a file of its own.
    const QStringList passed =
        QString::fromUtf8(readFileContentByteArray(arguments)).split("\n", Qt::SkipEmptyParts);
    ASSERT_FALSE(passed.isEmpty());
    EXPECT_TRUE(passed.contains("--msg-template={msg_id}:{line},{column}:{msg}"));
    // Unlike the PyFlakes file, this one is still there after the analysis and can be read back.
    EXPECT_EQ(passed.last(), tempProblemFileName() + ".pylint.py");
    EXPECT_EQ(readFileContent(passed.last()), "x = 1\nimport os\nprint(y)\n");

    // A double click on a result goes to its line as an error, on a group to the start.
    QTreeWidgetItem* error = tree->topLevelItem(2)->child(0);
    emit widget.resultTree()->itemDoubleClicked(error, 0);
    EXPECT_EQ(widget.editor()->textCursor().blockNumber(), 2);
    emit widget.resultTree()->itemDoubleClicked(tree->topLevelItem(1), 0);
    EXPECT_EQ(widget.editor()->textCursor().position(), 0);
}

TEST_F(EditorWidgetTest, MissingOrHangingPyLintIsAMessage)
{
    struct Case {
        const char* name;
        QString program;
        const char* message;
    };
    QTemporaryDir folder;
    // With exec the shell becomes the sleep itself, so stopping the started process leaves no
    // child behind that holds its output open.
    const QString hanging = writeProgram(folder, "exec sleep 30");
    for (const Case& c :
         {Case{"missing", folder.filePath("no-such-pylint"), "Could not start PyLint: "},
          Case{"hanging", hanging, "PyLint did not finish within"}}) {
        PythonEditorWidget::setPyLintProgram(c.program);
        // The wait of 500 ms is far below the 30 seconds of the sleep. The limit of 10 seconds
        // lies between them and shows that the wait was cut short.
        PythonEditorWidget::setPyLintTimeout(500);
        QElapsedTimer timer;
        timer.start();
        widget.pyLintAnalyse();
        EXPECT_LT(timer.elapsed(), 10000) << c.name;
        // Both cases use the same widget, so a single item also shows that the second message
        // replaced the first.
        ASSERT_EQ(widget.resultTree()->topLevelItemCount(), 1) << c.name;
        EXPECT_TRUE(widget.resultTree()->topLevelItem(0)->text(0).startsWith(c.message))
            << widget.resultTree()->topLevelItem(0)->text(0).toStdString();
    }
}

TEST_F(EditorWidgetTest, RealPyLintReportsInTheExpectedForm)
{
    if (QStandardPaths::findExecutable("pylint").isEmpty())
        GTEST_SKIP() << "pylint is not installed";
    widget.editor()->setPlainText("import os\n\nprint(undefined_value)\n");
    widget.pyLintAnalyse();
    const QStringList warnings = group(widget.resultTree(), "Warning");
    const QStringList errors = group(widget.resultTree(), "Error");
    // Searching the joined text lets the installed PyLint report more than the expected line.
    EXPECT_TRUE(warnings.join("|").contains("1,0: Unused import os @ 1"))
        << warnings.join("|").toStdString();
    EXPECT_TRUE(errors.join("|").contains("@ 3")) << errors.join("|").toStdString();
}

} // namespace
