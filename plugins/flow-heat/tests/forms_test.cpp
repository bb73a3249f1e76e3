// The convection integrands at one point: the weak form in the plane and about the axis, a fluid
// at rest, and the hard forms reading the flow's iterate in the block.
#include "coupling_checks.h"
#include "flow-heat/flow-heat_integrands.h"

#include <gtest/gtest.h>

namespace
{

using namespace FlowHeat::Integrands;
constexpr CoordinateType P = CoordinateType_Planar, A = CoordinateType_Axisymmetric;
// The target's coefficient functions at 0, the flow's solution at 20.
constexpr int quantities = 0, solutions = 20;

TEST(FlowHeatIntegrands, ConvectionByTheFlowsVelocity)
{
    OnePoint at;
    at.ext[quantities + Heat::he_rho].val[0] = 2.0;
    at.ext[quantities + Heat::he_cp].val[0] = 3.0;
    at.test.val[0] = 0.5;
    at.trial.dx[0] = 4.0;
    at.trial.dy[0] = 7.0;
    const auto value = [&](auto integrand, int j = 0, int sourceForms = 0) {
        return integrand(at.point(quantities, 10, solutions, j, sourceForms));
    };
    // At rest nothing moves; a velocity (1, 0) reads only the x derivative.
    EXPECT_EQ(value(Convection<P>()), 0.0);
    at.ext[solutions].val[0] = 1.0;
    EXPECT_DOUBLE_EQ(value(Convection<P>()), 6.0 * 4.0 * 0.5);
    at.x = 2.0;
    EXPECT_DOUBLE_EQ(value(Convection<A>()), 2.0 * 6.0 * 4.0 * 0.5);
    // Hard forms: the flow's components from block position 1 on, the temperature's iterate at 4.
    at.iterates[1].val[0] = 1.5;
    at.iterates[2].val[0] = -2.0;
    at.iterates[4].dy[0] = 0.25;
    EXPECT_DOUBLE_EQ(value(HardJacobian<P, 0>(), 4, 1), 6.0 * 1.5 * 4.0 * 0.5);
    EXPECT_DOUBLE_EQ(value(HardResidual<P, 1>(), 4, 1), 6.0 * -2.0 * 0.25 * 0.5);
}

} // namespace
