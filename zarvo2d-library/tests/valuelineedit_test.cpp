// The value input line: bounds and condition with their messages and colours, when the number
// counts as changed, the nonlinear table, check-box mode with the inputs it steers, the dialogs
// the buttons open, and the start-up script once per edit.
#include "app_environment.h"
#include "codrel/pythonengine_zarvo.h"
#include "gui/materialpicker.h"
#include "gui/modaldialog.h"
#include "gui/valuedatatabledialog.h"
#include "gui/valuelineedit.h"
#include "gui/valuetimedialog.h"
#include "util/conf.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <cfloat>
#include <gtest/gtest.h>

namespace
{

// Types into ValueLineEdit through its child widgets, found by object name, and reads the outcome
// from number(), value(), the labels and the signals. The parameterised suite covers refusals by
// bounds, condition or evaluator; the other tests cover change signals, the table, check-box mode,
// the buttons and the start-up script. Dialogs and the material library are replaced by functions
// that stay in force until set to nullptr. Like the configuration and the script they are shared
// by all edits, so a test that changes them has to clear them again.
QLineEdit* lineEdit(ValueLineEdit& edit)
{
    return edit.findChild<QLineEdit*>("txtValue");
}

QLabel* resultLabel(ValueLineEdit& edit)
{
    return edit.findChild<QLabel*>("lblResult");
}

// A QLabel draws its text in the WindowText role, so this is the colour the user sees.
QColor resultColor(ValueLineEdit& edit)
{
    return resultLabel(edit)->palette().color(QPalette::WindowText);
}

// One row of bounds, condition and typed text. The plain bounds let the limit itself pass, the
// sharp ones refuse it: 1 passes a minimum of 1, while 0 fails a sharp minimum of 0. The message,
// colour and reason are compared only for refused rows, so in accepted ones they have no effect.
struct RefusalCase {
    const char* name;
    double minimum;
    double minimumSharp;
    double maximum;
    double maximumSharp;
    const char* condition;
    const char* text;
    bool accepted;
    const char* message; // shown when refused
    Qt::GlobalColor color;
    const char* reason = ""; // why a text is no number, under the field
};

class ValueLineEditRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(ValueLineEditRefusal, MessageAndColour)
{
    const RefusalCase& c = GetParam();
    ValueLineEdit edit;
    edit.setMinimum(c.minimum);
    edit.setMinimumSharp(c.minimumSharp);
    edit.setMaximum(c.maximum);
    edit.setMaximumSharp(c.maximumSharp);
    edit.setCondition(c.condition);

    lineEdit(edit)->setText(c.text);
    // Connected after the text is set, so signals from typing don't count and the single one
    // expected below comes from evaluate(true).
    QSignalSpy evaluated(&edit, &ValueLineEdit::evaluated);
    EXPECT_EQ(edit.evaluate(true), c.accepted);
    ASSERT_EQ(evaluated.count(), 1);
    // The signal carries the opposite of the return value: true means that the text was refused.
    EXPECT_EQ(evaluated.at(0).at(0).toBool(), !c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(resultLabel(edit)->text(), QString(c.message));
        // A text that is no number says why under the field, in the evaluator's words (which
        // go on to name what a value may use).
        auto* why = edit.findChild<QLabel*>("lblError");
        ASSERT_NE(why, nullptr);
        EXPECT_TRUE(why->text().startsWith(QString(c.reason))) << why->text().toStdString();
        EXPECT_EQ(why->text().isEmpty(), QString(c.reason).isEmpty());
        EXPECT_EQ(why->isHidden(), QString(c.reason).isEmpty());
        EXPECT_EQ(resultColor(edit), QColor(c.color));
        EXPECT_FALSE(resultLabel(edit)->isHidden());
        // A new edit starts at 0 and a refused text leaves the last number alone, so a 3 above the
        // maximum of 2.5 never gets into number().
        EXPECT_EQ(edit.number(), 0.0);
    }
    // What the host reads back is the text as typed, accepted or not.
    EXPECT_EQ(edit.value().text(), QString(c.text));
}

// Switches a bound off, as -none for the lower ones and none for the upper ones: no finite number
// lies beyond it.
constexpr double none = DBL_MAX;

// Some rows break two rules at once to fix which is reported. -1 is under the plain minimum 1 and
// the sharp minimum 0 and gives "<= 0"; 2 is under the minimum 5 and over the sharp maximum 1 and
// gives ">= 1"; -1 also fails "value > 5", but the bound 0 is named. Bounds are marked blue, a
// failed condition or an unusable text red. In Python 1e308*10 overflows to infinity without an
// exception, and the difference of two infinities is NaN.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueLineEditRefusal,
    ::testing::Values(
        RefusalCase{"SharpZeroRefusesZero", -none, 0, none, none, "", "0", false, "<= 0", Qt::blue,
                    "must be greater than 0"},
        RefusalCase{"SharpZeroTakesTiny", -none, 0, none, none, "", "1e-300", true, "", Qt::blue},
        RefusalCase{"SharpWinsOverPlain", 1, 0, none, none, "", "-1", false, "<= 0", Qt::blue,
                    "must be greater than 0"},
        RefusalCase{"Minimum", 1, -none, none, none, "", "0.5", false, "< 1", Qt::blue,
                    "must be at least 1"},
        RefusalCase{"MinimumItselfAccepted", 1, -none, none, none, "", "1", true, "", Qt::blue},
        RefusalCase{"Maximum", -none, -none, 2.5, none, "", "3", false, "> 2.5", Qt::blue,
                    "must be at most 2.5"},
        RefusalCase{"MaximumSharp", -none, -none, none, 100, "", "1e2", false, ">= 100", Qt::blue,
                    "must be less than 100"},
        RefusalCase{"MaximumSharpBeforeMinimum", 5, -none, none, 1, "", "2", false, ">= 1",
                    Qt::blue, "must be less than 1"},
        RefusalCase{"ConditionFails", -none, -none, none, none, "value > 0", "-2", false,
                    "value > 0", Qt::red, "must satisfy value > 0"},
        RefusalCase{"ConditionHolds", -none, -none, none, none, "value > 0", "2*3", true, "",
                    Qt::red},
        RefusalCase{"BoundsBeforeCondition", 0, -none, none, none, "value > 5", "-1", false, "< 0",
                    Qt::blue, "must be at least 0"},
        // A negative number keeps its sign under the condition's operators: (-2)**2 is 4.
        RefusalCase{"NegativeNumberInPower", -none, -none, none, none, "value**2 > 3", "-2", true,
                    "", Qt::red},
        // The condition sees every digit: 1.0000001 is above 1.
        RefusalCase{"ConditionSeesAllDigits", -none, -none, none, none, "value > 1", "1.0000001",
                    true, "", Qt::red},
        RefusalCase{"UnknownName", -none, -none, none, none, "", "no_such_name_g3", false, "error",
                    Qt::red, "NameError: name 'no_such_name_g3' is not defined"},
        RefusalCase{"UnfinishedExpression", -none, -none, none, none, "", "3+", false, "error",
                    Qt::red, "ValueRefused: The value '3+' is refused: it is no expression"},
        RefusalCase{"TextInsteadOfANumber", -none, -none, none, none, "", "'abc'", false, "error",
                    Qt::red, "ValueRefused: The value ''abc'' is refused: it holds 'abc'"},
        // Numbers that are not finite, typed or computed, whatever the bounds.
        RefusalCase{"NaN", -none, -none, none, none, "", "nan", false, "error", Qt::red,
                    "not a finite number"},
        RefusalCase{"Infinity", -none, -none, none, none, "", "inf", false, "error", Qt::red,
                    "not a finite number"},
        RefusalCase{"Overflow", 0, -none, 10, none, "", "1e308*10", false, "error", Qt::red,
                    "not a finite number"},
        RefusalCase{"NaNFromPython", -none, -none, none, none, "value > 0", "1e308*10 - 1e308*10",
                    false, "error", Qt::red, "not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueLineEdit, FreshInputShowsZeroWithoutResult)
{
    // Set explicitly, because the setting is shared and decides whether an accepted number appears
    // beside the input.
    Zarvo2D::configComputer()->setValue(Config::Config_ShowResults, false);
    ValueLineEdit edit;
    EXPECT_EQ(lineEdit(edit)->text(), "0");
    EXPECT_TRUE(edit.evaluate());
    EXPECT_TRUE(resultLabel(edit)->isHidden());

    Zarvo2D::configComputer()->setValue(Config::Config_ShowResults, true);
    // The edit was built before the setting changed; the next text is enough for it to take
    // effect, and 2/8 appears as 0.25.
    lineEdit(edit)->setText("2/8");
    EXPECT_FALSE(resultLabel(edit)->isHidden());
    EXPECT_EQ(resultLabel(edit)->text(), "0.25");
    Zarvo2D::configComputer()->setValue(Config::Config_ShowResults, false);
}

TEST(ValueLineEdit, TextChangedOnlyWhenTheNumberChanges)
{
    ValueLineEdit edit;
    lineEdit(edit)->setText("2");
    // Connected after the first text, so the number 2 is the starting point and its own change
    // isn't counted.
    QSignalSpy changed(&edit, &ValueLineEdit::textChanged);

    // Another text but the same number, hence no signal.
    lineEdit(edit)->setText("2.0");
    EXPECT_EQ(changed.count(), 0);
    lineEdit(edit)->setText("3e0");
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the number written anew, not the "3e0" that was typed.
    EXPECT_EQ(changed.at(0).at(0).toString(), "3");
    // A refused text keeps the last number: no change, and the same number again is none either.
    lineEdit(edit)->setText("3+");
    lineEdit(edit)->setText("1.5*2");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edit.number(), 3.0);
}

TEST(ValueLineEdit, UnevaluableConditionAcceptsAndMarksTheInput)
{
    ValueLineEdit edit;
    // An unfinished condition can judge no number. The 4 is therefore accepted, and the trouble is
    // shown on the input itself, by red text and a tool tip, rather than in the result label as
    // for a refused text.
    edit.setCondition("value >");
    lineEdit(edit)->setText("4");
    EXPECT_TRUE(edit.evaluate());
    EXPECT_EQ(edit.number(), 4.0);
    EXPECT_EQ(lineEdit(edit)->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(lineEdit(edit)->toolTip().startsWith("Condition couldn't be evaluated:\n"));
    EXPECT_GT(lineEdit(edit)->toolTip().size(), 32);
}

TEST(ValueLineEdit, NonlinearTableReplacesTheNumber)
{
    ValueLineEdit edit(nullptr, false, /* hasNonlin = */ true);
    edit.setLabelX("B");
    edit.setLabelY("mu");
    auto* table = edit.findChild<QPushButton*>("btnTable");
    auto* tableDelete = edit.findChild<QPushButton*>("btnTableDelete");
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for all of
    // them, since the edit is never shown on screen.
    EXPECT_FALSE(table->isHidden());
    EXPECT_TRUE(tableDelete->isHidden());
    EXPECT_TRUE(edit.findChild<QPushButton*>("btnMaterial")->isHidden());

    // The hidden text is not evaluated while the table is in use.
    edit.setValue(Value("not python (", {0.0, 1.0}, {1000.0, 900.0}));
    EXPECT_TRUE(lineEdit(edit)->isHidden());
    EXPECT_EQ(edit.findChild<QLabel*>("lblNonlinear")->text(), "nonlinear mu(B)");
    // Succeeds although the text is no expression, because the table takes its place.
    EXPECT_TRUE(edit.evaluate());
    EXPECT_EQ(edit.value().table().size(), 2);

    // Removing the table puts the same text back in force, so evaluate() now fails on it.
    tableDelete->click();
    EXPECT_FALSE(lineEdit(edit)->isHidden());
    EXPECT_TRUE(edit.value().table().isEmpty());
    EXPECT_FALSE(edit.evaluate());
}

TEST(ValueLineEdit, CheckBoxModeAndTheInputsItSteers)
{
    // The flag is named "a", and the two edits below refer to it by that name: one is enabled only
    // while it is ticked, the other only while it is not.
    ValueLineEdit flag(nullptr, false, false, /* isBool = */ true, "a");
    flag.setTitle("Enabled");
    auto* box = flag.findChild<QCheckBox*>("chkValue");
    EXPECT_EQ(box->text(), "Enabled");
    // In check-box mode there is no line edit at all, so lineEdit(flag) would return a null
    // pointer.
    EXPECT_EQ(flag.findChild<QLineEdit*>(), nullptr);

    ValueLineEdit onlyIf(nullptr, false, false, false, "b", /* onlyIf = */ "a");
    ValueLineEdit onlyIfNot(nullptr, false, false, false, "c", QString(), /* onlyIfNot = */ "a");
    // The names alone link nothing here: the flag's signal has to be connected to each edit it
    // steers.
    QObject::connect(&flag, &ValueLineEdit::enableFields, &onlyIf, &ValueLineEdit::doEnableFields);
    QObject::connect(&flag, &ValueLineEdit::enableFields, &onlyIfNot,
                     &ValueLineEdit::doEnableFields);

    flag.setValue(Value(1.0));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(lineEdit(onlyIf)->isEnabled());
    EXPECT_FALSE(lineEdit(onlyIfNot)->isEnabled());
    // A half still ticks the box, but reading back goes by the box and gives 1, so the 0.5 is
    // lost.
    flag.setValue(Value(0.5));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(flag.value().number(), 1.0);
    flag.setValue(Value(0.0));
    EXPECT_FALSE(lineEdit(onlyIf)->isEnabled());
    EXPECT_TRUE(lineEdit(onlyIfNot)->isEnabled());
    EXPECT_EQ(flag.value().number(), 0.0);
    EXPECT_EQ(flag.number(), 0.0);
}

TEST(ValueLineEdit, DialogsOfTheButtons)
{
    ValueLineEdit edit(nullptr, false, /* hasNonlin = */ true);
    lineEdit(edit)->setText("7");

    // The data-table editor: a cancelled dialog leaves the table, an accepted one replaces it.
    setModalDialogRunner([](QDialog* dialog) {
        // Fills in a valid table and then reports rejection, so an edit that took over the columns
        // without looking at the result would be caught.
        dialog->findChild<QPlainTextEdit*>("txtX")->setPlainText("0\n1\n2");
        dialog->findChild<QPlainTextEdit*>("txtY")->setPlainText("5\n6\n8");
        return int(QDialog::Rejected);
    });
    edit.findChild<QPushButton*>("btnTable")->click();
    EXPECT_TRUE(edit.value().table().isEmpty());
    setModalDialogRunner([](QDialog* dialog) {
        dialog->findChild<QPlainTextEdit*>("txtX")->setPlainText("0\n1\n2");
        dialog->findChild<QPlainTextEdit*>("txtY")->setPlainText("5\n6\n8");
        // Ok is pressed inside the dialog and its own result returned, so a table refused by the
        // dialog would come back as rejected and the size check below would fail.
        dialog->findChild<QPushButton*>("btnOk")->click();
        return dialog->result();
    });
    edit.findChild<QPushButton*>("btnTable")->click();
    EXPECT_EQ(edit.value().table().size(), 3);
    EXPECT_TRUE(lineEdit(edit)->isHidden());
    setModalDialogRunner(nullptr);

    // The material library gives its constant in six digits.
    ValueLineEdit material;
    setMaterialPicker([](QWidget*, MaterialPick* pick) {
        pick->constant = 1.23456789;
        return true;
    });
    material.findChild<QPushButton*>("btnMaterial")->click();
    EXPECT_EQ(lineEdit(material)->text(), "1.23457");
    setMaterialPicker(nullptr);
    // With no picker set the button must leave the text as it was.
    material.findChild<QPushButton*>("btnMaterial")->click();
    EXPECT_EQ(lineEdit(material)->text(), "1.23457");
}

TEST(ValueLineEdit, TimeFunctionOfATransientProblemOnly)
{
    // The flag only allows a time function; the button stays hidden as long as the problem has no
    // transient field.
    ValueLineEdit edit(nullptr, /* hasTimeDep = */ true);
    // No field is transient in the test problem.
    EXPECT_FALSE(Zarvo2D::problem()->isTransient());
    EXPECT_TRUE(edit.findChild<QPushButton*>("btnTimeFunction")->isHidden());
}

// The start-up script counts its runs in the values' names.
class StartupScriptRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes the test framework skip the test body, so nothing runs
        // without the engine.
        ASSERT_NE(currentPythonEngineZarvo(), nullptr);
        setting()->setValue(ProblemSetting::Problem_StartupScript,
                            QString("runs_g3 = [0]\n"
                                    "runs_g3[0] += 1\n"
                                    "def startup_runs_g3():\n"
                                    "    return runs_g3[0]\n"
                                    "scale_g3 = 2"));
    }
    // Also runs after a failed test, which matters because the problem's settings outlive the
    // fixture.
    void TearDown() override
    {
        setting()->setValue(ProblemSetting::Problem_StartupScript, QString());
    }

    static ProblemSetting* setting() { return Zarvo2D::problem()->setting(); }

    // Asks through a Value, since the script's functions are there for values to call.
    static double runs() { return Value(QString("startup_runs_g3()")).number(); }
};

// The values of an edit read the names the start-up script made when it ran for its text: not once
// per key, nor once per edit.
TEST_F(StartupScriptRuns, OncePerScriptNotPerKey)
{
    ValueLineEdit edit;
    // Gives every accepted number a second expression to evaluate, so conditions are covered along
    // with the texts.
    edit.setCondition("value < 100");
    const double before = runs();
    EXPECT_EQ(before, 1.0);
    // Each text stands for a key stroke and is evaluated at once. Unfinished ones such as
    // "scale_g3*" are refused on the way, which must do no harm; the last gives 2*4 = 8.
    for (const char* text : {"s", "sc", "scale_g3", "scale_g3*", "scale_g3*4"})
        lineEdit(edit)->setText(text);
    EXPECT_EQ(edit.number(), 8.0);
    EXPECT_EQ(runs(), before);

    // Emitted by hand, because setText() doesn't trigger editingFinished(); a user would press
    // Return or leave the field. The text after it belongs to a second edit and gives 2*5 = 10.
    emit lineEdit(edit)->editingFinished();
    lineEdit(edit)->setText("scale_g3*5");
    EXPECT_EQ(edit.number(), 10.0);
    EXPECT_EQ(runs(), before);
}

} // namespace
