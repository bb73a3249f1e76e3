// The loss integrands at one point: the eddy loss of the four harmonic components in the plane
// and about the axis, the external current's share, the motion-induced loss, Newton's sign and
// the hard forms' columns.
#include "coupling_checks.h"
#include "magnetic-heat/magnetic-heat_integrands.h"

#include <gtest/gtest.h>

namespace
{

using namespace MagneticHeat::Integrands;
constexpr CoordinateType P = CoordinateType_Planar, A = CoordinateType_Axisymmetric;
// The source's coefficient functions at 0, its solution's components at 30.
constexpr int quantities = 0, solutions = 30;

class MagneticHeatIntegrands : public ::testing::Test
{
protected:
    void SetUp() override { at.test.val[0] = 1.0; }
    double& slot(int s) { return at.ext[quantities + s].val[0]; }
    Vosmek::Vosmek2D::Func<double>& component(int c) { return at.ext[solutions + c]; }
    template <class I> double value(double frequency, int j = 0)
    {
        Kit::FormPoint<double> p = at.point(24, quantities, solutions, j);
        p.frequency = frequency;
        return I()(p);
    }

    OnePoint at;
    // omega = 1.
    const double f = 1.0 / two_pi;
};

TEST_F(MagneticHeatIntegrands, EddyLossOfTheHarmonicComponents)
{
    slot(Magnetic::ma_gamma) = 1.0;
    component(0).val[0] = 1.0;
    EXPECT_DOUBLE_EQ(value<Eddy<P>>(f), 0.5);
    component(2).val[0] = 1.0;
    EXPECT_DOUBLE_EQ(value<Eddy<P>>(f), 2.0);
    EXPECT_DOUBLE_EQ(value<Kit::Negated<Eddy<P>>>(f), -2.0);
    // About the axis at r = 2 the total-current part enters divided by 2 pi (r + 1e-12), and the
    // integrand carries r.
    at.x = 2.0;
    const double a = 1.0 + 1.0 / (two_pi * (2.0 + 1e-12));
    EXPECT_DOUBLE_EQ(value<Eddy<A>>(f), 2.0 * 0.5 * a * a);
    EXPECT_EQ(value<Eddy<P>>(0.0), 0.0);
}

// |J_ext - j omega sigma A|^2 / (2 sigma): with A = 0 the external current's own loss, with the
// induced current opposing it none; without conductivity no loss at all.
TEST_F(MagneticHeatIntegrands, ExternalCurrentOfAHarmonicConductor)
{
    slot(Magnetic::ma_gamma) = 4.0;
    slot(Magnetic::ma_Jer_compl) = 6.0;
    EXPECT_DOUBLE_EQ(value<Eddy<P>>(f), 36.0 / 8.0);
    // J_ext = j omega sigma A, the current the external one drives.
    slot(Magnetic::ma_Jer_compl) = 0.0;
    slot(Magnetic::ma_Jei_compl) = 8.0;
    component(0).val[0] = 2.0;
    EXPECT_NEAR(value<Eddy<P>>(f), 0.0, 1e-14);
    slot(Magnetic::ma_gamma) = 0.0;
    EXPECT_EQ(value<Eddy<P>>(f), 0.0);
    // A conductor of prescribed total current loads the density field, not the complete one.
    slot(Magnetic::ma_gamma) = 4.0;
    slot(Magnetic::ma_JVariable) = 1.0;
    component(0).val[0] = 0.0;
    slot(Magnetic::ma_Jei) = 2.0;
    EXPECT_DOUBLE_EQ(value<Eddy<P>>(f), 4.0 / 8.0);
}

TEST_F(MagneticHeatIntegrands, LossOfASteadyField)
{
    slot(Magnetic::ma_gamma) = 1.0;
    component(0).dx[0] = 1.0;
    // At rest nothing is induced, whatever the potential.
    EXPECT_EQ(value<Motion<P>>(0.0), 0.0);
    slot(Magnetic::ma_vx) = 1.0;
    EXPECT_DOUBLE_EQ(value<Motion<P>>(0.0), 1.0);
    EXPECT_DOUBLE_EQ(value<Kit::Negated<Motion<P>>>(0.0), -1.0);
    // A rotation about the origin: at (0, 2) the velocity is (-2 omega, 0).
    slot(Magnetic::ma_vx) = 0.0;
    slot(Magnetic::ma_va) = 0.5;
    at.y = 2.0;
    EXPECT_DOUBLE_EQ(value<Motion<P>>(0.0), 1.0);
    // A direct current J loses J^2 / sigma, in the plane and about the axis (times r).
    slot(Magnetic::ma_va) = 0.0;
    slot(Magnetic::ma_gamma) = 2.0;
    slot(Magnetic::ma_Jer_compl) = 4.0;
    EXPECT_DOUBLE_EQ(value<Motion<P>>(0.0), 8.0);
    at.x = 3.0;
    EXPECT_DOUBLE_EQ(value<Motion<A>>(0.0), 24.0);
    // Without conductivity nothing flows that could lose heat.
    slot(Magnetic::ma_gamma) = 0.0;
    slot(Magnetic::ma_vx) = 1.0;
    EXPECT_EQ(value<Motion<P>>(0.0), 0.0);
}

TEST_F(MagneticHeatIntegrands, HardFormsReadTheirColumn)
{
    slot(Magnetic::ma_gamma) = 3.0;
    at.iterates[1].val[0] = 2.0;
    at.trial.val[0] = 0.5;
    EXPECT_DOUBLE_EQ(value<HardJacobian<P>>(f, 1), -3.0 * 2.0 * 0.5);
    EXPECT_DOUBLE_EQ(value<HardResidual<P>>(f, 1), -0.5 * 3.0 * 4.0);
    EXPECT_EQ(value<HardResidual<P>>(f, 0), 0.0);
}

} // namespace
