// The module zarvo2d as scripts see it: what importing creates, the checking helpers, the
// parameter dictionaries, argument conversions and failure mapping; the options; and the
// application's engine around it (start-up script, material values, test scenarios).
#include "script_environment.h"
#include "util/conf.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QVector>
#include <omp.h>

namespace
{

// The tests drive the zarvo2d module through py, which runs statements, and pyValue, which
// evaluates an expression. Both answer with text, either the result or the exception's type and
// message, so one string comparison covers success and refusal. The later tests call the C++
// engine directly and then use pyValue to see what it left behind, because both sides work on the
// same Python globals. The configuration and the problem's start-up script outlast a single call,
// so the Options and StartupScript fixtures put back what their tests change.
TEST(ScriptModule, ImportCreatesTheNamesInOrder)
{
    const char* const order[] = {"__Problem__",
                                 "__Field__",
                                 "__Geometry__",
                                 "__ViewConfig__",
                                 "__ViewMeshAndPost__",
                                 "__ViewMesh__",
                                 "__ViewPost__",
                                 "__ViewPost2D__",
                                 "__ViewPost3D__",
                                 "__ViewParticleTracing__",
                                 "__View__",
                                 "__ParticleTracing__",
                                 "__Options__",
                                 "__Parameters__",
                                 "value_in_range",
                                 "value_in_list",
                                 "positive_value",
                                 "__problem__",
                                 "problem",
                                 "__fields__",
                                 "field",
                                 "__remove_field__",
                                 "geometry",
                                 "view",
                                 "particle_tracing",
                                 "open_file",
                                 "save_file",
                                 "get_script_from_model",
                                 "app_time",
                                 "memory_usage",
                                 "options"};
    // The list is spelled as Python prints a list of strings, with single quotes and a comma and
    // space, so that the same text serves as the filter and as the expected answer.
    std::string list;
    for (const char* name : order)
        list += std::string(list.empty() ? "" : ", ") + "'" + name + "'";
    // A module's dictionary keeps insertion order, so the filtered names come out in the order of
    // their creation. A missing or moved name fails the test, while further names in the module
    // are ignored.
    EXPECT_EQ(pyValue("[n for n in zarvo2d.__dict__ if n in (" + list + ")]"), "[" + list + "]");
    EXPECT_EQ(pyValue("type(zarvo2d.options).__name__, type(zarvo2d.__problem__).__name__"),
              "('__Options__', '__Problem__')");
    // The comparison is by identity: problem() without arguments must hand out the existing
    // object, not another one that looks the same.
    EXPECT_EQ(pyValue("zarvo2d.problem() is zarvo2d.__problem__"), "True");
}

TEST(ScriptModule, CheckingHelpers)
{
    // Both ends of a range belong to it, and zero passes positive_value. The bounds are printed as
    // they were passed, 0 - 5 for integers but 0.0 - 1.0 for floats. Python shows a KeyError's
    // message in its quoted form, hence the extra double quotes in the last case.
    const std::pair<const char*, const char*> cases[] = {
        {"zarvo2d.value_in_range(5, 0, 5, 'k')", "None"},
        {"zarvo2d.value_in_range(0, 0, 5, 'k')", "None"},
        {"zarvo2d.value_in_range(6, 0, 5, 'k')",
         "IndexError: Value of 'k' is out of range (0 - 5)"},
        {"zarvo2d.value_in_range(-0.5, 0.0, 1.0, 'beta')",
         "IndexError: Value of 'beta' is out of range (0.0 - 1.0)"},
        {"zarvo2d.positive_value(0, 'k')", "None"},
        {"zarvo2d.positive_value(-1, 'k')", "IndexError: Value of k must be positive."},
        {"zarvo2d.value_in_list('b', ['a', 'b'], 'k')", "None"},
        {"zarvo2d.value_in_list('c', ['a', 'b'], 'k')",
         "KeyError: \"Key 'c' is invalid. Valid keys: ['a', 'b']\""},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(pyValue(expression), expected) << expression;
}

TEST(ScriptModule, ParametersRefreshOnReadAndSendEveryItemOnWrite)
{
    // The getter returns a copy, so the store changes only through the setter or by direct
    // assignment. The setter records what it receives before it checks it, so sent also shows the
    // refused attempts.
    py("store = {'a': 1, 'b': 2}\n"
       "sent = []\n"
       "def setter(values):\n"
       "    sent.append(values)\n"
       "    if values['a'] < 0:\n"
       "        raise IndexError('refused')\n"
       "    store.update(values)\n"
       "p = zarvo2d.__Parameters__(lambda: dict(store), setter)\n");

    EXPECT_EQ(py("p['c'] = 3"), "KeyError: \"Invalid key. Valid keys: ['a', 'b']\"");
    // An unknown key is refused before the setter is called, so nothing has been recorded yet.
    EXPECT_EQ(pyValue("sent"), "[]");

    EXPECT_EQ(py("p['a'] = 5"), "None");
    // Assigning one item sends the whole set: 'b' goes along with its current 2. The setter
    // receives a plain dict, not the parameter dictionary itself.
    EXPECT_EQ(pyValue("sent[-1], type(sent[-1]).__name__"), "({'a': 5, 'b': 2}, 'dict')");

    // A refused value leaves the dictionary as it was, and the next value goes in.
    EXPECT_EQ(py("p['a'] = -1"), "IndexError: refused");
    // Reading through dict's own method goes past the refresh on read, which would fetch 5 from
    // the store and hide a -1 left behind in p.
    EXPECT_EQ(pyValue("dict.__getitem__(p, 'a')"), "5");
    // If the refused -1 were still in p, it would be sent along with the new 'b' and the setter
    // would refuse this assignment too.
    EXPECT_EQ(py("p['b'] = 3"), "None");
    EXPECT_EQ(pyValue("sent[-1], store"), "({'a': 5, 'b': 3}, {'a': 5, 'b': 3})");

    // A change behind its back shows on the next read.
    py("store['b'] = 7");
    EXPECT_EQ(pyValue("p['b'], p.get_parameters() is p, p.get is not dict.get"), "(7, True, True)");
}

TEST(ScriptModule, NativeFailuresBecomeTheirPythonExceptions)
{
    // Several of these types derive from others in the table: out_of_range from logic_error,
    // overflow_error from runtime_error. The derived type has to be recognised before its base, or
    // its case would end as a RuntimeError.
    const std::pair<const char*, const char*> cases[] = {
        {"bad_alloc", "MemoryError"},
        {"bad_cast", "TypeError"},
        {"domain_error", "ValueError: native domain_error"},
        {"invalid_argument", "ValueError: native invalid_argument"},
        {"ios_base_failure", "OSError"},
        {"out_of_range", "IndexError: native out_of_range"},
        {"overflow_error", "OverflowError: native overflow_error"},
        {"range_error", "ArithmeticError: native range_error"},
        {"underflow_error", "ArithmeticError: native underflow_error"},
        {"logic_error", "RuntimeError: native logic_error"},
        {"runtime_error", "RuntimeError: native runtime_error"},
        {"other", "RuntimeError: Unknown exception"},
    };
    for (const auto& [kind, expected] : cases) {
        // Only as many characters as the expected text has are compared: for OSError the first 7,
        // so that whatever message follows is accepted.
        const std::string answer =
            pyValue(std::string("zarvo2d.__native_exception__('") + kind + "')");
        // The text of the library's own exceptions (bad_alloc, ios_base::failure) is theirs.
        EXPECT_EQ(answer.substr(0, std::string(expected).size()), expected) << kind;
    }
}

// Arguments are taken as they stand: a float where an integer is needed is refused rather than
// cut toward zero, a text where a flag is needed is refused rather than read by its truth, a
// number beyond 32 bits overflows; each refusal names the argument.
TEST(ScriptModule, ArgumentConversions)
{
    py("zarvo2d.options.cache_size = 10");
    // The cases run in order on the same options, so the 49 accepted in the second must survive
    // the refusals after it. True is the integer 1 in Python: it passes the conversion and fails
    // the range 2 - 50. 2**31 is one more than the largest 32-bit integer, and 1 is accepted as a
    // flag and reads back as True.
    const std::pair<std::string, std::string> cases[] = {
        {"zarvo2d.options.cache_size = 2.7",
         "TypeError: cache_size must be an integer, not 2.7 (float)"},
        {"zarvo2d.options.cache_size = 49", "49"},
        {"zarvo2d.options.cache_size = True", "IndexError: Cache size is out of range (2 - 50)."},
        {"zarvo2d.options.cache_size = '3'",
         "TypeError: cache_size must be an integer, not '3' (str)"},
        {"zarvo2d.options.cache_size = 2**31",
         "OverflowError: cache_size is too large: 2147483648 (it must lie between -2147483648 "
         "and 2147483647)"},
        {"zarvo2d.options.save_matrix_and_rhs = 'no'",
         "TypeError: save_matrix_and_rhs must be True or False, not 'no' (str)"},
        {"zarvo2d.options.save_matrix_and_rhs = []",
         "TypeError: save_matrix_and_rhs must be True or False, not [] (list)"},
        {"zarvo2d.options.save_matrix_and_rhs = 1", "True"},
        {"zarvo2d.options.dump_format = 4",
         "TypeError: dump_format must be a text (str), not 4 (int)"},
    };
    for (const auto& [statement, expected] : cases) {
        const std::string property = statement.substr(0, statement.find(" ="));
        std::string answer = py(statement);
        // An accepted assignment answers None, which says nothing about the stored value, so the
        // property is read back. A refusal is compared as it is.
        if (answer == "None")
            answer = pyValue(property);
        EXPECT_EQ(answer, expected) << statement;
    }
    EXPECT_EQ(pyValue("zarvo2d.options.cache_size"), "49") << "refused values change nothing";
    // The accepted 1 left the flag on, and this test has no fixture that would switch it off for
    // the tests after it.
    py("zarvo2d.options.save_matrix_and_rhs = False");
}

TEST(ScriptModule, PropertiesRefuseDeletion)
{
    EXPECT_EQ(py("del zarvo2d.options.cache_size"), "NotImplementedError: __del__");
    EXPECT_EQ(py("del zarvo2d.problem().frequency"), "NotImplementedError: __del__");
}

// A script keeps the event loop, and so the monitor's timer, from ticking: the queries take a
// sample of their own, so that a script sees its time and memory.
TEST(ScriptModule, MemoryMonitorSamplesForTheScript)
{
    // The checks run inside the script, so a failed one comes back as AssertionError text instead
    // of None. The application time is asked for after the samples were taken and so cannot lie
    // before the last of them.
    EXPECT_EQ(py("times, usage = zarvo2d.memory_usage()\n"
                 "assert len(times) == len(usage) >= 1, (times, usage)\n"
                 "assert usage[-1] > 0 and times == sorted(times)\n"
                 "assert zarvo2d.app_time() >= times[-1]"),
              "None");
}

TEST(ScriptModule, FieldCacheFunctionsTakeOnePositionalArgument)
{
    // rfind with position 0 can only match at the start, so this tests for a prefix and leaves the
    // wording after the exception's type open.
    EXPECT_EQ(py("zarvo2d.field(field_id='poisson')").rfind("TypeError", 0), 0u);
    EXPECT_EQ(py("zarvo2d.field()").rfind("TypeError", 0), 0u);
    // Removing a field that is not in the cache is no error, so a caller need not check first.
    EXPECT_EQ(pyValue("zarvo2d.__remove_field__('not cached')"), "None");
}

// ------------------------------------------------------------------------------------------------

class Options : public ::testing::Test
{
protected:
    // This runs after a failed assertion as well, so neither a cache size at the edge of its range
    // nor a format without a key reaches the next test.
    void TearDown() override
    {
        py("zarvo2d.options.cache_size = 10\nzarvo2d.options.dump_format = 'matlab_mat'");
    }
};

TEST_F(Options, RangesAndKeys)
{
    // The upper limit depends on the machine, so the accepted value and the message are built at
    // run time. With 8 threads, 8 is accepted and 8 + 1, which Python adds up, is refused.
    const std::string maximum = std::to_string(omp_get_max_threads());
    const std::string threadRange =
        "IndexError: Number of threads is out of range (1 - " + maximum + ").";
    const std::string cacheRange = "IndexError: Cache size is out of range (2 - 50).";
    const std::string keys =
        "ValueError: Invalid argument. Valid keys: plain_ascii, matrix_market, matlab_mat";
    // Each range is tried at its ends and just outside: for the cache 2 and 50 pass, 1 and 51 do
    // not. The format keys are case-sensitive.
    const std::pair<std::string, std::string> cases[] = {
        {"number_of_threads = 0", threadRange},
        {"number_of_threads = " + maximum, maximum},
        {"number_of_threads = " + maximum + " + 1", threadRange},
        {"number_of_threads = 1.9",
         "TypeError: number_of_threads must be an integer, not 1.9 (float)"},
        {"cache_size = 2", "2"},
        {"cache_size = 50", "50"},
        {"cache_size = 1", cacheRange},
        {"cache_size = 51", cacheRange},
        {"cache_size = -3", cacheRange},
        {"dump_format = 'matrix_market'", "'matrix_market'"},
        {"dump_format = 'MATRIX_MARKET'", keys},
        {"dump_format = 'plain_ascii'", "'plain_ascii'"},
    };
    for (const auto& [statement, expected] : cases) {
        std::string answer = py("zarvo2d.options." + statement);
        if (answer == "None")
            answer = pyValue("zarvo2d.options." + statement.substr(0, statement.find(" =")));
        EXPECT_EQ(answer, expected) << statement;
    }
}

TEST_F(Options, EveryInstanceShowsTheOneConfiguration)
{
    // The constructor accepts arguments that have no effect on the options. The new instance holds
    // no values of its own, so its 17 shows in zarvo2d.options and in the C++ configuration.
    py("other = zarvo2d.__Options__(1, key = 2)\nother.cache_size = 17");
    EXPECT_EQ(pyValue("zarvo2d.options.cache_size"), "17");
    EXPECT_EQ(Zarvo2D::configComputer()->value(Config::Config_CacheSize).toInt(), 17);

    // A format without a key reads as an empty text.
    Zarvo2D::configComputer()->setValue(Config::Config_LinearSystemFormat, 2);
    EXPECT_EQ(pyValue("zarvo2d.options.dump_format"), "''");
}

// ------------------------------------------------------------------------------------------------

class StartupScript : public ::testing::Test
{
protected:
    // The script is kept in the problem's settings, not in the fixture; left there, it would run
    // ahead of the engine's evaluations in later tests.
    void TearDown() override { setStartup(""); }
    void setStartup(const QString& script)
    {
        Zarvo2D::problem()->setting()->setValue(ProblemSetting::Problem_StartupScript, script);
    }
    PythonEngineZarvo* engine = ScriptEnvironment::engine();
};

TEST_F(StartupScript, DefinitionsReachEveryScriptAndExpression)
{
    setStartup("startup_value = 21");
    // The value is set to 0 after the start-up script is installed, so a 42 can only come from a
    // start-up run just before the script: 2 * 21. Without that run the result would be 0.
    py("startup_value = 0");
    ASSERT_TRUE(engine->runScript("doubled = 2 * startup_value"));
    EXPECT_EQ(pyValue("doubled"), "42");

    double value = 0.0;
    // The previous run left 21 behind, which would give 22 even if expressions skipped the
    // start-up script, so the value is reset once more.
    py("startup_value = 0");
    ASSERT_TRUE(engine->runExpression("startup_value + 1", &value));
    EXPECT_EQ(value, 22.0);
}

TEST_F(StartupScript, BlankOrFailingScriptsLeaveTheRunAlone)
{
    for (const char* blank : {"", " \n\t "}) {
        setStartup(blank);
        EXPECT_TRUE(engine->runScript("blank_ran = 1")) << blank;
    }
    setStartup("raise ValueError('start-up')");
    // The start-up error neither stops the script nor turns its answer into a failure. Reading the
    // variable back proves that the body really ran.
    EXPECT_TRUE(engine->runScript("after_failure = 1"));
    EXPECT_EQ(pyValue("after_failure"), "1");
}

// The start-up script prints; the console's slot evaluates an expression in turn, which must not
// run the start-up script again (nor wait for itself).
TEST_F(StartupScript, RunsOncePerEvaluationWhenItCallsBackIntoTheEngine)
{
    setStartup("startup_runs += 1\nprint('from the start-up script')");
    py("startup_runs = 0");
    int nested = 0;
    // The slot runs while the start-up script is still printing, so its expression is evaluated
    // inside an evaluation that has not finished.
    auto connection = QObject::connect(engine, &PythonEngine::pythonShowMessage, [&] {
        nested++;
        engine->runExpression("nested_value = 1");
    });

    ASSERT_TRUE(engine->runScript("pass"));
    // One runScript gives one start-up run, although the slot evaluated an expression meanwhile.
    // Reading through pyValue does not run the start-up script, or the count would already be
    // higher here.
    EXPECT_EQ(pyValue("startup_runs"), "1");
    ASSERT_TRUE(engine->runExpression("two = 1 + 1"));
    EXPECT_EQ(pyValue("startup_runs, nested_value"), "(2, 1)");
    // There is at least one message for each of the two evaluations. This is a lower bound because
    // print may write its text and the line end separately.
    EXPECT_GE(nested, 2);
    QObject::disconnect(connection);
}

TEST_F(StartupScript, AbortWithoutASolveInterruptsTheScript)
{
    // The request comes before anything runs and has to stay pending until the next script. If it
    // were lost, the endless loop below would hang the test instead of failing it.
    engine->abortScript();
    EXPECT_FALSE(engine->runScript("while True: pass"));
    EXPECT_TRUE(engine->parseError().error().contains("Script interrupted."));
}

// ------------------------------------------------------------------------------------------------

TEST(MaterialValues, PointsAndTheirValues)
{
    PythonEngineZarvo* engine = ScriptEnvironment::engine();
    // The function returns its argument, so the values show exactly which points it was called
    // with.
    const QString identity = "def zarvo2d_material(t):\n    return t\n";

    QVector<double> keys, values;
    engine->materialValues(identity, 0.0, 1.0, &keys, &values, 5);
    // Five points divide the interval into four steps of 0.25. The keys keep the plain ends 0 and
    // 1, while the function receives 1e-10 for the first; the shift at the upper end is lost in
    // six digits and reads as 1.
    EXPECT_EQ(keys, QVector<double>({0.0, 0.25, 0.5, 0.75, 1.0}));
    // The values show the points as written: the ends moved inwards, six significant digits.
    EXPECT_EQ(values, QVector<double>({1e-10, 0.25, 0.5, 0.75, 1.0}));
    // The function is removed after the evaluation, so one material's definition cannot be picked
    // up by the next.
    EXPECT_EQ(pyValue("'zarvo2d_material' in globals()"), "False");

    keys = {7.0};
    values = {7.0};
    engine->materialValues("", 0.0, 1.0, &keys, &values, 5);
    EXPECT_EQ(keys.size() + values.size(), 2) << "an empty function leaves both untouched";

    // A single point leaves no step to divide the interval by. The result is empty and the 7.0
    // from before is cleared, unlike with the empty function.
    engine->materialValues(identity, 0.0, 1.0, &keys, &values, 1);
    EXPECT_TRUE(keys.isEmpty() && values.isEmpty());

    // The points are 0, 0.5 and 1, and only the last exceeds 0.6 and returns a text. That value
    // alone becomes -1; the others are kept.
    engine->materialValues("def zarvo2d_material(t):\n    return 'x' if t > 0.6 else t\n", 0.0, 1.0,
                           &keys, &values, 3);
    EXPECT_EQ(values, QVector<double>({1e-10, 0.5, -1.0})) << "a non-number reads as -1";

    // Both start empty, so anything found in them afterwards would have come from the function
    // that raises.
    keys.clear();
    values.clear();
    engine->materialValues("def zarvo2d_material(t):\n    return 1 / 0\n", 0.0, 1.0, &keys, &values,
                           4);
    EXPECT_TRUE(keys.isEmpty() && values.isEmpty());
}

TEST(TestSuiteScenarios, ListsTheScenariosOfTheShippedSuite)
{
    // The comparison is exact in names and order, so a scenario added to the suite has to be added
    // here too.
    EXPECT_EQ(ScriptEnvironment::engine()->testSuiteScenarios(),
              QStringList({"test_fast", "test_scripting"}));
}

} // namespace
