// The embedded interpreter: scripts, expressions, errors, aborting, dictionaries and the clean-up
// of user modules.

#include "engine_environment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

namespace
{

// Runs scripts and expressions in the one shared interpreter and checks values, signals, stored
// errors and the state left behind. Numbers come back through runExpression(), other values as
// printed text through textOf(), and a failure is read with parseError(), which also clears it.
// The dictionary, the stored error, the working directory and the settings outlive a single test.
// Tests therefore clear an old error before relying on there being none, and put back the
// directory, dictionary or setting they changed.
PythonEngine& engine()
{
    return *currentPythonEngine();
}

// A Python expression's value as text, evaluated in the engine's dictionary.
QString textOf(const QString& expression)
{
    // The value travels through the engine's print signal, so this is a full script run with its
    // signals and module clean-up. If the expression fails, the calling test is marked as failed
    // and the text printed so far is returned.
    QSignalSpy printed(&engine(), &PythonEngine::pythonShowMessage);
    // The expression is pasted between the parentheses of print, so a list separated by commas
    // works too: "os_kept, inner_value" gives "True 2". The empty end keeps a line break out of
    // the result.
    EXPECT_TRUE(engine().runScript("print(" + expression + ", end='')"));
    QString text;
    // One print can arrive as several messages, so the pieces are joined in order.
    for (const auto& arguments : printed)
        text += arguments.at(0).toString();
    return text;
}

// ASSERT_TRUE needs a function without a return value. When it fails it leaves just this function,
// and the calling test goes on.
void writeFile(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// What parseError() reports when no error is stored. Tests compare with it to show that nothing
// was recorded or that an error was already consumed.
const QString missingError = "\n<unknown exception type>\n<unknown exception data>";

// The command is run before the expression and may define names for it: "y = 4; z = 1" followed by
// "y * 2" gives 8.
struct ExpressionCase {
    const char* expression;
    const char* command;
    double value;
};

class ExpressionValue : public ::testing::TestWithParam<ExpressionCase>
{
};

TEST_P(ExpressionValue, StoresTheNumberOfTheExpression)
{
    // None of the cases expects this start value, so a result that was never written is noticed.
    double value = -123.0;
    ASSERT_TRUE(engine().runExpression(GetParam().expression, &value, GetParam().command));
    // The comparison is exact on purpose: a tolerance would let 1e-12 pass as 0.
    EXPECT_EQ(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Expressions, ExpressionValue,
                         ::testing::Values(ExpressionCase{"2 * 3", "", 6.0},
                                           ExpressionCase{"True", "", 1.0},
                                           ExpressionCase{"7 / 2", "", 3.5},
                                           // small numbers are numbers: never rounded
                                           ExpressionCase{"1e-12", "", 1e-12},
                                           ExpressionCase{"-3e-11", "", -3e-11},
                                           ExpressionCase{"4*8.854e-12", "", 4 * 8.854e-12},
                                           ExpressionCase{"x", "x = 5", 5.0},
                                           ExpressionCase{"y * 2", "y = 4; z = 1", 8.0}));

TEST(PythonEngine, ExpressionOfAnotherTypeFailsWithoutAnError)
{
    // Drops an error that an earlier test may have left, which would otherwise turn up in the last
    // check here.
    engine().parseError();
    double value = 42.0;
    EXPECT_FALSE(engine().runExpression("'text'", &value));
    EXPECT_EQ(value, 42.0);
    EXPECT_FALSE(engine().runExpression("[1, 2]", &value));
    EXPECT_EQ(value, 42.0);
    // A value that is not a number is refused without storing an error, so false alone does not
    // mean that there is one to show.
    EXPECT_EQ(engine().parseError().error(), missingError);
}

TEST(PythonEngine, FailedExpressionKeepsItsError)
{
    double value = 42.0;
    EXPECT_FALSE(engine().runExpression("undefined_name + 1", &value));
    EXPECT_EQ(value, 42.0);
    // Reading the error clears it, so it is kept in a variable for the two checks.
    const ErrorResult error = engine().parseError();
    EXPECT_TRUE(error.error().contains("NameError")) << error.error().toStdString();
    EXPECT_TRUE(error.error().contains("undefined_name"));

    // An integer beyond a double fails too, and says why.
    EXPECT_FALSE(engine().runExpression("10 ** 400", &value));
    EXPECT_TRUE(engine().parseError().error().contains("OverflowError"));
    EXPECT_EQ(value, 42.0);
}

TEST(PythonEngine, ConsoleLinePrintsItsValueAndReportsSuccess)
{
    QSignalSpy printed(&engine(), &PythonEngine::pythonShowMessage);
    QSignalSpy executed(&engine(), &PythonEngine::executedScript);

    EXPECT_TRUE(engine().runExpressionConsole("40 + 2"));
    // More messages may follow the value, such as a line break, so just the first is compared.
    ASSERT_GE(printed.count(), 1);
    EXPECT_EQ(printed.at(0).at(0).toString(), "42");
    EXPECT_EQ(executed.count(), 1);

    EXPECT_FALSE(engine().runExpressionConsole("1 / 0"));
    // The count stays at 1: a failed console line does not emit executedScript, whereas
    // runScript() emits it even after a syntax error.
    EXPECT_EQ(executed.count(), 1);
    EXPECT_TRUE(engine().parseError().error().contains("ZeroDivisionError"));
}

TEST(PythonEngine, ScriptRunsInTheMainDictionaryAndPrintsThroughCodrel)
{
    QSignalSpy started(&engine(), &PythonEngine::startedScript);
    QSignalSpy executed(&engine(), &PythonEngine::executedScript);

    EXPECT_TRUE(engine().runScript("shared_value = 6 * 7\nprint('answer', shared_value)"));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(executed.count(), 1);
    EXPECT_FALSE(engine().isScriptRunning());

    // Scripts and expressions share a dictionary, so the name set by the script is visible here.
    double value = 0;
    ASSERT_TRUE(engine().runExpression("shared_value", &value));
    EXPECT_EQ(value, 42.0);
    EXPECT_EQ(textOf("'answer', shared_value"), "answer 42");
}

TEST(PythonEngine, TextBeyondLatin1SurvivesTheWayIntoPython)
{
    EXPECT_EQ(textOf("'Čtvrtý ü €'"), QString::fromUtf8("Čtvrtý ü €"));
    double value = 0;
    // len counts characters. The word has 6 of them but 8 bytes in UTF-8, so text taken byte by
    // byte would give 8.
    ASSERT_TRUE(engine().runExpression("len('Čtvrtý')", &value));
    EXPECT_EQ(value, 6.0);
}

TEST(PythonEngine, SyntaxErrorHasNoLine)
{
    QSignalSpy started(&engine(), &PythonEngine::startedScript);
    QSignalSpy executed(&engine(), &PythonEngine::executedScript);

    // The open parentheses make the compilation fail before a line is run. There are no calls to
    // list, hence no line and an empty traceback, yet both signals are emitted.
    EXPECT_FALSE(engine().runScript("x = (1,\nprint(", "broken.py"));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(executed.count(), 1);

    const ErrorResult error = engine().parseError();
    EXPECT_EQ(error.line(), -1);
    EXPECT_TRUE(error.traceback().isEmpty());
    EXPECT_FALSE(error.error().startsWith("Line"));
    EXPECT_TRUE(error.error().contains("SyntaxError")) << error.error().toStdString();
}

TEST(PythonEngine, TracebackListsTheCallsOutermostFirst)
{
    const QString script = "def fail():\n"
                           "    return 1 / 0\n"
                           "\n"
                           "fail()\n";
    // The file need not exist: its name serves as the label in the traceback.
    EXPECT_FALSE(engine().runScript(script, "calls.py"));

    const ErrorResult error = engine().parseError();
    EXPECT_EQ(error.line(), 4);
    EXPECT_EQ(error.traceback(), "File 'calls.py', line 4, in <module>\n"
                                 "File 'calls.py', line 2, in fail");
    EXPECT_EQ(error.error(), "Line 4: <class 'ZeroDivisionError'>\ndivision by zero");

    // The error is consumed.
    const ErrorResult again = engine().parseError();
    EXPECT_EQ(again.error(), missingError);
    EXPECT_EQ(again.line(), -1);
    EXPECT_TRUE(again.traceback().isEmpty());
}

TEST(PythonEngine, SuccessfulRunLeavesTheStoredErrorAlone)
{
    EXPECT_FALSE(engine().runScript("raise ValueError('kept')"));
    // A good run does not clear the error of the run before it, so parseError() can still be
    // called later.
    EXPECT_TRUE(engine().runScript("pass"));
    EXPECT_TRUE(engine().parseError().error().endsWith("\nkept"));
}

TEST(PythonEngine, ScriptOfAnExistingFileWorksInItsFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The working directory belongs to the whole process and is put back at the end of the test.
    const QString before = textOf("__import__('os').getcwd()");

    // Neither an empty nor a missing file name moves the working directory.
    EXPECT_TRUE(engine().runScript("pass", ""));
    EXPECT_TRUE(engine().runScript("pass", folder.path() + "/missing.py"));
    EXPECT_EQ(textOf("__import__('os').getcwd()"), before);

    // A folder name with quotes and a backslash reaches chdir unchanged.
    const QString awkward = folder.path() + "/it's \"odd\" \\ here";
    ASSERT_TRUE(QDir().mkpath(awkward));
    const QString fileName = awkward + "/script.py";
    writeFile(fileName, "pass\n");
    EXPECT_TRUE(engine().runScript("pass", fileName));
    // getcwd returns the path with symbolic links resolved, and the temporary folder may lie
    // behind one.
    EXPECT_EQ(textOf("__import__('os').getcwd()"), QDir(awkward).canonicalPath());

    // Besides helping later tests, this leaves the temporary folder before it is deleted.
    EXPECT_TRUE(engine().runScript("import os; os.chdir(" + QString("'%1'").arg(before) + ")"));
}

TEST(PythonEngine, UserModulesAreReadAgainAtEveryRunUnlessTheSettingSaysNo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString module = folder.path() + "/codrel_user_module.py";
    // The search path survives from run to run, so the folder is added just once. The module is
    // imported under two names to test the clean-up of an alias as well. Copying the value to seen
    // keeps it readable after the module is gone.
    const QString script = "import sys\n"
                           "if " +
                           QString("'%1'").arg(folder.path()) +
                           " not in sys.path:\n"
                           "    sys.path.insert(0, '" +
                           folder.path() +
                           "')\n"
                           "import codrel_user_module\n"
                           "import codrel_user_module as alias_module\n"
                           "seen = codrel_user_module.value\n";
    double value = 0;

    writeFile(module, "value = 1\n");
    ASSERT_TRUE(engine().runScript(script));
    ASSERT_TRUE(engine().runExpression("seen", &value));
    EXPECT_EQ(value, 1.0);

    writeFile(module, "value = 2\n");
    // The import reads the file again only because the module was unloaded. Python would otherwise
    // hand out the loaded one, and seen would stay 1.
    ASSERT_TRUE(engine().runScript(script));
    ASSERT_TRUE(engine().runExpression("seen", &value));
    EXPECT_EQ(value, 2.0);

    // With the setting off the module stays loaded, so the import does not look at the changed
    // file and seen remains 2 although the file says 3.
    QSettings().setValue("PythonEngine/UserModuleDeleter", false);
    writeFile(module, "value = 3\n");
    ASSERT_TRUE(engine().runScript(script));
    ASSERT_TRUE(engine().runExpression("seen", &value));
    EXPECT_EQ(value, 2.0);
    // Removing the key brings back the default, under which modules are unloaded, for the tests
    // that follow.
    QSettings().remove("PythonEngine/UserModuleDeleter");

    // With the deleter on again, the alias goes but the module of that name was already gone.
    // sys and codrel themselves are never unloaded.
    engine().deleteUserModules();
    EXPECT_EQ(textOf("'alias_module' in globals(), 'codrel_user_module' in sys.modules, "
                     "'sys' in globals(), 'codrel' in globals()"),
              "False False True True");
}

TEST(PythonEngine, PackagesAreReadAgainWithTheirSubmodules)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("codrel_user_package"));
    writeFile(folder.path() + "/codrel_user_package/__init__.py", "from . import part\n");
    writeFile(folder.path() + "/codrel_user_package/part.py", "value = 1\n");
    // The script takes its folder out of the search path again, so a second run can insert it
    // without leaving a duplicate.
    const QString script = "import sys\n"
                           "sys.path.insert(0, '" +
                           folder.path() +
                           "')\n"
                           "import codrel_user_package.part\n"
                           "seen = codrel_user_package.part.value\n"
                           "sys.path.remove('" +
                           folder.path() + "')\n";
    double value = 0;
    ASSERT_TRUE(engine().runScript(script));
    // The next run reads the package anew, and its submodule with it.
    writeFile(folder.path() + "/codrel_user_package/part.py", "value = 2\n");
    // Unloading the package alone would not be enough: the submodule has its own entry in
    // sys.modules and would keep the value 1.
    ASSERT_TRUE(engine().runScript(script)) << engine().parseError().error().toStdString();
    ASSERT_TRUE(engine().runExpression("seen", &value));
    EXPECT_EQ(value, 2.0);
}

TEST(PythonEngine, ScriptRunWithinAScriptKeepsTheOuterScriptsModules)
{
    // The outer script's print runs an inner script, as meshing from a script runs the start-up
    // script. The inner run must leave the outer script's imports and its running state alone.
    bool innerRan = false;
    bool runningAfterInner = false;
    const QMetaObject::Connection connection =
        QObject::connect(&engine(), &PythonEngine::pythonShowMessage, [&]() {
            // The print sends more than one message and the inner run may send its own. The flag
            // is set before the inner run starts, so that run happens once and cannot start itself
            // again.
            if (innerRan)
                return;
            innerRan = true;
            EXPECT_TRUE(engine().runScript("inner_value = 2"));
            // Recorded while the outer script is still inside its print, so the flag must still be
            // set after the inner run has ended.
            runningAfterInner = engine().isScriptRunning();
        });
    // os is imported before the print and used after it. If the inner run cleaned up the modules,
    // os.getcwd() would fail with a NameError.
    const bool ran = engine().runScript("import os\n"
                                        "print('outer')\n"
                                        "os_kept = 'os' in globals()\n"
                                        "folder = os.getcwd()\n");
    // Done before the prints of textOf() below, which would otherwise reach the lambda too.
    QObject::disconnect(connection);
    ASSERT_TRUE(ran) << engine().parseError().error().toStdString();
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(runningAfterInner);
    EXPECT_FALSE(engine().isScriptRunning());
    EXPECT_EQ(textOf("os_kept, inner_value"), "True 2");
}

TEST(PythonEngine, AbortInterruptsTheRunningScript)
{
    // runScript() blocks this thread, so the abort has to come from another one. The pause gives
    // the endless loop time to start.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine().abortScript();
    });
    const bool finished = engine().runScript("while True:\n    pass\n");
    // A thread that is still joinable when it is destroyed ends the whole program, so the join
    // comes before the checks.
    stopper.join();

    EXPECT_FALSE(finished);
    const ErrorResult error = engine().parseError();
    EXPECT_TRUE(error.error().endsWith("SystemError'>\nScript interrupted."))
        << error.error().toStdString();

    // An interruption does not leak into the evaluation after it.
    EXPECT_TRUE(engine().runScript("pass"));
}

TEST(PythonEngine, AbortWhileIdleInterruptsTheNextEvaluation)
{
    // The request waits for the next evaluation, ends it and is used up by it, which is why the
    // last run succeeds.
    engine().abortScript();
    EXPECT_FALSE(engine().runScript("total = 0\nfor i in range(1000):\n    total += i\n"));
    EXPECT_TRUE(engine().parseError().error().endsWith("Script interrupted."));
    EXPECT_TRUE(engine().runScript("pass"));
}

TEST(PythonEngine, LocalDictionaryIsolatesScripts)
{
    ASSERT_TRUE(engine().runScript("global_only = 1"));

    engine().useLocalDict();
    EXPECT_TRUE(engine().runScript("local_only = 2\nimport codrel\ncodrel.clear()"));
    double value = 0;
    // The name is still there after codrel.clear(), so that call does not empty the dictionary.
    EXPECT_TRUE(engine().runExpression("local_only", &value));
    EXPECT_EQ(value, 2.0);
    EXPECT_FALSE(engine().runExpression("global_only", &value));
    // Consumes the NameError of global_only, so that the next error read is the one of local_only.
    engine().parseError();

    // Going back also matters for later tests, which expect the shared dictionary.
    engine().useGlobalDict();
    EXPECT_FALSE(engine().runExpression("local_only", &value));
    EXPECT_TRUE(engine().parseError().error().contains("NameError"));
    EXPECT_TRUE(engine().runExpression("global_only", &value));
    EXPECT_EQ(value, 1.0);
}

// Expressions from other threads take their turn at the interpreter.
TEST(PythonEngine, ExpressionsFromManyThreads)
{
    constexpr int threadCount = 8;
    constexpr int perThread = 50;
    std::vector<std::thread> threads;
    // The vector has its full size before the threads start and each thread changes just its own
    // element, so no lock is needed.
    std::vector<int> correct(threadCount, 0);
    for (int t = 0; t < threadCount; t++) {
        // The number is captured by value because the loop variable moves on while the thread
        // runs.
        threads.emplace_back([t, &correct] {
            for (int i = 0; i < perThread; i++) {
                double value = 0;
                // The results differ between threads: thread 3 at step 7 expects 3007. A value
                // mixed up with another thread's is therefore not counted.
                if (engine().runExpression(QString("%1 * 1000 + %2").arg(t).arg(i), &value) &&
                    value == t * 1000 + i)
                    correct[t]++;
            }
        });
    }
    // The threads hold a reference to the counters, which may be read only after the last of them
    // has ended.
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; t++)
        EXPECT_EQ(correct[t], perThread) << "thread " << t;
}

TEST(PythonEngine, SilentModeIsOnlyKept)
{
    EXPECT_FALSE(silentMode());
    setSilentMode(true);
    EXPECT_TRUE(silentMode());
    EXPECT_TRUE(engine().runScript("pass"));
    // The mode is not tied to this test, so it is switched off again for the following ones.
    setSilentMode(false);
    EXPECT_FALSE(silentMode());
}

} // namespace
