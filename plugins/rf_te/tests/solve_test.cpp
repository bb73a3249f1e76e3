// RF TE waves opened from problem files and solved through the problem's solve road (meshing,
// the block's weak form with the plug-in's forms, the linear solver), against closed forms: the
// TE1 mode of a parallel-plate guide with a matched outlet (its phase constant, no reflection,
// the same power through two cross-sections), the same guide below cut-off, a plane wave in a
// lossy medium and a wave about the axis in it.
#include "rf_te_scene.h"
#include "wave_solve.h"

#include <cmath>
#include <complex>

namespace
{

class Rf_teSolve : public WaveSolve
{
protected:
    Rf_teSolve() : WaveSolve(teWave) {}
};

// E = sin(pi y / a) exp(-j beta x): the phase falls by beta per metre and |E| stays that of the
// inlet along the whole guide; the power through any cross-section is beta a / (4 omega mu0).
TEST_F(Rf_teSolve, MatchedGuideCarriesTheTE1Mode)
{
    expectMatchedGuide("guide_te1.z2d", a / 2, a / 4, std::sin(M_PI / 4), Kit::mu0);
}

// Below cut-off the mode does not propagate: |E| = sin(pi y / a) exp(-kappa x).
TEST_F(Rf_teSolve, BelowCutOffTheFieldDecays)
{
    ASSERT_NE(solve("guide_te1_cutoff.z2d"), nullptr);
    const double k = wavenumber(1e9);
    const double kappa = std::sqrt((M_PI / a) * (M_PI / a) - k * k);
    for (double x : {0.02, 0.05, 0.1, 0.15}) {
        SCOPED_TRACE(testing::Message() << "x = " << x);
        const double exact = std::exp(-kappa * x);
        EXPECT_NEAR(std::abs(field(x, a / 2)), exact, 0.01 * exact);
    }
    const double fitted =
        std::log(std::abs(field(0.02, a / 2)) / std::abs(field(0.15, a / 2))) / 0.13;
    report("attenuation below cut-off", fitted, kappa);
    EXPECT_NEAR(fitted, kappa, 0.01 * kappa);
}

TEST_F(Rf_teSolve, PlaneWaveAttenuatesInALossyMedium)
{
    expectLossyPlaneWave();
}

// E_phi = r exp(-gamma z); the axial component of B = j curl E / omega is 2 j exp(-gamma z) /
// omega.
TEST_F(Rf_teSolve, AboutTheAxisTheWaveAttenuatesAndItsCurlIsFiniteOnTheAxis)
{
    expectWaveAboutTheAxis("flux_density", std::complex<double>(0.0, 1.0) / (Kit::two_pi * 1e9));
}

} // namespace
