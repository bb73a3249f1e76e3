// Convection by a flow through a problem file and the solve road: the flow field and the heat
// field it carries are solved in one run, the heat field linear, by Picard iteration and by
// Newton's method, against the closed form of 1-D convection and diffusion at Pe = 10.
#include "coupled_solve.h"

#include <cmath>
#include <cstdio>

namespace
{

class ConvectionSolve : public CoupledSolve, public ::testing::WithParamInterface<LinearityType>
{
};

TEST_P(ConvectionSolve, TemperatureAlongAUniformFlow)
{
    FieldInfo* heat = solveWith("convection_diffusion.z2d", "flow", "heat", GetParam());
    ASSERT_NE(heat, nullptr);
    // The flow is uniform.
    EXPECT_NEAR(at(Zarvo2D::problem()->fieldInfo("flow"), 0.5, 0.06, 0)->val[0], 1.0, 1e-8);
    const double Pe = 10.0;
    double largest = 0.0;
    for (const double x : {0.1, 0.3, 0.5, 0.7, 0.8, 0.9, 0.95, 0.98})
        for (const double y : {0.01, 0.1}) {
            const double exact = 300.0 + std::expm1(Pe * x) / std::expm1(Pe);
            largest = std::max(largest, std::abs(at(heat, x, y)->val[0] - exact));
        }
    std::printf("  %s heat: largest error %.2e K of 1 K\n",
                linearityTypeToStringKey(GetParam()).toUtf8().constData(), largest);
    EXPECT_LT(largest, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(HeatLinearities, ConvectionSolve,
                         ::testing::Values(LinearityType_Linear, LinearityType_Picard,
                                           LinearityType_Newton));

} // namespace
