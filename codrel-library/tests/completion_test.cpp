// Completion, the static check and the variable list of the engine, and the completer's entries.

#include "engine_environment.h"
#include "pythoncompleter.h"
#include "pythoncompleterdelegate.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringListModel>
#include <QTemporaryDir>

namespace
{

// The engine must already be running. What one test defines or replaces in it stays for the later
// ones, which is why some tests below restore things by hand.
PythonEngine& engine()
{
    return *currentPythonEngine();
}

// A snapshot keyed by name; call it again after a script has changed the variables.
QMap<QString, PythonVariable> variablesByName()
{
    QMap<QString, PythonVariable> map;
    for (const PythonVariable& variable : engine().variableList())
        map.insert(variable.name, variable);
    return map;
}

TEST(Completion, CommandResultSkipsDunderEntriesAndIsCleanedUp)
{
    // The command leaves its answer in result_jedi_codrel, and the engine reads it from there. Of
    // the three items, '__private' is dropped, the string is kept, and the number 3 becomes an
    // empty string rather than ending the list.
    const QStringList list = engine().codeCompletion(
        "result_jedi_codrel = ['__private', 'plain (global, variable)', 3]");
    EXPECT_EQ(list, (QStringList{"plain (global, variable)", ""}));
    EXPECT_FALSE(variablesByName().contains("result_jedi_codrel"));

    // Failures give an empty list and leave no error behind.
    EXPECT_TRUE(engine().codeCompletion("raise RuntimeError('no')").isEmpty());
    // "pass" succeeds but sets no result, so this also shows that the first call's list is not
    // handed out again.
    EXPECT_TRUE(engine().codeCompletion("pass").isEmpty());
    double value = 0;
    // An error left over from the failed command would surface in this evaluation.
    EXPECT_TRUE(engine().runExpression("1 + 1", &value));
}

TEST(Completion, ScriptTextReachesTheSupportFunctionUnchanged)
{
    // Stands in for the support function under the same name and with the same four parameters,
    // and keeps what it received in a global for the comparison below.
    ASSERT_TRUE(
        engine().runScript("def python_engine_get_completion_script(code, row, column, filename):\n"
                           "    global received\n"
                           "    received = (code, row, column, filename)\n"
                           "    return ['echo']\n"));

    // Triple quotes, a single quote, a backslash, both kinds of line end, a tab and a control
    // character: each could end or alter a Python literal if the text were put into a command
    // without escaping.
    const QString code = "s = \"\"\"a\\b\nc'd\"\"\"\r\n\tx\x01";
    // The file does not exist, and the function must then receive an empty file name, as the
    // comparison below expects.
    EXPECT_EQ(engine().codeCompletionScript(code, 3, 7, "/no/such/file.py"), QStringList{"echo"});
    // The literal is unescaped twice, first by C++ and then by Python: four backslashes here
    // become two in the script and one in the value. Comparing inside Python avoids a conversion
    // back that could hide a difference.
    ASSERT_TRUE(engine().runScript("ok = received == (" +
                                   QString("'s = \"\"\"a\\\\b\\nc\\'d\"\"\"\\r\\n\\tx\\x01'") +
                                   ", 3, 7, '')"));
    double value = 0;
    ASSERT_TRUE(engine().runExpression("ok", &value));
    // The expression's result is delivered as a double, so True reads as 1.0.
    EXPECT_EQ(value, 1.0);

    // The support text's own function is back at the next start; here it is restored by hand.
    ASSERT_TRUE(engine().runScript(
        "exec(open(codrel.datadir('resources/python/functions_codrel.py')).read())\n"
        "del received, ok\n"));
}

TEST(Completion, InterpreterCompletionKnowsTheSessionsNames)
{
    ASSERT_TRUE(engine().runScript("completion_sample_value = 1\n"));
    const QStringList list = engine().codeCompletionInterpreter("completion_sample_v");
    // Entries have the form "name (scope, type)". Other names may match the prefix too, so only
    // the presence of this one is checked.
    EXPECT_TRUE(list.contains("completion_sample_value (global, variable)"))
        << list.join("|").toStdString();
}

TEST(PyFlakes, ReportsFindingsOfAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fileName = folder.path() + "/checked.py";
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import os\nprint(undefined_thing)\n");
    // The checker opens the file by name, so the text must be on disk first.
    file.close();

    const QStringList findings = engine().codePyFlakes(fileName);
    ASSERT_EQ(findings.size(), 2) << findings.join("|").toStdString();
    // A finding starts with the bare file name, without the folder, and a line number counted from
    // 1.
    EXPECT_TRUE(findings[0].startsWith("checked.py:1: ")) << findings[0].toStdString();
    EXPECT_TRUE(findings[1].startsWith("checked.py:2: ")) << findings[1].toStdString();
    EXPECT_TRUE(findings[0].contains("'os' imported but unused"));
    EXPECT_TRUE(findings[1].contains("undefined name 'undefined_thing'"));
    EXPECT_FALSE(variablesByName().contains("result_pyflakes_codrel"));
}

TEST(PyFlakes, FailingCheckLeavesNoErrorForTheNextEvaluation)
{
    // The real checker is kept under a second name so that it can be put back at the end; without
    // that, later checks in this interpreter would fail.
    ASSERT_TRUE(engine().runScript("saved_check = python_engine_pyflakes_check\n"
                                   "def python_engine_pyflakes_check(name):\n"
                                   "    raise ValueError('broken checker')\n"));
    // The path need not exist, since the replacement raises before it opens anything.
    EXPECT_TRUE(engine().codePyFlakes("/tmp/whatever.py").isEmpty());
    double value = 0;
    EXPECT_TRUE(engine().runExpression("2 + 2", &value));
    EXPECT_EQ(value, 4.0);
    ASSERT_TRUE(
        engine().runScript("python_engine_pyflakes_check = saved_check\ndel saved_check\n"));
}

TEST(Variables, TypesAndDisplayValues)
{
    // One variable for each kind of display value, then three that must stay out of the list: two
    // with reserved names and one bound to a built-in function.
    ASSERT_TRUE(engine().runScript("v_list = [1, 2, 3]\n"
                                   "v_dict = {'a': 1}\n"
                                   "v_bool = False\n"
                                   "v_int = 12\n"
                                   "v_float = 2.5\n"
                                   "v_str = 'žluť'\n"
                                   "import os.path as v_alias\n"
                                   "def v_function():\n"
                                   "    pass\n"
                                   "test = 1\n"
                                   "StdoutCatcher = 2\n"
                                   "v_builtin = len\n"));
    const QMap<QString, PythonVariable> variables = variablesByName();

    struct Expected {
        const char* name;
        const char* type;
        QVariant value;
    };
    // Containers show their item count, with "items" even for one; a bool shows as text, while
    // numbers keep a numeric value. A module shows its real name and not the alias: os.path is
    // posixpath on POSIX systems. A function has no value, hence the invalid QVariant.
    const Expected expected[] = {{"v_list", "list", QString("3 items")},
                                 {"v_dict", "dict", QString("1 items")},
                                 {"v_bool", "bool", QString("False")},
                                 {"v_int", "int", qlonglong(12)},
                                 {"v_float", "float", 2.5},
                                 {"v_str", "str", QString::fromUtf8("žluť")},
                                 {"v_alias", "module", QString("posixpath")},
                                 {"v_function", "function", QVariant()}};
    for (const Expected& e : expected) {
        // Stops at a missing name, which would otherwise be compared as a default-constructed
        // entry.
        ASSERT_TRUE(variables.contains(e.name)) << e.name;
        EXPECT_EQ(variables[e.name].type, e.type) << e.name;
        EXPECT_EQ(variables[e.name].value, e.value) << e.name;
    }

    // Hidden names and built-in functions never appear, user variables of those names neither.
    for (const char* hidden : {"test", "StdoutCatcher", "__builtins__", "python_engine_stdout",
                               "python_engine_pyflakes_check", "v_builtin"})
        EXPECT_FALSE(variables.contains(hidden)) << hidden;

    // The decision rests on the type's name alone, so numpy need not be imported. Data types pass;
    // modules and functions do not.
    EXPECT_TRUE(isVariableType("numpy.ndarray"));
    EXPECT_TRUE(isVariableType("dict"));
    EXPECT_FALSE(isVariableType("module"));
    EXPECT_FALSE(isVariableType("function"));
}

// An entry as completion delivers it, the colour expected for its square, and whether its text is
// drawn in the function colour instead of the palette's text colour.
struct MarkerCase {
    const char* entry;
    QColor marker;
    bool function;
};

// The fixture is empty; it only gives the tests their parameter.
class CompleterEntry : public ::testing::TestWithParam<MarkerCase>
{
};

// The painted marker square and text colour of each kind of entry.
TEST_P(CompleterEntry, IsPaintedInItsColours)
{
    QStringListModel model(QStringList{GetParam().entry});
    PythonCompleterDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 30);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    // Fixes the text colour, so the check below does not depend on the desktop's palette.
    option.palette.setColor(QPalette::Text, Qt::black);

    QImage image(300, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block, because painting must have ended before the pixels
        // are read.
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0));
    }
    // The square spans (7, 7) to (7 + 30 - 15); its middle has the marker colour.
    EXPECT_EQ(QColor(image.pixel(14, 14)), GetParam().marker);
    // With a row height of 30 the square covers 7 to 21 in both directions, as 7 + 30 - 15 = 22 is
    // the first pixel past it. The points lie just left of, above and below it.
    for (const QPoint outside : {QPoint(6, 14), QPoint(14, 6), QPoint(14, 22)})
        EXPECT_EQ(QColor(image.pixel(outside)), QColor(Qt::white)) << "square is 15 px wide";

    bool functionColour = false;
    bool textColour = false;
    // Smoothed glyph edges have mixed colours, so a single pixel in the exact colour is enough.
    // Starting at 20 still touches the square's last columns, which does no harm: no marker is
    // black or (66, 0, 0).
    for (int x = 20; x < 300; x++)
        for (int y = 0; y < 30; y++) {
            const QColor c(image.pixel(x, y));
            functionColour |= c == QColor(66, 0, 0);
            textColour |= c == QColor(Qt::black);
        }
    EXPECT_EQ(functionColour, GetParam().function);
    // Exactly one of the two colours may occur, so a name drawn partly in each would fail.
    EXPECT_EQ(textColour, !GetParam().function);
}

// Red serves modules, functions and an entry without brackets alike; only the function also
// changes its text colour.
INSTANTIATE_TEST_SUITE_P(Entries, CompleterEntry,
                         ::testing::Values(MarkerCase{"name (global, variable)", Qt::darkGreen,
                                                      false},
                                           MarkerCase{"name (global, module)", Qt::red, false},
                                           MarkerCase{"len (builtin, function)", Qt::red, true},
                                           MarkerCase{"while (keyword, keyword)", Qt::blue, false},
                                           MarkerCase{"plain", Qt::red, false}));

TEST(Completer, IsACaseSensitivePopupOverItsOwnList)
{
    auto completer = std::make_unique<PythonCompleter>();
    EXPECT_EQ(completer->completionMode(), QCompleter::PopupCompletion);
    EXPECT_EQ(completer->caseSensitivity(), Qt::CaseSensitive);
    // This setting is a promise to QCompleter, which then searches the list by bisection: entries
    // must be supplied in case-sensitive order or matches can be missed.
    EXPECT_EQ(completer->modelSorting(), QCompleter::CaseSensitivelySortedModel);
    ASSERT_NE(completer->popup(), nullptr);
    // Qt uses a column's delegate in preference to the view's general one, so the lookup is made
    // for column 0.
    EXPECT_NE(qobject_cast<PythonCompleterDelegate*>(completer->popup()->itemDelegateForColumn(0)),
              nullptr);
    // Destroying the completer here makes the teardown of its popup and delegate part of the test.
    completer.reset();
}

} // namespace
