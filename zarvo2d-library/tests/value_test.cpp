// Values: numbers kept exactly, expressions in time and coordinates through Python, tables while
// the problem is nonlinear, the text form, point values and values read inside parallel regions.
#include "app_environment.h"
#include "plugin_data_folder.h"
#include "pythonengine.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <gtest/gtest.h>
#include <omp.h>

namespace
{

// Checks how a Value turns its text into a number, be it a plain number, a Python expression or a
// table, and what it keeps when that fails. The tests share the one problem behind
// Zarvo2D::problem(), so a coordinate type, field or start-up script left in place would reach the
// next test; the fixture puts the planar type back, and tests that add a field or script remove it
// themselves. The parameterised suite takes each row through evaluation on demand, stored
// evaluation and copying, while python() looks into the engine's dictionary for what an evaluation
// left behind.
ProblemConfig* config()
{
    return Zarvo2D::problem()->config();
}

/// The number of a Python expression in the engine's dictionary.
double python(const QString& expression)
{
    // The odd start value is returned if the run writes no result, so a comparison with 0.0 or
    // -1.0 in the caller fails too instead of passing by accident.
    double value = -12345.0;
    EXPECT_TRUE(currentPythonEngine()->runExpression(expression, &value)) << qPrintable(expression);
    return value;
}

class ValueTest : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT as well, so a test that switched to axisymmetric can't change
    // which names count as coordinates in later tests.
    void TearDown() override { config()->setCoordinateType(CoordinateType_Planar); }
};

// One row: under this coordinate type the text must give exactly the expected number at the time
// and point, and report exactly these two dependencies. The name ends up in the test's name, so it
// must be unique and made of letters, digits and underscores.
struct EvaluationCase {
    const char* name;
    CoordinateType coordinateType;
    const char* text;
    double time;
    Point point;
    double expected;
    bool timeDependent;
    bool coordinateDependent;
};

class ValueEvaluation : public ValueTest, public ::testing::WithParamInterface<EvaluationCase>
{
};

TEST_P(ValueEvaluation, OnDemandStoredAndCopied)
{
    const EvaluationCase& c = GetParam();
    // Set before the Value is built, because the type decides which names are coordinates: x
    // counts in a planar problem, r in an axisymmetric one.
    config()->setCoordinateType(c.coordinateType);

    Value value{QString(c.text)};
    EXPECT_EQ(value.isTimeDependent(), c.timeDependent);
    EXPECT_EQ(value.isCoordinateDependent(), c.coordinateDependent);

    EXPECT_EQ(value.numberAtTimeAndPoint(c.time, c.point), c.expected);
    ASSERT_TRUE(value.evaluateAtTimeAndPoint(c.time, c.point));
    EXPECT_TRUE(value.isEvaluated());
    EXPECT_EQ(value.number(), c.expected);

    // Copied after the evaluation: for "2*x" at x = 1.5 the copy has to carry the 3.0 along, since
    // number() is given no point to work it out from.
    const Value copy = value;
    EXPECT_EQ(copy.number(), c.expected);
    EXPECT_EQ(copy.text(), value.text());

    // The variables set up for the evaluation are gone again.
    for (const char* name : {"x", "y", "r", "z", "time"})
        EXPECT_EQ(python(QString("'%1' in globals()").arg(name)), 0.0) << name;
}

// In time_and_y the point's x is 7, so mixing up the coordinates would show: 1 + 0.0123456789 is
// expected, not 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueEvaluation,
    ::testing::Values(
        EvaluationCase{
            "number", CoordinateType_Planar, "0.1234567891", 0, {}, 0.1234567891, false, false},
        EvaluationCase{"empty", CoordinateType_Planar, "", 0, {}, 0.0, false, false},
        EvaluationCase{"exponent", CoordinateType_Planar, "2e3", 0, {}, 2000.0, false, false},
        EvaluationCase{"planar_x", CoordinateType_Planar, "2*x", 0, {1.5, 0}, 3.0, false, true},
        EvaluationCase{
            "axisymmetric_r", CoordinateType_Axisymmetric, "2*r", 0, {1.5, 0}, 3.0, false, true},
        EvaluationCase{"time", CoordinateType_Planar, "time*2", 3, {}, 6.0, true, false},
        EvaluationCase{"time_and_y",
                       CoordinateType_Planar,
                       "time + y",
                       1,
                       {7, 0.0123456789},
                       1.0 + 0.0123456789,
                       true,
                       true},
        // Coordinates reach Python with every digit.
        EvaluationCase{
            "digits", CoordinateType_Planar, "x", 0, {0.0123456789, 0}, 0.0123456789, false, true},
        EvaluationCase{"boolean", CoordinateType_Planar, "x > 1", 0, {2, 0}, 1.0, false, true},
        // Python 3 division.
        EvaluationCase{"division", CoordinateType_Planar, "1/2", 0, {}, 0.5, false, false}),
    [](const ::testing::TestParamInfo<EvaluationCase>& info) { return info.param.name; });

TEST_F(ValueTest, NumbersKeepEveryDigit)
{
    const Value value(0.1234567891);
    EXPECT_EQ(value.text(), "0.1234567891");
    EXPECT_EQ(value.number(), 0.1234567891);
    EXPECT_TRUE(value.isEvaluated());
    EXPECT_EQ(Value(value).number(), 0.1234567891);

    Value set;
    // One third has no short decimal form, so exact equality would fail if the number were read
    // back from a shortened text.
    set.setNumber(1.0 / 3.0);
    EXPECT_EQ(set.number(), 1.0 / 3.0);
    EXPECT_EQ(Value(1e-300).number(), 1e-300);
    EXPECT_EQ(Value(2.0).text(), "2");
}

TEST_F(ValueTest, PlainNumbersNeverReachPython)
{
    // Every evaluation through Python leaves its result in result_codrel.
    python("result_codrel = -1");
    for (const char* text : {"2e3", "-17", "0.5"}) {
        const Value value{QString(text)};
        EXPECT_TRUE(value.isNumber()) << text;
        EXPECT_TRUE(value.isEvaluated()) << text;
    }
    // Still the planted -1: had one of the texts gone through Python, 2000, -17 or 0.5 would stand
    // here.
    EXPECT_EQ(python("result_codrel"), -1.0);
    // "2*3" works out to a number but is an expression, so isNumber() goes by the form of the text
    // and not by its result.
    EXPECT_FALSE(Value(QString("2*3")).isNumber());
}

TEST_F(ValueTest, NamesThatAreNoCoordinates)
{
    config()->setCoordinateType(CoordinateType_Axisymmetric);
    EXPECT_FALSE(Value(QString("2*x")).isCoordinateDependent());
    config()->setCoordinateType(CoordinateType_Planar);
    // Names are matched whole: xx is not x, and t is not time.
    EXPECT_FALSE(Value(QString("xx + t")).isCoordinateDependent());
    EXPECT_FALSE(Value(QString("xx + t")).isTimeDependent());
    // Tokens before an unexpected character still count.
    EXPECT_TRUE(Value(QString("x + $")).isCoordinateDependent());
}

TEST_F(ValueTest, FailedEvaluationKeepsTheNumber)
{
    Value value(4.5);
    value.setText("undefined_name * 2");
    // Failure shows only in the flag; number() goes on giving the earlier 4.5, so a caller that
    // must tell the two apart has to ask isEvaluated().
    EXPECT_FALSE(value.isEvaluated());
    EXPECT_EQ(value.number(), 4.5);
    EXPECT_EQ(value.numberAtTime(1.0), 4.5);

    // A result that is not a number fails too.
    value.setText("'text'");
    EXPECT_FALSE(value.isEvaluated());
    EXPECT_EQ(value.number(), 4.5);

    value.setText("1+1");
    EXPECT_TRUE(value.isEvaluated());
    EXPECT_EQ(value.number(), 2.0);
}

TEST_F(ValueTest, TextFormWithTable)
{
    // The part before the first semicolon is the text, the rest the table. As the table has a
    // semicolon of its own, a full form splits into three parts, while "1;abc" further down gives
    // only two.
    const Value value(QString("0;piecewise_linear,1,1$0,1;1,2"));
    EXPECT_EQ(value.text(), "0");
    ASSERT_TRUE(value.hasTable());
    EXPECT_EQ(value.toString(), "0;piecewise_linear,1,1$0,1;1,2");

    Value read;
    read.parseFromString(value.toString());
    EXPECT_EQ(read.toString(), value.toString());
    EXPECT_EQ(read.table().values(), value.table().values());

    // A single part after ";" is ignored and the table stays.
    read.parseFromString("1;abc");
    EXPECT_EQ(read.text(), "1");
    EXPECT_EQ(read.number(), 1.0);
    EXPECT_EQ(read.toString(), "1;piecewise_linear,1,1$0,1;1,2");

    EXPECT_EQ(Value(QString("2*3")).toString(), "2*3");
}

TEST_F(ValueTest, TablesServeOnlyNonlinearProblems)
{
    PluginDataFolder data;
    auto* field = new FieldInfo("poisson", data.path());
    Zarvo2D::problem()->addField(field);

    // The table is the line y = 2x, giving 10 at 5 with slope 2. The number 7 differs from that,
    // so each result shows which source was used.
    const Value value(7.0, {0.0, 10.0}, {0.0, 20.0});
    ASSERT_TRUE(value.hasTable());

    ASSERT_FALSE(Zarvo2D::problem()->isNonlinear());
    EXPECT_EQ(value.numberFromTable(5.0), 7.0);
    EXPECT_EQ(value.derivativeFromTable(5.0), 0.0);

    field->setLinearityType(LinearityType_Newton);
    ASSERT_TRUE(Zarvo2D::problem()->isNonlinear());
    EXPECT_DOUBLE_EQ(value.numberFromTable(5.0), 10.0);
    EXPECT_DOUBLE_EQ(value.derivativeFromTable(5.0), 2.0);
    // Without a table the number serves in any case.
    EXPECT_EQ(Value(7.0).numberFromTable(5.0), 7.0);
    EXPECT_EQ(Value(7.0).derivativeFromTable(5.0), 0.0);

    // Taken out before the delete, or the problem would keep a pointer to a destroyed field. The
    // test owns the field, as removeField() leaves deleting it to the caller.
    Zarvo2D::problem()->removeField(field);
    delete field;
    EXPECT_FALSE(Zarvo2D::problem()->isNonlinear());
}

TEST_F(ValueTest, PointValues)
{
    const PointValue fromPoint(Point(1.23456789, 2));
    EXPECT_EQ(fromPoint.numberX(), 1.23456789);
    EXPECT_EQ(fromPoint.numberY(), 2.0);
    EXPECT_EQ(PointValue(1, 2).toString(), "[1, 2]");

    PointValue moved;
    moved.setPoint(QString("2*3"), QString("0.5"));
    EXPECT_EQ(moved.point().x, 6.0);
    EXPECT_EQ(moved.point().y, 0.5);
    moved.setPoint(Point(0.1, 1e-7));
    EXPECT_EQ(moved.toString(), "[0.1, 1e-07]");
}

TEST_F(ValueTest, InsideAParallelRegionNumbersAreReadNotEvaluated)
{
    // Values may call the start-up script's functions (not those of the engine's dictionary).
    ProblemSetting* setting = Zarvo2D::problem()->setting();
    // The counter is a list because a Python function can change an element of an outer list
    // without a global statement, whereas += on a plain outer number would fail.
    setting->setValue(ProblemSetting::Problem_StartupScript,
                      QString("calls_codrel = [0]\n"
                              "def counted_codrel():\n"
                              "    calls_codrel[0] += 1\n"
                              "    return 2.5\n"
                              "def calls():\n"
                              "    return calls_codrel[0]\n"));
    Value expression(QString("counted_codrel()"));
    // Evaluated before the region, so that the copies made by the threads have a stored number to
    // read.
    ASSERT_EQ(expression.number(), 2.5);
    const double callsBefore = Value(QString("calls()")).number();

    double copied[4] = {0, 0, 0, 0};
    double plain[4] = {0, 0, 0, 0};
#pragma omp parallel num_threads(4)
    {
        const int thread = omp_get_thread_num();
        // Reading the copy must not evaluate it again: that would call counted_codrel() and raise
        // the count compared after the region.
        const Value copy = expression;
        copied[thread] = copy.number();
        plain[thread] = Value(QString("0.25")).number();
    }
    // num_threads(4) is a request, and a thread that never ran leaves its slots at 0, so the loop
    // also stops at OpenMP's own maximum.
    for (int thread = 0; thread < omp_get_max_threads() && thread < 4; thread++) {
        EXPECT_EQ(copied[thread], 2.5);
        EXPECT_EQ(plain[thread], 0.25);
    }
    EXPECT_EQ(Value(QString("calls()")).number(), callsBefore);
    setting->setValue(ProblemSetting::Problem_StartupScript, QString());
}

} // namespace
