// Joule heating through a problem file and the solve road: the current field and the heat field
// it heats are solved in one run, the heat field linear, by Picard iteration and by Newton's
// method, against the closed form of a wire heated by a uniform current density.
#include "coupled_solve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

class WireSolve : public CoupledSolve, public ::testing::WithParamInterface<LinearityType>
{
};

// T(r) = T_s + sigma E^2 (R^2 - r^2) / (4 k): a quadratic, which the second-order elements hold
// exactly; the error left is the solvers'.
TEST_P(WireSolve, TemperatureOfAWireHeatedByItsCurrent)
{
    FieldInfo* heat = solveWith("wire.z2d", "current", "heat", GetParam());
    ASSERT_NE(heat, nullptr);
    const double R = 0.5, sigma = 1000.0, E = 1.0, k = 10.0, Ts = 300.0;
    const double rise = sigma * E * E * R * R / (4.0 * k);
    // The current field is solved in the same run: its potential rises linearly along the axis.
    EXPECT_NEAR(at(Zarvo2D::problem()->fieldInfo("current"), 0.2, 0.25)->val[0], 0.25, 1e-10);
    double largest = 0.0;
    for (const double r : {0.0, 0.1, 0.25, 0.4, 0.5})
        for (const double z : {0.05, 0.5, 0.95}) {
            const double exact = Ts + sigma * E * E * (R * R - r * r) / (4.0 * k);
            largest = std::max(largest, std::abs(at(heat, r, z)->val[0] - exact));
        }
    // The volume heat shown is the Joule heating sigma E^2 the heat field takes from the current.
    const std::unique_ptr<LocalValue> values(
        heat->plugin()->localValue(heat, 0, 0, SolutionMode_Normal, Point(0.2, 0.5)));
    EXPECT_NEAR(values->values()["heat_volume_heat"].scalar, sigma * E * E, 1e-8 * sigma);
    // And so does the scalar view, at every vertex.
    const auto view = scalarView(heat, "heat_volume_heat");
    ASSERT_FALSE(view.empty());
    double viewError = 0.0;
    for (const auto& [x, y, q] : view)
        viewError = std::max(viewError, std::abs(q - sigma * E * E));
    EXPECT_LT(viewError, 1e-8 * sigma);
    std::printf("  %s heat: largest error %.2e K of a rise of %g K\n",
                linearityTypeToStringKey(GetParam()).toUtf8().constData(), largest, rise);
    EXPECT_LT(largest, 1e-4 * rise);
}

INSTANTIATE_TEST_SUITE_P(HeatLinearities, WireSolve,
                         ::testing::Values(LinearityType_Linear, LinearityType_Picard,
                                           LinearityType_Newton));

} // namespace
