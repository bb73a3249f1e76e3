// Induction and Joule heating through problem files and the solve road: the magnetic field and
// the heat field it heats are solved in one run; a strip of uniform loss density Q between two
// ends held at 0 K has T = Q x (L - x) / (2 k), which the second-order elements hold exactly, and
// shows Q as its volume heat.
#include "coupled_solve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

struct Case {
    const char* file;
    LinearityType linearity;
    double loss;
    double k;
};

class StripSolve : public CoupledSolve, public ::testing::WithParamInterface<Case>
{
};

TEST_P(StripSolve, StripHeatedByItsLosses)
{
    const Case c = GetParam();
    FieldInfo* heat = solveWith(c.file, "magnetic", "heat", c.linearity);
    ASSERT_NE(heat, nullptr);
    const double L = 0.125;
    double largest = 0.0;
    for (const double x : {0.01, 0.04, 0.0625, 0.1})
        for (const double y : {0.01, 0.05})
            largest = std::max(largest,
                               std::abs(at(heat, x, y)->val[0] - c.loss * x * (L - x) / (2 * c.k)));
    const double peak = c.loss * L * L / (8 * c.k);
    std::printf("  %s, %s heat: relative error %.2e of %g K\n", c.file,
                linearityTypeToStringKey(c.linearity).toUtf8().constData(), largest / peak, peak);
    EXPECT_LT(largest, 1e-8 * peak);

    // The volume heat shown, at a point and at every vertex of the scalar view, is the loss.
    const std::unique_ptr<LocalValue> values(
        heat->plugin()->localValue(heat, 0, 0, SolutionMode_Normal, Point(0.04, 0.03)));
    EXPECT_NEAR(values->values()["heat_volume_heat"].scalar, c.loss, 1e-8 * c.loss);
    const auto view = scalarView(heat, "heat_volume_heat");
    ASSERT_FALSE(view.empty());
    double viewError = 0.0;
    for (const auto& [x, y, q] : view)
        viewError = std::max(viewError, std::abs(q - c.loss));
    EXPECT_LT(viewError, 1e-8 * c.loss);
}

// The eddy loss 1/2 omega^2 sigma |A|^2 of a uniform harmonic potential (omega = sigma = 1,
// A = 100); the Joule loss J^2 / sigma of a direct current (J = sigma = 1e6).
INSTANTIATE_TEST_SUITE_P(
    Losses, StripSolve,
    ::testing::Values(Case{"eddy_strip.z2d", LinearityType_Linear, 5000.0, 1.0},
                      Case{"eddy_strip.z2d", LinearityType_Newton, 5000.0, 1.0},
                      Case{"dc_strip.z2d", LinearityType_Linear, 1e6, 100.0},
                      Case{"dc_strip.z2d", LinearityType_Picard, 1e6, 100.0}));

} // namespace
