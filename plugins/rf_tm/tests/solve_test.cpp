// RF TM waves opened from problem files and solved through the problem's solve road, against
// closed forms: the TM1 mode of a parallel-plate guide with a matched outlet (its phase constant,
// no reflection, the same power through two cross-sections) and a plane wave in a lossy medium.
#include "common/physical_constants.h"
#include "guided_wave.h"
#include "solved_problem.h"
#include "weakform/func.h"

#include <cmath>
#include <complex>
#include <cstdio>

namespace
{

constexpr double a = 0.1;

class Rf_tmSolve : public SolvedProblem
{
protected:
    std::complex<double> H(double x, double y)
    {
        const auto values = pointValues(x, y);
        return {values["rf_tm_magnetic_field_real"].scalar,
                values["rf_tm_magnetic_field_imag"].scalar};
    }
    /// The power through the cross-section at x per unit depth: the Poynting vector's x
    /// component integrated over 0 < y < a.
    double power(double x)
    {
        return integrateAcross(
            [&](double y) { return pointValues(x, y)["rf_tm_poynting_vector"].vector.x; }, a);
    }
};

void report(const char* name, double computed, double exact)
{
    std::printf("  %-28s %.9e  closed form %.9e  relative error %.1e\n", name, computed, exact,
                std::abs(computed - exact) / std::abs(exact));
}

// H = cos(pi y / a) exp(-j beta x) between perfectly conducting plates, matched at the outlet:
// the phase falls by beta per metre, |H| stays that of the inlet, and the power through any
// cross-section is beta a / (4 omega eps0).
TEST_F(Rf_tmSolve, MatchedGuideCarriesTheTM1Mode)
{
    ASSERT_NE(solve("guide_tm1.z2d", "rf_tm"), nullptr);
    const double f = 3e9, omega = Kit::two_pi * f;
    const double k = omega * std::sqrt(Kit::mu0 * Kit::eps0);
    const double beta = std::sqrt(k * k - (M_PI / a) * (M_PI / a));

    const PhaseFit fit = fitPhase([&](double x) { return H(x, a / 2 - 0.03); }, 0.02, 0.28, 41);
    report("phase constant", fit.constant, beta);
    EXPECT_NEAR(fit.constant, beta, 0.005 * beta);
    report("|H| largest / smallest", fit.magnitudeRatio, 1.0);
    EXPECT_LT(fit.magnitudeRatio - 1.0, 0.01);
    EXPECT_NEAR(std::abs(H(0.15, 0.0)), 1.0, 0.01);

    const double P1 = power(0.08), P2 = power(0.22);
    const double P = beta * a / (4.0 * omega * Kit::eps0);
    report("power at x = 0.08", P1, P);
    report("power at x = 0.22", P2, P1);
    EXPECT_NEAR(P2, P1, 1e-3 * P1);
    EXPECT_NEAR(P1, P, 0.01 * P);
}

// A plane wave in a medium with sigma = omega eps0: |H| = exp(-alpha x) with
// alpha = Re sqrt(j omega mu0 (sigma + j omega eps0)), the conduction term in its ratio
// sigma / (omega eps) to the induction term.
TEST_F(Rf_tmSolve, PlaneWaveAttenuatesInALossyMedium)
{
    ASSERT_NE(solve("lossy_plane_wave.z2d", "rf_tm"), nullptr);
    const double omega = Kit::two_pi * 1e9, sigma = 0.0556;
    const std::complex<double> j(0.0, 1.0);
    const double alpha = std::sqrt(j * omega * Kit::mu0 * (sigma + j * omega * Kit::eps0)).real();
    const double fitted = std::log(std::abs(H(0.05, 0.025)) / std::abs(H(0.35, 0.025))) / 0.3;
    report("attenuation", fitted, alpha);
    EXPECT_NEAR(fitted, alpha, 0.01 * alpha);
    for (double x : {0.1, 0.2, 0.3})
        EXPECT_NEAR(std::abs(H(x, 0.01)), std::exp(-alpha * x), 0.01 * std::exp(-alpha * x));
}

// About the axis in a lossy medium: H_phi = r exp(-gamma z), so |H| / r = exp(-alpha z) (the
// conduction terms carry r like every other term), and the axial component of E = curl H / (j
// omega eps), 2 exp(-gamma z) / (j omega eps0), is the same on the axis as beside it: both parts
// take dH/dr in place of H / r there.
TEST_F(Rf_tmSolve, AboutTheAxisTheWaveAttenuatesAndItsCurlIsFiniteOnTheAxis)
{
    ASSERT_NE(solve("axisymmetric_lossy.z2d", "rf_tm"), nullptr);
    const double omega = Kit::two_pi * 1e9, sigma = 0.0556;
    const std::complex<double> j(0.0, 1.0);
    const std::complex<double> gamma =
        std::sqrt(j * omega * Kit::mu0 * (sigma + j * omega * Kit::eps0));
    for (double z : {0.1, 0.2, 0.3}) {
        SCOPED_TRACE(testing::Message() << "z = " << z);
        const double exact = std::exp(-gamma.real() * z);
        EXPECT_NEAR(std::abs(H(0.025, z)) / 0.025, exact, 0.01 * exact);
    }
    const double z = 0.1;
    const std::complex<double> axial = 2.0 * std::exp(-gamma * z) / (j * (omega * Kit::eps0));
    for (double r : {0.0, 2e-6, 0.01}) {
        SCOPED_TRACE(testing::Message() << "r = " << r);
        const auto values = pointValues(r, z);
        const std::complex<double> computed(values["rf_tm_electric_field_real"].vector.y,
                                            values["rf_tm_electric_field_imag"].vector.y);
        EXPECT_NEAR(std::abs(computed - axial), 0.0, 0.01 * std::abs(axial));
    }
}

} // namespace
