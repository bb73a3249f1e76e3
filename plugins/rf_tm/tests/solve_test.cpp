// RF TM waves opened from problem files and solved through the problem's solve road, against
// closed forms: the TM1 mode of a parallel-plate guide with a matched outlet (its phase constant,
// no reflection, the same power through two cross-sections), a plane wave in a lossy medium (the
// conduction term in its ratio sigma / (omega eps) to the induction term) and a wave about the
// axis in it.
#include "rf_tm_scene.h"
#include "wave_solve.h"

#include <cmath>
#include <complex>

namespace
{

class Rf_tmSolve : public WaveSolve
{
protected:
    Rf_tmSolve() : WaveSolve(tmWave) {}
};

// H = cos(pi y / a) exp(-j beta x) between perfectly conducting plates, matched at the outlet:
// the phase falls by beta per metre, |H| stays that of the inlet, and the power through any
// cross-section is beta a / (4 omega eps0).
TEST_F(Rf_tmSolve, MatchedGuideCarriesTheTM1Mode)
{
    expectMatchedGuide("guide_tm1.z2d", a / 2 - 0.03, 0.0, 1.0, Kit::eps0);
}

TEST_F(Rf_tmSolve, PlaneWaveAttenuatesInALossyMedium)
{
    expectLossyPlaneWave();
}

// H_phi = r exp(-gamma z); the axial component of E = curl H / (j omega eps) is
// 2 exp(-gamma z) / (j omega eps0).
TEST_F(Rf_tmSolve, AboutTheAxisTheWaveAttenuatesAndItsCurlIsFiniteOnTheAxis)
{
    expectWaveAboutTheAxis(
        "electric_field", 1.0 / (std::complex<double>(0.0, 1.0) * (Kit::two_pi * 1e9 * Kit::eps0)));
}

} // namespace
