// The thermal expansion integrands at one point: the bulk coefficient, the divergence of the
// test function about an axis, Newton's sign, and the hard forms giving the weak load.
#include "coupling_checks.h"
#include "heat-elasticity/heat-elasticity_integrands.h"

#include <gtest/gtest.h>

namespace
{

using namespace HeatElasticity::Integrands;
using Elasticity::st_alpha;
using Elasticity::st_E;
using Elasticity::st_nu;
using Elasticity::st_Tr;

// The target's coefficient functions at 0, the temperature (the source's solution) at 20.
constexpr int quantities = 0, solutions = 20;

class HeatElasticityIntegrands : public ::testing::Test
{
protected:
    void set(double E, double nu, double alpha, double T, double Tref)
    {
        at.ext[quantities + st_E].val[0] = E;
        at.ext[quantities + st_nu].val[0] = nu;
        at.ext[quantities + st_alpha].val[0] = alpha;
        at.ext[quantities + st_Tr].val[0] = Tref;
        at.ext[solutions].val[0] = T;
        at.test.val[0] = 0.7;
        at.test.dx[0] = 0.3;
        at.test.dy[0] = -0.4;
        at.x = 2.0;
    }
    template <class I> double value(int j = 0)
    {
        return I()(at.point(quantities, 0, solutions, j));
    }

    OnePoint at;
};

TEST_F(HeatElasticityIntegrands, LoadOfTheTemperatureAboveTheReference)
{
    // nu = 0: K_T = E; nu = 0.25: K_T = E / (1 - 2 nu) = 2 E.
    set(3.0, 0.0, 0.5, 310.0, 300.0);
    EXPECT_DOUBLE_EQ((value<Expansion<CoordinateType_Planar, 0>>()), 3.0 * 0.5 * 10.0 * 0.3);
    EXPECT_DOUBLE_EQ((value<Expansion<CoordinateType_Planar, 1>>()), 3.0 * 0.5 * 10.0 * -0.4);
    set(3.0, 0.25, 0.5, 310.0, 300.0);
    const double load = 6.0 * 0.5 * 10.0;
    EXPECT_DOUBLE_EQ((value<Expansion<CoordinateType_Planar, 0>>()), load * 0.3);
    // About the axis: r (v / r + v_r) = v + r v_r, and r v_z; no factor 2 pi.
    EXPECT_DOUBLE_EQ((value<Expansion<CoordinateType_Axisymmetric, 0>>()), load * (0.7 + 2 * 0.3));
    EXPECT_DOUBLE_EQ((value<Expansion<CoordinateType_Axisymmetric, 1>>()), load * 2 * -0.4);
    EXPECT_DOUBLE_EQ((value<Kit::Negated<Expansion<CoordinateType_Axisymmetric, 0>>>()),
                     -load * (0.7 + 2 * 0.3));
    set(3.0, 0.25, 0.5, 300.0, 300.0);
    EXPECT_EQ((value<Expansion<CoordinateType_Planar, 0>>()), 0.0);
}

// The hard block against the temperature u with the reference load gives the weak load of the
// same temperature; the Newton residual at the iterate T is the negated weak load.
TEST_F(HeatElasticityIntegrands, HardFormsGiveTheWeakLoad)
{
    set(2.0, 0.3, 1e-2, 350.0, 300.0);
    at.trial.val[0] = 350.0;
    at.iterates[1].val[0] = 350.0;
    constexpr CoordinateType A = CoordinateType_Axisymmetric;
    const double weak = value<Expansion<A, 1>>();
    const double hard = -value<HardExpansion<A, 1>>() + value<HardReference<A, 1>>();
    EXPECT_NEAR(hard, weak, 1e-14 * std::abs(weak));
    const double residual = value<HardResidual<A, 1>>(1);
    EXPECT_NEAR(residual, -weak, 1e-14 * std::abs(weak));
}

} // namespace
