/*
 * Checks how a DataTable turns ascending keys and their values into value() and derivative(), as
 * lines between neighbours, a cubic spline or the mean. Data goes in through the constructor,
 * setValues() or fromString(), is checked, and can then be evaluated inside and beyond the keys. A
 * table whose last change failed the check refuses evaluation until a later change succeeds.
 * Expected numbers come from functions with a known answer, from hand calculation or from a
 * central difference. The tests share the list of type keys, which the fixture fills once before
 * the first of them runs.
 */
#include "common/exceptions.h"
#include "datatable.h"
#include "debug_capture.h"
#include "util/enums.h"
#include "util/global.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{

using Vec = std::vector<double>;

class DataTableTest : public ::testing::Test
{
protected:
    // The text form goes through the type keys, which the application fills at start-up.
    static void SetUpTestSuite() { initLists(); }
};

// Turns the outcome of an action into text, so that one EXPECT_EQ covers both the exact message
// and the case without an error. Exceptions of other types are not caught here and fail the
// calling test.
QString zarvoMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ZarvoException& e) {
        return e.toString();
    }
    return "no exception";
}

// Central difference with a step of about cbrt(epsilon) relative to the scale of the key.
double centralDifference(const DataTable& table, double x)
{
    // The step is 1e-5 up to |x| = 1 and grows with x beyond, for example 2.9e-5 at 2.9. Both x -
    // h and x + h must lie in the same interval, or a kink between them spoils the quotient.
    const double h = 1e-5 * std::max(1.0, std::abs(x));
    return (table.value(x + h) - table.value(x - h)) / (2.0 * h);
}

TEST_F(DataTableTest, EmptyStates)
{
    // A default-constructed table is empty but has not been through the check, which is a
    // different state from the empty table that clear() leaves below.
    DataTable table;
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.size(), 0);
    EXPECT_EQ(table.type(), DataTableType_PiecewiseLinear);
    EXPECT_TRUE(table.splineFirstDerivatives());
    EXPECT_TRUE(table.extrapolateConstant());
    // Not validated yet: evaluation is refused.
    EXPECT_THROW(table.value(0.0), Vosmek::Exceptions::Exception);
    // Without points the limits are the extremes of double the wrong way round, so minKey() >
    // maxKey() and no key lies between them.
    EXPECT_EQ(table.minKey(), std::numeric_limits<double>::max());
    EXPECT_EQ(table.maxKey(), -1.7976931348623157e308);

    // clear() counts as a successful change: the table is still empty, but evaluating it no longer
    // throws.
    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_NO_THROW(table.value(1.0));
    EXPECT_NO_THROW(table.derivative(1.0));
    EXPECT_EQ(table.toString(), "piecewise_linear,1,1$;");
}

TEST_F(DataTableTest, CheckErrors)
{
    DataTable table;
    // The message names the offending key first and its predecessor second, so {3, 1} reads as 1 <
    // 3.
    EXPECT_EQ(zarvoMessage([&] {
                  table.setValues(Vec{3, 1}, Vec{1, 2});
              }),
              "Points must be in ascending order (1 < 3).");
    // The first number is the count of points, the second that of values, and the sign between
    // them follows from which is larger.
    EXPECT_EQ(zarvoMessage([&] {
                  table.setValues(Vec{0, 1, 2}, Vec{1, 2});
              }),
              "Size doesn't match (3 > 2).");
    EXPECT_EQ(zarvoMessage([&] {
                  table.setValues(Vec{0, 1}, Vec{1, 2, 3});
              }),
              "Size doesn't match (2 < 3).");
    // Messages print keys with six significant digits: 1.23456789 appears as 1.23457.
    EXPECT_EQ(zarvoMessage([&] {
                  table.setValues(Vec{0, 1.23456789, 1.2}, Vec{1, 2, 3});
              }),
              "Points must be in ascending order (1.2 < 1.23457).");
    // The constructor runs the same check as setValues() and throws from there, so no table comes
    // into being.
    EXPECT_EQ(zarvoMessage([] {
                  DataTable(Vec{2, 1}, Vec{0, 0});
              }),
              "Points must be in ascending order (1 < 2).");
    // Equal neighbours pass the check.
    EXPECT_EQ(zarvoMessage([&] {
                  table.setValues(Vec{0, 1, 1, 2}, Vec{0, 1, 2, 3});
              }),
              "no exception");
}

TEST_F(DataTableTest, FailedChangeKeepsTheOldCountsButRefusesEvaluation)
{
    DataTable table(Vec{0, 1}, Vec{0, 1});
    // The new arrays are stored before they are checked. After the failure points() therefore
    // holds the four new keys, while size() still reports the two of the last valid state.
    EXPECT_THROW(table.setValues(Vec{0, 1, 2, 3}, Vec{0, 1}), ZarvoException);
    EXPECT_EQ(table.size(), 2);
    EXPECT_FALSE(table.isEmpty());
    EXPECT_EQ(table.points().size(), 4u);
    EXPECT_THROW(table.value(0.5), Vosmek::Exceptions::Exception);

    // A copy of it is just as invalid, and copying does not fail.
    DataTable copy(table);
    EXPECT_THROW(copy.value(0.5), Vosmek::Exceptions::Exception);

    // The next change that passes the check makes the table usable again: the slope is 4 / 2 = 2,
    // which gives 1 at key 0.5.
    table.setValues(Vec{0, 2}, Vec{0, 4});
    EXPECT_DOUBLE_EQ(table.value(0.5), 1.0);
}

TEST_F(DataTableTest, PiecewiseLinear)
{
    DataTable table(Vec{0, 1, 2}, Vec{0, 10, 30});
    struct Row {
        double key, value, derivative;
    };
    // A key on an inner point belongs to the interval on its left, so key 1 has the slope 10 and
    // not 20; key 0 has no left neighbour and takes the first interval. Beyond the ends the value
    // stays at the end value and the slope is 0. Inside, key 1.5 gives 10 + 0.5 * 20 = 20.
    const Row rows[] = {
        {0.5, 5, 10}, {1, 10, 10}, {1.5, 20, 20}, {2, 30, 20},
        {-1, 0, 0},   {3, 30, 0},  {0, 0, 10},    {1.75, 25, 20},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(table.value(row.key), row.value) << row.key;
        EXPECT_DOUBLE_EQ(table.derivative(row.key), row.derivative) << row.key;
    }
    // Linear extrapolation continues the end intervals.
    table.setExtrapolateConstant(false);
    // One past the last key adds one last slope, 30 + 20 = 50; one before the first takes off one
    // first slope, 0 - 10 = -10.
    EXPECT_DOUBLE_EQ(table.value(3), 50);
    EXPECT_DOUBLE_EQ(table.derivative(3), 20);
    EXPECT_DOUBLE_EQ(table.value(-1), -10);
    EXPECT_DOUBLE_EQ(table.derivative(-1), 10);
}

TEST_F(DataTableTest, PiecewiseLinearManyPointsMatchesTheLine)
{
    // On the samples of a line every key lands on the line, whichever interval the search picks.
    Vec points, values;
    // The keys grow with the square of i, so the gaps widen from 0.25 to 17.75 and an interval
    // cannot be found by assuming even spacing.
    for (int i = 0; i < 37; ++i) {
        points.push_back(0.25 * i * i);
        values.push_back(3.0 * points.back() - 2.0);
    }
    DataTable table(points, values);
    // The keys stay within the table, since constant extrapolation is on by default and would
    // leave the line beyond the last point.
    for (double key = 0.0; key <= points.back(); key += 0.37) {
        EXPECT_NEAR(table.value(key), 3.0 * key - 2.0, 1e-11) << key;
        EXPECT_NEAR(table.derivative(key), 3.0, 1e-11) << key;
    }
}

TEST_F(DataTableTest, PiecewiseLinearEqualNeighbours)
{
    // Two values at key 1 form a step from 1 to 5. The zero-width interval between them has no
    // finite slope, so evaluation must not divide by its width.
    DataTable table(Vec{0, 1, 1, 2}, Vec{0, 1, 5, 7});
    EXPECT_FALSE(table.isEmpty());
    EXPECT_DOUBLE_EQ(table.value(1.0), 1.0); // the interval to the left
    EXPECT_DOUBLE_EQ(table.value(1.5), 6.0); // from the second 1
    EXPECT_DOUBLE_EQ(table.derivative(1.5), 2.0);
    EXPECT_DOUBLE_EQ(table.value(2.0), 7.0);

    // A step at the first point: the key at the step reads the value before it, not 0 * inf.
    DataTable step(Vec{0, 0, 1}, Vec{5, 7, 9});
    EXPECT_DOUBLE_EQ(step.value(0.0), 5.0);
    EXPECT_DOUBLE_EQ(step.derivative(0.0), 0.0);
    // Past the step the line starts from the second value: 7 + 0.5 * (9 - 7) = 8.
    EXPECT_DOUBLE_EQ(step.value(0.5), 8.0);
    // Here the only interval has zero width. Which of the two values comes back is left open; the
    // result just has to be finite.
    DataTable pair(Vec{1, 1}, Vec{2, 3});
    EXPECT_TRUE(std::isfinite(pair.value(1.0)));
    EXPECT_TRUE(std::isfinite(pair.derivative(1.0)));
}

TEST_F(DataTableTest, SinglePoint)
{
    for (DataTableType type :
         {DataTableType_PiecewiseLinear, DataTableType_CubicSpline, DataTableType_Constant}) {
        // One point spans no interval, so each type must return its value everywhere with slope 0.
        // The type is set after the data, which makes setType() handle the single point too.
        DataTable table(Vec{2}, Vec{7});
        table.setType(type);
        for (double key : {0.0, 2.0, 5.0}) {
            EXPECT_DOUBLE_EQ(table.value(key), 7.0) << type << " " << key;
            EXPECT_DOUBLE_EQ(table.derivative(key), 0.0) << type << " " << key;
        }
    }
}

TEST_F(DataTableTest, ConstantIsTheMean)
{
    // The plain mean of the values is (1 + 2 + 6) / 3 = 3. An average weighted by the key
    // intervals would be 2.75, so the test tells the two apart.
    DataTable table(Vec{0, 1, 2}, Vec{1, 2, 6});
    table.setType(DataTableType_Constant);
    for (double key : {-10.0, 0.5, 2.0, 100.0}) {
        EXPECT_DOUBLE_EQ(table.value(key), 3.0);
        EXPECT_DOUBLE_EQ(table.derivative(key), 0.0);
    }
}

TEST_F(DataTableTest, SplineReproducesACubicWithMatchingEndConditions)
{
    // f(x) = x^3 - 3x^2 on [0, 2]: the end slopes the spline takes from the data are those of
    // the cubic (0 at both ends), so the spline is f itself.
    auto f = [](double x) { return x * x * x - 3.0 * x * x; };
    auto df = [](double x) { return 3.0 * x * x - 6.0 * x; };
    // Uneven gaps make sure that the interval widths enter the spline equations correctly; with
    // equal gaps a mistake in them could cancel out.
    Vec points = {0, 0.3, 0.7, 1.2, 1.5, 2};
    Vec values;
    for (double x : points)
        values.push_back(f(x));

    DataTable table(points, values);
    table.setType(DataTableType_CubicSpline);
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(table.size(), 6);
    // The sum of rounded steps may end just short of 2 or pass it, so the slopes at both ends are
    // checked separately after the loop.
    for (double x = 0.0; x <= 2.0; x += 0.05) {
        EXPECT_NEAR(table.value(x), f(x), 1e-12) << x;
        EXPECT_NEAR(table.derivative(x), df(x), 1e-11) << x;
    }
    EXPECT_NEAR(table.derivative(0.0), 0.0, 1e-12);
    EXPECT_NEAR(table.derivative(2.0), 0.0, 1e-12);
}

TEST_F(DataTableTest, SplineWithFirstDerivativeEndsReproducesItsCubic)
{
    // The default end conditions take the slopes of the data: collinear points give the line, a
    // cubic gives the cubic (zero slopes would bend a line at its ends), for uneven points too.
    struct Case {
        const char* name;
        double (*f)(double);
        double (*df)(double);
    };
    const Case cases[] = {
        {"line", [](double x) { return 2.5 * x + 300.0; }, [](double) { return 2.5; }},
        {"cubic", [](double x) { return 0.1 * x * x * x - x * x + 4.0; },
         [](double x) { return 0.3 * x * x - 2.0 * x; }},
    };
    for (const Case& c : cases) {
        // The gaps run from 30 to 180, and the cubic reaches about 2.1e7 at 600. The tolerances
        // below therefore scale with the expected number, with an absolute floor for small ones.
        Vec points = {200, 260, 300, 390, 420, 600};
        Vec values;
        for (double x : points)
            values.push_back(c.f(x));
        DataTable table(points, values);
        table.setType(DataTableType_CubicSpline);
        for (double x = 200.0; x <= 600.0; x += 7.0) {
            EXPECT_NEAR(table.value(x), c.f(x), 1e-12 * std::max(1.0, std::abs(c.f(x))))
                << c.name << " " << x;
            EXPECT_NEAR(table.derivative(x), c.df(x), 1e-9 * std::max(1.0, std::abs(c.df(x))))
                << c.name << " " << x;
        }
    }
    // Two points are their line.
    DataTable pair(Vec{1, 3}, Vec{5, 9});
    // The slope is (9 - 5) / (3 - 1) = 2, so key 2.2 gives 5 + 1.2 * 2 = 7.4.
    pair.setType(DataTableType_CubicSpline);
    EXPECT_NEAR(pair.value(2.2), 7.4, 1e-12);
}

TEST_F(DataTableTest, NaturalSplineReproducesALinearFunctionAndExtrapolates)
{
    // A natural spline (zero second derivatives) through the samples of a line is the line.
    DataTable table(Vec{1, 2, 4, 7}, Vec{1, 3, 7, 13});
    table.setType(DataTableType_CubicSpline);
    // Changing the end condition after the type has to recompute the spline that setType() has
    // already built.
    table.setSplineFirstDerivatives(false);
    for (double x = 1.0; x <= 7.0; x += 0.25) {
        EXPECT_NEAR(table.value(x), 2.0 * x - 1.0, 1e-12) << x;
        EXPECT_NEAR(table.derivative(x), 2.0, 1e-12) << x;
    }

    // Constant extrapolation: the end values and no slope.
    EXPECT_NEAR(table.value(-3.0), 1.0, 1e-12);
    EXPECT_NEAR(table.value(10.0), 13.0, 1e-12);
    // Compared exactly, since beyond the ends the slope is a set 0 and not the result of a
    // calculation.
    EXPECT_EQ(table.derivative(-3.0), 0.0);
    EXPECT_EQ(table.derivative(10.0), 0.0);

    // Along the end tangents.
    table.setExtrapolateConstant(false);
    // The line is 2x - 1, so its tangents give 2 * -3 - 1 = -7 and 2 * 10 - 1 = 19.
    EXPECT_NEAR(table.value(-3.0), -7.0, 1e-12);
    EXPECT_NEAR(table.value(10.0), 19.0, 1e-12);
    EXPECT_NEAR(table.derivative(-3.0), 2.0, 1e-12);
    EXPECT_NEAR(table.derivative(10.0), 2.0, 1e-12);
}

TEST_F(DataTableTest, SplineDerivativeMatchesFiniteDifferences)
{
    DataTable table(Vec{0, 0.5, 1.5, 2, 3.5}, Vec{0, 1.2, 1.9, 2.1, 2.2});
    // The table is reused and the type is set before the flag, so the second round first builds a
    // spline with the old end condition and must then replace it.
    for (bool firstDerivatives : {true, false}) {
        for (DataTableType type : {DataTableType_CubicSpline, DataTableType_PiecewiseLinear}) {
            table.setType(type);
            table.setSplineFirstDerivatives(firstDerivatives);
            // Keys away from the points, where the linear table has a kink.
            for (double x : {0.1, 0.77, 1.2, 1.8, 2.9}) {
                EXPECT_NEAR(table.derivative(x), centralDifference(table, x), 1e-6)
                    << type << " " << firstDerivatives << " " << x;
            }
        }
    }
}

TEST_F(DataTableTest, SplineOfEqualNeighboursReportsItselfEmpty)
{
    DataTable table(Vec{0, 1, 1, 2}, Vec{0, 1, 2, 3});
    // Has to exist before setType(), which logs the failure instead of throwing it.
    DebugCapture capture;
    EXPECT_NO_THROW(table.setType(DataTableType_CubicSpline));
    // The linear table accepts the repeated key 1, the spline does not. The table then presents
    // itself as empty, although its data is kept for the switch back below.
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.size(), 0);
    // Comparing the whole list also shows that isEmpty() and size() log nothing of their own.
    EXPECT_EQ(DebugCapture::lines(),
              QStringList({"Exception thrown from Vosmek::Vosmek2D::CubicSpline has been "
                           "ignored. DataTable not validated!"}));

    // Back to linear: valid again.
    table.setType(DataTableType_PiecewiseLinear);
    EXPECT_FALSE(table.isEmpty());
    EXPECT_EQ(table.size(), 4);
}

TEST_F(DataTableTest, CopiesDoNotShareTheInterpolant)
{
    DataTable original(Vec{0, 1, 2}, Vec{0, 1, 4});
    original.setType(DataTableType_CubicSpline);
    original.setExtrapolateConstant(false);
    DataTable copy(original);
    DataTable assigned;
    // Assignment is tested beside the copy constructor because both must duplicate the interpolant
    // as well as the settings.
    assigned = original;
    // If the copies shared the interpolant, key 2 would now give 5 instead of 4.
    original.setValues(Vec{0, 1}, Vec{5, 5});
    for (const DataTable* t : {&copy, &assigned}) {
        EXPECT_EQ(t->type(), DataTableType_CubicSpline);
        EXPECT_FALSE(t->extrapolateConstant());
        EXPECT_EQ(t->size(), 3);
        EXPECT_DOUBLE_EQ(t->value(2.0), 4.0);
    }
    EXPECT_DOUBLE_EQ(original.value(0.5), 5.0);
}

TEST_F(DataTableTest, FromPointers)
{
    const double points[] = {0, 1, 2, 3};
    const double values[] = {1, 2, 3, 4};
    DataTable table;
    // The count is smaller than the arrays, so the fourth pair must be left out and maxKey() is 2,
    // not 3.
    table.setValues(points, values, 3);
    EXPECT_EQ(table.size(), 3);
    EXPECT_DOUBLE_EQ(table.maxKey(), 2.0);
    EXPECT_DOUBLE_EQ(table.minKey(), 0.0);
}

TEST_F(DataTableTest, TextForm)
{
    DataTable table(Vec{0, 1.5}, Vec{1, 2.25});
    // The layout is type key, first-derivative flag, constant-extrapolation flag, "$", the points,
    // ";" and the values.
    EXPECT_EQ(table.toString(), "piecewise_linear,1,1$0,1.5;1,2.25");
    EXPECT_EQ(table.pointsToString(), "0,1.5");
    EXPECT_EQ(table.valuesToString(), "1,2.25");

    DataTable back;
    back.fromString(table.toString());
    EXPECT_EQ(back.points(), table.points());
    EXPECT_EQ(back.values(), table.values());
    EXPECT_EQ(back.type(), DataTableType_PiecewiseLinear);
    EXPECT_EQ(back.toString(), table.toString());

    // Every digit that the double needs on the way out, so that it reads back the same.
    DataTable fine(Vec{1e-7, 0.123456789}, Vec{1234567.0, 1.0 / 3.0});
    // Type and flag differ from the defaults of a new table, so they can only match after reading
    // if the text carried them.
    fine.setType(DataTableType_Constant);
    fine.setSplineFirstDerivatives(false);
    EXPECT_EQ(fine.toString(), "constant,0,1$1e-07,0.123456789;1234567,0.3333333333333333");
    DataTable rounded;
    rounded.fromString(fine.toString());
    EXPECT_EQ(rounded.points(), fine.points());
    EXPECT_EQ(rounded.values(), fine.values());
    EXPECT_EQ(rounded.type(), DataTableType_Constant);
    EXPECT_FALSE(rounded.splineFirstDerivatives());
    EXPECT_TRUE(rounded.extrapolateConstant());
}

TEST_F(DataTableTest, FromStringSettings)
{
    struct Row {
        const char* text;
        DataTableType type;
        bool firstDerivatives;
        bool extrapolateConstant;
        Vec points, values;
    };
    // Flags that are left out default to true. A flag that is given is read as a number: "yes" is
    // none and counts as false, while 2 counts as true.
    const Row rows[] = {
        // No "$": data only, default settings.
        {"1,2;3,4", DataTableType_PiecewiseLinear, true, true, {1, 2}, {3, 4}},
        // Unknown key: the cubic spline.
        {"x,0,1$1,2;3,4", DataTableType_CubicSpline, false, true, {1, 2}, {3, 4}},
        {"constant$0;1", DataTableType_Constant, true, true, {0}, {1}},
        {"cubic_spline,1,0$0,1,2;0,1,0",
         DataTableType_CubicSpline,
         true,
         false,
         {0, 1, 2},
         {0, 1, 0}},
        // Items that are not numbers read as 0.
        {"piecewise_linear,yes,2$a,,3;1,b,2",
         DataTableType_PiecewiseLinear,
         false,
         true,
         {0, 0, 3},
         {1, 0, 2}},
        {"$;", DataTableType_CubicSpline, true, true, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        DataTable table;
        // Starts from settings other than the defaults, so a row that expects defaults shows that
        // fromString() resets them and does not merely leave them alone.
        table.setType(DataTableType_Constant);
        table.setExtrapolateConstant(false);
        table.fromString(row.text);
        EXPECT_EQ(table.type(), row.type);
        EXPECT_EQ(table.splineFirstDerivatives(), row.firstDerivatives);
        EXPECT_EQ(table.extrapolateConstant(), row.extrapolateConstant);
        EXPECT_EQ(table.points(), row.points);
        EXPECT_EQ(table.values(), row.values);
        EXPECT_EQ(table.size(), int(row.points.size()));
    }
}

TEST_F(DataTableTest, FromStringErrors)
{
    DataTable table;
    // Without a ";" there are no values, hence 3 points against 0.
    EXPECT_EQ(zarvoMessage([&] { table.fromString("piecewise_linear,1,1$0,1,2"); }),
              "Size doesn't match (3 > 0).");
    EXPECT_EQ(zarvoMessage([&] { table.fromString("2,1;0,0"); }),
              "Points must be in ascending order (1 < 2).");
    // The key lies between the two keys of the refused text, so the exception comes from the
    // failed check and not from the range.
    EXPECT_THROW(table.value(1.5), Vosmek::Exceptions::Exception);
    // The empty table's text comes back empty.
    table.clear();
    DataTable back;
    back.fromString(table.toString());
    EXPECT_TRUE(back.isEmpty());
}

} // namespace
