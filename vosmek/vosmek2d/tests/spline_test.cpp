// Cubic splines against hand-derived Hermite pieces, exact reproduction of cubics, end conditions,
// extrapolation and the refusals; the constant one-dimensional function.

#include "function/spline.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using Vosmek::Ord;
using Vosmek::Vosmek1DFunction;
using Vosmek::Vosmek2D::CubicSpline;

namespace
{

constexpr double eps = 1e-12;

// Points (0, 1, 2), values (0, 1, 0). By symmetry s'(1) = 0, so with end slopes 1 and -1 the
// piece on [0, 1] is the Hermite cubic x + x^2 - x^3; with natural ends it is 3x/2 - x^3/2.
CubicSpline hat(bool first_derivative, double left, double right, bool extrapolate)
{
    CubicSpline s({0.0, 1.0, 2.0}, {0.0, 1.0, 0.0}, left, right, first_derivative, first_derivative,
                  extrapolate, extrapolate);
    s.calculate_coefficients();
    return s;
}

TEST(CubicSpline, ClampedEndsGiveTheHermitePieces)
{
    const CubicSpline s = hat(true, 1.0, -1.0, true);
    EXPECT_NEAR(s.value(1.0), 1.0, eps);
    EXPECT_NEAR(s.derivative(0.0), 1.0, eps);
    EXPECT_NEAR(s.derivative(2.0), -1.0, eps);
    EXPECT_NEAR(s.get_left_slope(), 1.0, eps);
    EXPECT_NEAR(s.get_right_slope(), -1.0, eps);
    for (double x : {0.1, 0.5, 0.9}) {
        EXPECT_NEAR(s.value(x), x + x * x - x * x * x, eps) << x;
        EXPECT_NEAR(s.value(2.0 - x), x + x * x - x * x * x, eps) << x;
        EXPECT_NEAR(s.derivative(x), 1 + 2 * x - 3 * x * x, eps) << x;
    }
    // Interval 0 ends at the inner point: its derivative there is the shared one, 0.
    EXPECT_NEAR(s.derivative(1.0), 0.0, eps);
}

TEST(CubicSpline, NaturalEndsHaveZeroCurvature)
{
    const CubicSpline s = hat(false, 0.0, 0.0, true);
    for (double x : {0.0, 0.25, 0.5, 1.0})
        EXPECT_NEAR(s.value(x), 1.5 * x - 0.5 * x * x * x, eps) << x;
    EXPECT_NEAR(s.get_left_slope(), 1.5, eps);
    EXPECT_NEAR(s.get_right_slope(), -1.5, eps);
    // Second derivative by central differences at both ends (inside the table).
    const double h = 1e-4;
    const double left = (s.value(2 * h) - 2 * s.value(h) + s.value(0.0)) / (h * h);
    const double right = (s.value(2.0) - 2 * s.value(2.0 - h) + s.value(2.0 - 2 * h)) / (h * h);
    EXPECT_NEAR(left, 0.0, 1e-3);
    EXPECT_NEAR(right, 0.0, 1e-3);
}

struct ExtrapolationCase {
    bool linear;
    double value_left, derivative_left, value_right, derivative_right;
};

class CubicSplineExtrapolation : public ::testing::TestWithParam<ExtrapolationCase>
{
};

TEST_P(CubicSplineExtrapolation, BeyondTheEnds)
{
    const ExtrapolationCase c = GetParam();
    const CubicSpline s = hat(true, 1.0, -1.0, c.linear);
    EXPECT_NEAR(s.value(-1.0), c.value_left, eps);
    EXPECT_NEAR(s.derivative(-1.0), c.derivative_left, eps);
    EXPECT_NEAR(s.value(3.0), c.value_right, eps);
    EXPECT_NEAR(s.derivative(3.0), c.derivative_right, eps);
}

INSTANTIATE_TEST_SUITE_P(Ends, CubicSplineExtrapolation,
                         ::testing::Values(ExtrapolationCase{true, -1.0, 1.0, -1.0, -1.0},
                                           ExtrapolationCase{false, 0.0, 0.0, 0.0, 0.0}),
                         [](const ::testing::TestParamInfo<ExtrapolationCase>& info) {
                             return info.param.linear ? "Linear" : "Constant";
                         });

TEST(CubicSpline, ReproducesACubicOnUnevenPoints)
{
    // A spline whose end slopes are those of a cubic is that cubic: the cubic satisfies every
    // equation of the system. The pieces are written in the abscissa itself, so points far from
    // zero also check the unshifted form.
    auto f = [](double x) { return 2.0 - 0.5 * x + 0.25 * x * x - 0.125 * x * x * x; };
    auto df = [](double x) { return -0.5 + 0.5 * x - 0.375 * x * x; };
    const std::vector<double> xs = {1.0, 1.3, 2.2, 2.25, 3.9, 5.0};
    std::vector<double> ys;
    for (double x : xs)
        ys.push_back(f(x));
    CubicSpline s(xs, ys, df(xs.front()), df(xs.back()));
    s.calculate_coefficients();
    ASSERT_EQ(s.get_coefficients().size(), xs.size() - 1);
    for (double x = 1.0; x <= 5.0; x += 0.07) {
        EXPECT_NEAR(s.value(x), f(x), 1e-9) << x;
        EXPECT_NEAR(s.derivative(x), df(x), 1e-9) << x;
    }
}

TEST(CubicSpline, TwoPointsGiveOneCubicFromBothConditions)
{
    // s(0) = 1, s(1) = 3, s'(0) = 0, s''(1) = 0  =>  s = 1 + 3x^2 - x^3.
    CubicSpline s({0.0, 1.0}, {1.0, 3.0}, 0.0, 0.0, true, false, false, false);
    s.calculate_coefficients();
    for (double x : {0.0, 0.3, 0.5, 1.0})
        EXPECT_NEAR(s.value(x), 1 + 3 * x * x - x * x * x, eps) << x;
}

TEST(CubicSpline, RefusesBadTables)
{
    EXPECT_THROW(CubicSpline({0.0, 0.0, 1.0}, {0.0, 1.0, 2.0}, 0, 0),
                 Vosmek::Exceptions::Exception);
    EXPECT_THROW(CubicSpline({0.0, 2.0, 1.0}, {0.0, 1.0, 2.0}, 0, 0),
                 Vosmek::Exceptions::Exception);

    // Accepted by the constructor, refused by the calculation (closer than the tolerance), as are
    // a single point, mismatched counts and an empty table: no coefficients, evaluation refused.
    std::vector<CubicSpline> refused;
    refused.emplace_back(std::vector<double>{0.0, 1e-16, 1.0}, std::vector<double>{0, 1, 2}, 0, 0);
    refused.emplace_back(std::vector<double>{0.0}, std::vector<double>{1.0}, 0, 0);
    refused.emplace_back(std::vector<double>{0.0, 1.0}, std::vector<double>{1.0, 2.0, 3.0}, 0, 0);
    refused.emplace_back(std::vector<double>{}, std::vector<double>{}, 0, 0);
    for (CubicSpline& s : refused) {
        s.calculate_coefficients();
        EXPECT_FALSE(s.has_coefficients());
        EXPECT_THROW(s.value(0.5), Vosmek::Exceptions::Exception);
        EXPECT_THROW(s.derivative(0.5), Vosmek::Exceptions::Exception);
    }
}

TEST(CubicSpline, EvaluationBeforeCalculationIsAnError)
{
    CubicSpline s({0.0, 1.0}, {0.0, 1.0}, 0, 0);
    try {
        s.value(0.5);
        FAIL() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_NE(e.message().find("calculate_coefficients"), std::string::npos);
    }
}

TEST(CubicSpline, IntegrationOrders)
{
    CubicSpline s({0.0, 1.0}, {0.0, 1.0}, 0, 0);
    EXPECT_EQ(s.value(Ord(5)).get_order(), 3);
    EXPECT_EQ(s.derivative(Ord(5)).get_order(), 2);
}

TEST(Vosmek1DFunction, ConstantAndUndefined)
{
    const Vosmek1DFunction<double> c(2.5);
    EXPECT_EQ(c.value(7.0), 2.5);
    EXPECT_EQ(c.derivative(7.0), 0.0);
    EXPECT_EQ(c.value(Ord(4)).get_order(), 0);
    EXPECT_EQ(c.derivative(Ord(4)).get_order(), 0);

    const Vosmek1DFunction<double> undefined;
    EXPECT_THROW(undefined.value(1.0), Vosmek::Exceptions::MethodNotOverridenException);
    EXPECT_THROW(undefined.derivative(1.0), Vosmek::Exceptions::MethodNotOverridenException);
    EXPECT_THROW(undefined.value(Ord(1)), Vosmek::Exceptions::MethodNotOverridenException);
    EXPECT_THROW(undefined.derivative(Ord(1)), Vosmek::Exceptions::MethodNotOverridenException);
}

} // namespace
