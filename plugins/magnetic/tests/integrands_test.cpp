// The magnetic integrands at single points: the Newton Jacobians against the derivative of their
// residuals, hand values of the terms with a sign or a branch, and the orders the terms demand.
#include "common/tests/field_point.h"
#include "magnetic/magnetic_flux_density.h"
#include "magnetic/magnetic_integrands.h"
#include "magnetic/magnetic_special_functions.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace Magnetic;
using namespace Magnetic::Integrands;
using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

namespace
{

// The functions of one point, the trial and test functions and the iterate given with the point.
class PointData : public FieldPoint<slot_count>
{
public:
    using FieldPoint::FieldPoint;

    Kit::FormPoint<double> point(const PotentialAtPoint& trial, const PotentialAtPoint& test,
                                 const PotentialAtPoint& iterate)
    {
        fill(u, trial);
        fill(v, test);
        fill(U, iterate);
        return FieldPoint::point();
    }

private:
    static void fill(Function& f, const PotentialAtPoint& a)
    {
        f.val[0] = a.value;
        f.dx[0] = a.dx;
        f.dy[0] = a.dy;
    }
};

// A nonlinear material: mu_r(B) = 1 + 900 / (1 + B^2).
double relativePermeability(double b)
{
    return 1.0 + 900.0 / (1.0 + b * b);
}
double relativePermeabilityDerivative(double b)
{
    return -1800.0 * b / ((1.0 + b * b) * (1.0 + b * b));
}

PotentialAtPoint plus(const PotentialAtPoint& a, double t, const PotentialAtPoint& d)
{
    return {a.value + t * d.value, a.dx + t * d.dx, a.dy + t * d.dy};
}

// Sets the slots that the Laplace terms read from the iterate U (and the other part W of a
// harmonic field), as the material and special functions would.
void setMaterial(PointData& data, CoordinateType c, const PotentialAtPoint& U,
                 const PotentialAtPoint* W, double x)
{
    const double b = W ? fluxDensity(c, U, *W, x) : fluxDensity(c, U, x);
    data.set(ma_mur, relativePermeability(b));
    data.set(ma_mur_derivative, relativePermeabilityDerivative(b));
    data.set(ma_one_over_mu, Special::oneOverMu(relativePermeability(b)));
    data.set(ma_one_over_norm_a, Special::oneOverNormA(b));
}

struct JacobianCase {
    CoordinateType coordinate;
    bool steadyFactor;
    bool harmonic;
};

class NewtonJacobian : public ::testing::TestWithParam<JacobianCase>
{
};

// d/dt of the residual nu(|B(U + t u)|) (grad (U + t u), grad v) at t = 0 equals the Laplace
// form plus its Jacobian correction on the trial function u.
TEST_P(NewtonJacobian, IsTheDerivativeOfTheResidual)
{
    const JacobianCase c = GetParam();
    const double x = 0.3, y = 0.1;
    const PotentialAtPoint U{0.02, 0.7, -0.4}, u{0.5, -0.3, 0.8}, v{0.2, 1.1, 0.6};
    const PotentialAtPoint W{0.01, 0.2, 0.5}; // the other part of a harmonic potential
    const PotentialAtPoint* other = c.harmonic ? &W : nullptr;

    auto residual = [&](double t) {
        PointData data(x, y);
        const PotentialAtPoint shifted = plus(U, t, u);
        setMaterial(data, c.coordinate, shifted, other, x);
        const auto p = data.point(shifted, v, shifted);
        return c.coordinate == CoordinateType_Axisymmetric
                   ? Laplace<CoordinateType_Axisymmetric>()(p)
                   : Laplace<CoordinateType_Planar>()(p);
    };
    PointData data(x, y);
    setMaterial(data, c.coordinate, U, other, x);
    const auto p = data.point(u, v, U);
    double jacobian = 0.0;
    if (c.coordinate == CoordinateType_Axisymmetric)
        jacobian = Laplace<CoordinateType_Axisymmetric>()(p) +
                   (c.steadyFactor ? JacobianLaplace<CoordinateType_Axisymmetric, true>()(p)
                                   : JacobianLaplace<CoordinateType_Axisymmetric>()(p));
    else
        jacobian =
            Laplace<CoordinateType_Planar>()(p) + JacobianLaplace<CoordinateType_Planar>()(p);

    // Central difference: error h^2 |R'''| against round-off eps |R| / h.
    const double h = 1e-5;
    const double difference = (residual(h) - residual(-h)) / (2 * h);
    EXPECT_NEAR(jacobian, difference, 1e-7 * std::abs(difference));
    // The correction matters: without it the Jacobian is off by more than the tolerance.
    EXPECT_GT(std::abs(Laplace<CoordinateType_Planar>()(p) - difference),
              1e-3 * std::abs(difference));
}

INSTANTIATE_TEST_SUITE_P(Magnetic, NewtonJacobian,
                         ::testing::Values(JacobianCase{CoordinateType_Planar, false, false},
                                           JacobianCase{CoordinateType_Axisymmetric, true, false},
                                           JacobianCase{CoordinateType_Planar, false, true},
                                           JacobianCase{CoordinateType_Axisymmetric, false, true}));

TEST(MagneticIntegrands, ConstantPermeabilityLeavesOnlyTheLaplaceTerm)
{
    PointData data(0.5, 0.0);
    data.set(ma_one_over_mu, Special::oneOverMu(1.0));
    data.set(ma_one_over_norm_a, 2.0);
    const auto p = data.point({1, 2, 3}, {1, 4, 5}, {1, 6, 7});
    EXPECT_EQ(JacobianLaplace<CoordinateType_Planar>()(p), 0.0);
    EXPECT_EQ(JacobianLaplace<CoordinateType_Axisymmetric>()(p), 0.0);
    data.set(ma_mur, 1.0);
    EXPECT_EQ((JacobianLaplace<CoordinateType_Axisymmetric, true>()(p)), 0.0);
}

TEST(MagneticIntegrands, HandValues)
{
    const double x = 0.25, y = 2.0, f = 50.0;
    PointData data(x, y);
    data.set(ma_gamma, 3.0);
    data.set(mu_Brm, 1.2);
    data.set(ma_one_over_mu, 10.0);
    data.set(ma_sin_Bra, 0.6);
    data.set(ma_cos_Bra, 0.8);
    data.set(ma_vx, 1.0);
    data.set(ma_vy, 2.0);
    data.set(ma_va, 4.0);
    data.set(ma_Jer, 7.0);
    data.set(ma_Jer_compl, 11.0);
    data.set(ma_Itr, 26.0);
    auto p = data.point({2.0, 0.5, -1.0}, {3.0, 1.5, 2.0}, {});
    p.frequency = f;
    p.volume = 2.0;

    const double omega = Kit::two_pi * f;
    // Remanence: 1.2 * 10 * (0.8 * 2 - 0.6 * 1.5); axisymmetric the negative.
    EXPECT_DOUBLE_EQ(Remanence<CoordinateType_Planar>()(p), 8.4);
    EXPECT_DOUBLE_EQ(Remanence<CoordinateType_Axisymmetric>()(p), -8.4);
    // Velocity: -3 * 2 * ((1 - 2 * 4) * 1.5 + (2 + 0.25 * 4) * 2); axisymmetric: vy only.
    EXPECT_DOUBLE_EQ(Velocity<CoordinateType_Planar>()(p), -6.0 * (-10.5 + 6.0));
    EXPECT_DOUBLE_EQ(Velocity<CoordinateType_Axisymmetric>()(p), -3.0 * 2.0 * 2.0 * 2.0);
    // Laplace, axisymmetric: 10 * (0.5 * 1.5 - 1 * 2 + 2 * 1.5 / 0.25).
    EXPECT_DOUBLE_EQ(Laplace<CoordinateType_Axisymmetric>()(p), 10.0 * (0.75 - 2.0 + 12.0));
    // The eddy-current couplings are equal and opposite.
    EXPECT_DOUBLE_EQ(EddyCoupling<-1>()(p), -3.0 * omega * 6.0);
    EXPECT_DOUBLE_EQ(EddyCoupling<+1>()(p), -EddyCoupling<-1>()(p));

    // JV = 0: no total-current coupling, 1 on the diagonal, the complete density on the right.
    EXPECT_EQ((TotalCurrentInPotentialRow<CoordinateType_Planar, -1>()(p)), 0.0);
    EXPECT_EQ(PotentialInTotalCurrentRow<-1>()(p), 0.0);
    EXPECT_EQ((TotalCurrentDiagonal<CoordinateType_Axisymmetric, -1>()(p)), 1.0);
    EXPECT_DOUBLE_EQ((HarmonicCurrent<ma_Jer_compl, ma_Jer>()(p)), 11.0 * 3.0);
    EXPECT_EQ((TotalCurrentRhs<ma_Itr, ma_Jer>()(p)), 0.0);
    // JV = 1: the external density alone; the diagonal is the induced current.
    data.set(ma_JVariable, 1.0);
    EXPECT_DOUBLE_EQ((HarmonicCurrent<ma_Jer_compl, ma_Jer>()(p)), 7.0 * 3.0);
    EXPECT_DOUBLE_EQ((TotalCurrentDiagonal<CoordinateType_Planar, -1>()(p)), -omega * 3.0 * 2.0);
    EXPECT_DOUBLE_EQ((TotalCurrentRhs<ma_Itr, ma_Jer>()(p)), 26.0 / 2.0 - 7.0);
    // Frequency 0: the diagonal of a prescribed current vanishes.
    p.frequency = 0.0;
    EXPECT_EQ((TotalCurrentDiagonal<CoordinateType_Planar, 1>()(p)), 0.0);
    // On the axis the circumference keeps its 1e-12.
    PointData axis(0.0, 0.0);
    axis.set(ma_gamma, 1.0);
    axis.set(ma_JVariable, 1.0);
    auto q = axis.point({1, 0, 0}, {1, 0, 0}, {});
    q.frequency = 1.0;
    EXPECT_TRUE(std::isfinite(TotalCurrentInPotentialRow<CoordinateType_Axisymmetric, 1>()(q)));

    // Newton right-hand sides are exactly -1 times their twins; surface currents are -K v.
    p.boundaryReal = 4.0;
    EXPECT_EQ(SurfaceCurrent<false>()(p), -12.0);
    EXPECT_EQ(Kit::Negated<SurfaceCurrent<false>>()(p), 12.0);
    EXPECT_EQ(Kit::Negated<Remanence<CoordinateType_Planar>>()(p),
              -Remanence<CoordinateType_Planar>()(p));
}

// Orders of the terms by the rules of the generated forms: trial and test functions of order 3
// (derivatives 2), the iterate of order 4 (derivatives 3), coefficients of order 1, x of order 1.
class Orders : public ::testing::Test
{
protected:
    Orders()
    {
        auto set = [](Func<Ord>& f, int value, int derivative) {
            f.val = Ord(value);
            f.dx = Ord(derivative);
            f.dy = Ord(derivative);
        };
        set(u, 3, 2);
        set(v, 3, 2);
        set(U, 4, 3);
        for (auto& c : coefficients)
            c.val = Ord(1);
        for (int s = 0; s < slot_count; ++s)
            pointers[s] = &coefficients[s];
        geometry.x = Ord(1);
        geometry.y = Ord(1);
        p.trial = &u;
        p.test = &v;
        p.iterate = &U;
        p.geometry = &geometry;
        p.ext = pointers.data();
    }

    Func<Ord> u, v, U;
    std::array<Func<Ord>, slot_count> coefficients;
    std::array<Func<Ord>*, slot_count> pointers;
    Geom<Ord> geometry;
    Kit::FormPoint<Ord> p;
};

TEST_F(Orders, FollowTheExpression)
{
    using C = CoordinateType;
    const C planar = CoordinateType_Planar, axi = CoordinateType_Axisymmetric;
    struct Row {
        const char* term;
        int order;
        int expected;
    };
    const Row rows[] = {
        {"laplace planar", Laplace<planar>()(p).get_order(), 1 + 2 + 2},
        {"laplace axisymmetric", Laplace<axi>()(p).get_order(), 1 + 30},
        {"velocity planar", Velocity<planar>()(p).get_order(), 1 + 3 + (1 + 1) + 2},
        {"velocity axisymmetric", Velocity<axi>()(p).get_order(), 1 + 3 + 1 + 2},
        {"jacobian planar", JacobianLaplace<planar>()(p).get_order(), 1 + 2 + 1 + 5 + 5},
        {"jacobian steady axisymmetric", JacobianLaplace<axi, true>()(p).get_order(),
         30 + 60 + 1 + 30},
        {"jacobian harmonic axisymmetric", JacobianLaplace<axi>()(p).get_order(),
         1 + 2 + 1 + 60 + 30},
        {"remanence", Remanence<planar>()(p).get_order(), 1 + 1 + 1 + 2},
        {"eddy coupling", EddyCoupling<1>()(p).get_order(), 1 + 3 + 3},
        {"total current, potential row, planar",
         TotalCurrentInPotentialRow<planar, 1>()(p).get_order(), 1 + 1 + 3 + 3},
        {"total current, potential row, axisymmetric",
         TotalCurrentInPotentialRow<axi, 1>()(p).get_order(), 30},
        {"potential in total-current row", PotentialInTotalCurrentRow<1>()(p).get_order(),
         1 + 1 + 3},
        // The induced current's order, not the roughest: it sets the quadrature of every form
        // on a conductor.
        {"total-current diagonal", TotalCurrentDiagonal<planar, 1>()(p).get_order(), 1 + 3},
        {"total-current diagonal, axisymmetric", TotalCurrentDiagonal<axi, 1>()(p).get_order(), 30},
        {"harmonic current", HarmonicCurrent<ma_Jer_compl, ma_Jer>()(p).get_order(), 1 + 1 + 3},
        {"total-current right-hand side", TotalCurrentRhs<ma_Itr, ma_Jer>()(p).get_order(), 2},
        {"surface current", SurfaceCurrent<true>()(p).get_order(), 3},
        {"time scheme mass", TimeSchemeMass()(p).get_order(), 6},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.order, row.expected) << row.term;
}

TEST(MagneticFluxDensity, OfThePotential)
{
    const PotentialAtPoint gradient34{0.0, 3.0, 4.0}, zero{}, radius{0.5, 1.0, 0.0};
    EXPECT_DOUBLE_EQ(materialFluxDensity(CoordinateType_Planar, gradient34, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(materialFluxDensity(CoordinateType_Planar, gradient34, zero, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(materialFluxDensity(CoordinateType_Planar, zero, gradient34, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(materialFluxDensity(CoordinateType_Planar, gradient34, gradient34, 1.0),
                     std::sqrt(50.0));
    // A = r: B = r / (r + 1e-12) + 1, close to 2, in either part of a harmonic potential.
    EXPECT_NEAR(materialFluxDensity(CoordinateType_Axisymmetric, radius, 0.5), 2.0, 1e-11);
    EXPECT_LT(materialFluxDensity(CoordinateType_Axisymmetric, radius, 0.5), 2.0);
    EXPECT_EQ(materialFluxDensity(CoordinateType_Axisymmetric, zero, radius, 0.5),
              materialFluxDensity(CoordinateType_Axisymmetric, radius, zero, 0.5));
    // On the axis: a zero potential gives dA/dr, a nonzero one is scaled by 1e12.
    EXPECT_DOUBLE_EQ(materialFluxDensity(CoordinateType_Axisymmetric, {0.0, 3.0, 0.0}, 0.0), 3.0);
    EXPECT_NEAR(materialFluxDensity(CoordinateType_Axisymmetric, {1.0, 0.0, 0.0}, 0.0), 1e12, 1e-3);
    // The special functions take the radius as it is: A = r gives exactly 2.
    EXPECT_EQ(fluxDensity(CoordinateType_Axisymmetric, radius, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(fluxDensity(CoordinateType_Planar, gradient34, gradient34, 1.0),
                     std::sqrt(50.0));
}

TEST(MagneticSpecialFunctions, HandValues)
{
    EXPECT_DOUBLE_EQ(Special::oneOverMu(1.0), 795774.7154594767);
    EXPECT_DOUBLE_EQ(Special::sinAngle(90.0), 1.0);
    EXPECT_DOUBLE_EQ(Special::cosAngle(90.0), 6.123233995736766e-17);
    EXPECT_EQ(Special::oneOverNormA(0.0), 0.0);
    EXPECT_EQ(Special::oneOverNormA(std::nan("")), 0.0);
    EXPECT_EQ(Special::oneOverNormA(4.0), 0.25);
    // J at P = 0, I / S at P = 1, a blend between.
    EXPECT_EQ(Special::completeCurrentDensity(5.0, 0.0, 8.0, 2.0), 5.0);
    EXPECT_EQ(Special::completeCurrentDensity(5.0, 1.0, 8.0, 2.0), 4.0);
    EXPECT_EQ(Special::completeCurrentDensity(5.0, 0.5, 8.0, 2.0), 4.5);
    EXPECT_EQ(Special::currentIsVariable(5.8e7, 1.0), 1.0);
    EXPECT_EQ(Special::currentIsVariable(0.0, 1.0), 0.0);
    EXPECT_EQ(Special::currentIsVariable(5.8e7, 0.0), 0.0);
}

} // namespace
