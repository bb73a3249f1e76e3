// The built-in module codrel as scripts see it: its signals, file names, version and dialogs.

#include "codrelfunctions.h"
#include "engine_environment.h"
#include "util/util.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTimer>
#include <cstdio>
#include <iostream>

namespace
{

// Dereferences the current engine, so one must exist before a test runs. The tests share its
// interpreter, and names set by one script can still be there in the next.
PythonEngine& engine()
{
    return *currentPythonEngine();
}

// The value of a Python expression as text (str() of it), captured from the script's output.
QString textOf(const QString& expression)
{
    // The spy must be connected before the script runs, since it records only signals raised
    // afterwards.
    QSignalSpy printed(&engine(), &PythonEngine::pythonShowMessage);
    // The expression is pasted into print(), and the empty end keeps a newline out of the result.
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failing script is
    // reported and the text printed so far is returned.
    EXPECT_TRUE(engine().runScript("import codrel\nprint(" + expression + ", end='')"))
        << engine().parseError().error().toStdString();
    QString text;
    // One print may arrive as several signals, so the pieces are joined in order.
    for (const auto& arguments : printed)
        text += arguments.at(0).toString();
    return text;
}

TEST(Codrel, DisplayFunctionsRaiseTheEngineSignals)
{
    QSignalSpy message(&engine(), &PythonEngine::pythonShowMessage);
    QSignalSpy html(&engine(), &PythonEngine::pythonShowHtml);
    QSignalSpy image(&engine(), &PythonEngine::pythonShowImage);
    QSignalSpy clear(&engine(), &PythonEngine::pythonClear);

    // The doubled backslashes leave the escapes to Python: the bytes C3 BC are the UTF-8 form of
    // "ü", which the second html signal must carry decoded.
    ASSERT_TRUE(engine().runScript("import codrel\n"
                                   "codrel.__stdout__('<b>plain</b>')\n"
                                   "codrel.html('<i>rich</i>')\n"
                                   "codrel.image('only.png')\n"
                                   "codrel.image('sized.png', 40, 30)\n"
                                   "codrel.html(b'bytes \\xc3\\xbc')\n"
                                   "codrel.clear()\n"));
    // The counts are asserted because the at() calls below need those entries to exist.
    ASSERT_EQ(message.count(), 1);
    EXPECT_EQ(message.at(0).at(0).toString(), "<b>plain</b>");
    ASSERT_EQ(html.count(), 2);
    EXPECT_EQ(html.at(0).at(0).toString(), "<i>rich</i>");
    EXPECT_EQ(html.at(1).at(0).toString(), QString::fromUtf8("bytes ü"));
    ASSERT_EQ(image.count(), 2);
    // Sizes left out of the call arrive as 0, 0.
    EXPECT_EQ(image.at(0), (QList<QVariant>{"only.png", 0, 0}));
    EXPECT_EQ(image.at(1), (QList<QVariant>{"sized.png", 40, 30}));
    EXPECT_EQ(clear.count(), 1);
}

TEST(Codrel, WrongArgumentsRaiseTypeErrorBeforeAnythingIsShown)
{
    QSignalSpy image(&engine(), &PythonEngine::pythonShowImage);
    QSignalSpy html(&engine(), &PythonEngine::pythonShowHtml);
    // Wrong types, missing arguments and surplus ones. Each call gets its own script, because the
    // first TypeError would end a shared one.
    for (const char* call : {"codrel.image(1)", "codrel.image('a.png', 'wide')", "codrel.html()",
                             "codrel.html('a', 'b')", "codrel.clear(1)", "codrel.datadir(3)",
                             "codrel.message()", "codrel.version(1)"}) {
        EXPECT_FALSE(engine().runScript(QString("import codrel\n") + call)) << call;
        EXPECT_TRUE(engine().parseError().error().contains("TypeError")) << call;
    }
    EXPECT_EQ(image.count(), 0);
    EXPECT_EQ(html.count(), 0);
}

TEST(Codrel, TempnameGivesNewNamesInTheTemporaryFolder)
{
    const QString folder = tempProblemDir() + "/temp";
    const QString first = textOf("codrel.tempname()");
    const QString second = textOf("codrel.tempname()");
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(second).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Only the folder is created; the name is handed out without a file behind it.
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(first.contains('{') || first.contains('}'));
    EXPECT_FALSE(QFileInfo(first).fileName().contains('.'));

    EXPECT_TRUE(textOf("codrel.tempname('png')").endsWith(".png"));
    // An extension of nothing but spaces counts as none, so no dot is added.
    EXPECT_FALSE(QFileInfo(textOf("codrel.tempname('   ')")).fileName().contains('.'));
    // The extension goes in untrimmed once it has something in it.
    EXPECT_TRUE(textOf("codrel.tempname(' z2d')").endsWith(". z2d"));
}

TEST(Codrel, DatadirAndVersion)
{
    // Without an argument the path ends in a slash, so a script can append a file name directly.
    EXPECT_EQ(textOf("codrel.datadir()"), datadir() + "/");
    EXPECT_EQ(textOf("codrel.datadir('resources')"), datadir() + "/resources");
    // The keyword name "str" is part of the interface that scripts may use.
    EXPECT_EQ(textOf("codrel.datadir(str='resources')"), datadir() + "/resources");
    EXPECT_EQ(textOf("codrel.version()"), "3.1.0.20261217");
    // textOf() turns any value into text, so the Python type needs its own check.
    EXPECT_EQ(textOf("type(codrel.version()).__name__"), "str");
}

TEST(Codrel, ModuleHoldsBothHalves)
{
    // The filter drops underscore names except __stdout__, and the comparison is exact: a public
    // name added to the module must be added here too, in sorted order.
    EXPECT_EQ(
        textOf("sorted(n for n in dir(codrel) if not n.startswith('_') or n == '__stdout__')"),
        "['__stdout__', 'clear', 'datadir', 'html', 'image', 'input', 'message', 'quit', "
        "'tempname', 'version']");
    EXPECT_EQ(textOf("codrel.tempname.__doc__"), "tempname(extension = \"\")");
    EXPECT_EQ(textOf("codrel.__builtins__ is __import__('builtins')"), "True");
}

// Answers the next modal dialog: types the text and accepts, or cancels when text is null.
void answerDialog(const QString& text)
{
    // Call this before the script that opens the dialog. That script blocks until the dialog
    // closes, so the answer has to come from the dialog's own event loop, where the timer fires.
    // The text is captured by value because this function has returned by then.
    QTimer::singleShot(0, [text] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            EXPECT_EQ(input->windowTitle(), "Script input");
            EXPECT_EQ(input->labelText(), "Your name");
            // Null and empty differ here: QString() cancels, while an empty but non-null text
            // would be typed and accepted.
            if (text.isNull()) {
                input->reject();
            } else {
                input->setTextValue(text);
                input->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            EXPECT_EQ(box->windowTitle(), "Script message");
            EXPECT_EQ(box->text(), QString::fromUtf8("Hotovo ü"));
            box->accept();
        } else {
            ADD_FAILURE() << "no modal dialog";
        }
    });
}

TEST(Codrel, InputAndMessageAskTheUser)
{
    // The tests run on the offscreen platform, which counts as no display.
    setCodrelDialogs(true);
    answerDialog(QString::fromUtf8("Jiří"));
    EXPECT_EQ(textOf("codrel.input('Your name')"), QString::fromUtf8("Jiří"));

    answerDialog(QString());
    // A cancelled input gives an empty string; repr() makes it visible and tells it from None.
    EXPECT_EQ(textOf("repr(codrel.input('Your name'))"), "''");

    // The message box branch ignores the text and accepts in either case.
    answerDialog(QString());
    EXPECT_EQ(textOf("codrel.message('Hotovo ü')"), "None");
    // Drops the override, so that the offscreen platform counts as no display again for the test
    // below.
    setCodrelDialogs(std::nullopt);
}

// A batch run without a display: message prints and returns, input reads standard input and
// raises when it has ended, where a dialog would wait for ever.
TEST(Codrel, WithoutADisplayMessageAndInputUseTheStandardStreams)
{
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    QTemporaryFile answers;
    ASSERT_TRUE(answers.open());
    // A single line: the first input() takes it and the second meets the end of the file.
    answers.write("Jiří\n");
    // Closing writes the data out before freopen() reads the file by name; the file itself stays
    // until the object is destroyed.
    answers.close();
    ASSERT_NE(std::freopen(answers.fileName().toLocal8Bit().constData(), "r", stdin), nullptr);

    testing::internal::CaptureStdout();
    EXPECT_EQ(textOf("codrel.message('Hotovo ü')"), "None");
    EXPECT_EQ(textOf("codrel.input('Your name: ')"), QString::fromUtf8("Jiří"));
    EXPECT_FALSE(engine().runScript("import codrel\ncodrel.input('Again: ')"));
    // The message ends in a newline and the prompts do not, so both prompts stand on one line. The
    // second prompt appears even though its input() then raises.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hotovo ü\nYour name: Again: ");
    const std::string error = engine().parseError().error().toStdString();
    EXPECT_NE(error.find("codrel.input() has no display to ask in"), std::string::npos) << error;
    std::cin.clear();
    // The temporary file goes away with this test, so standard input is moved off it.
    std::freopen("/dev/null", "r", stdin);
}

// googletest runs suites whose name ends in "DeathTest" before the others. In the threadsafe style
// the child process starts the test binary anew and runs only this test up to the statement.
TEST(CodrelDeathTest, QuitEndsTheProcessWithCodeZero)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The line after quit() must not be reached: exit code 0 shows that the process ended inside
    // quit() and not through SystemExit(3).
    EXPECT_EXIT(engine().runScript("import codrel\ncodrel.quit()\nraise SystemExit(3)"),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
