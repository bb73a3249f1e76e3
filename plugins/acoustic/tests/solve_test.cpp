// Acoustic problems opened from problem files and solved through the problem's solve road, against
// closed-form solutions: a plane wave leaving a duct through an impedance rho c, the first
// resonance of a closed duct driven by a piston and by a pressure found by frequency sweeps, a
// pulse travelling at the speed of sound, and the spherical wave of a pulsating sphere about an
// axis; with the point values, the view filter and the integrals of the same solutions.
#include "solved_problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <complex>
#include <cstdio>

namespace
{

constexpr double rho = 1.25, c = 343.0, pi = 3.141592653589793;

class AcousticSolve : public SolvedProblem
{
protected:
    /// The stored components at a point of a time step.
    std::pair<double, double> components(double x, double y, int timeStep = 0)
    {
        const auto solutions =
            Zarvo2D::solutionStore()
                ->multiArray(FieldSolutionID(field, timeStep, 0, SolutionMode_Normal))
                .solutions();
        const auto first = solutions.at(0)->get_pt_value(x, y);
        const auto second = solutions.at(1)->get_pt_value(x, y);
        if (!first || !second) {
            ADD_FAILURE() << "no value at (" << x << ", " << y << ")";
            return {0.0, 0.0};
        }
        return {first->val[0], second->val[0]};
    }

    /// The frequency, swept from `from` to `to` by `step`, at which the problem file's pressure
    /// at the far end of the duct (x = 1) is largest.
    double peakFrequency(const char* file, double from, double to, double step)
    {
        double peakFrequency = 0.0, peak = 0.0;
        for (double f = from; f <= to; f += step) {
            Zarvo2D::scene()->clear();
            Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/") + file);
            Zarvo2D::problem()->config()->setValue(ProblemConfig::Frequency, f);
            Zarvo2D::problem()->solve(/* silent = */ true);
            EXPECT_TRUE(Zarvo2D::problem()->isSolved()) << f;
            if (!Zarvo2D::problem()->isSolved())
                return 0.0;
            field = Zarvo2D::problem()->fieldInfo("acoustic");
            const auto [re, im] = components(1.0 - 1e-6, 0.05);
            if (std::hypot(re, im) > peak) {
                peak = std::hypot(re, im);
                peakFrequency = f;
            }
        }
        return peakFrequency;
    }
};

// p = exp(-j k x): the amplitude 1 all along the duct, no reflected wave; 93.98 dB.
TEST_F(AcousticSolve, PlaneWaveLeavesThroughRhoC)
{
    ASSERT_NE(solve("duct.z2d", "acoustic"), nullptr);
    const double k = 2 * pi * 500 / c;
    double amplitudeError = 0.0, phaseError = 0.0;
    for (int i = 0; i <= 20; i++) {
        const double x = std::clamp(i / 20.0, 1e-6, 1 - 1e-6);
        const auto [re, im] = components(x, 0.05);
        amplitudeError = std::max(amplitudeError, std::abs(std::hypot(re, im) - 1.0));
        phaseError =
            std::max(phaseError, std::abs(std::complex<double>(re, im) - std::polar(1.0, -k * x)));
    }
    std::printf("  largest error of |p| %.3e, of p %.3e\n", amplitudeError, phaseError);
    EXPECT_LT(amplitudeError, 1e-3);
    EXPECT_LT(phaseError, 1e-3);

    const auto values = pointValues(0.37, 0.05);
    EXPECT_NEAR(values["acoustic_sound_pressure_level"].scalar, 93.9794, 1e-2);
    EXPECT_NEAR(values["acoustic_pressure"].scalar, 1.0, 1e-3);
    // -grad p / rho of exp(-j k x): the real part's acceleration k sin(k x) / rho.
    EXPECT_NEAR(values["acoustic_local_acceleration_real"].vector.x, k * std::sin(k * 0.37) / rho,
                1e-2 * k / rho);
    // The acceleration's components are signed: (k sin(k x) + j k cos(k x)) / rho along the duct,
    // amplitude k / rho, pointing downstream where its real part does (k x = 0.92 at x = 0.1).
    const auto upstream = pointValues(0.1, 0.05)["acoustic_local_acceleration"].vector;
    EXPECT_NEAR(upstream.x, k / rho, 1e-2 * k / rho);
    EXPECT_NEAR(upstream.y, 0.0, 1e-2 * k / rho);
    EXPECT_NEAR(values["acoustic_local_acceleration"].vector.x, -k / rho, 1e-2 * k / rho);
    EXPECT_EQ(values["acoustic_density"].scalar, rho);
    EXPECT_EQ(values["acoustic_speed"].scalar, c);
    EXPECT_FALSE(values.contains("acoustic_pressure_derivative"));

    // The whole duct: its area, and the mean of |p| = 1 over it; the outlet edge: its length.
    selectLabels({0});
    const auto volume = volumeIntegrals();
    EXPECT_NEAR(volume["acoustic_cross_section"], 0.1, 1e-8);
    EXPECT_NEAR(volume["acoustic_pressure"], 0.1, 1e-4);
    EXPECT_NEAR(volume["acoustic_pressure_real"], 0.1 * std::sin(k) / k, 1e-4);
    EXPECT_FALSE(volume.contains("acoustic_pressure_derivative"));
    selectEdges({1});
    const auto surface = surfaceIntegrals();
    EXPECT_NEAR(surface["acoustic_length"], 0.1, 1e-8);
    EXPECT_NEAR(surface["acoustic_pressure"], 0.1, 1e-4);
}

// A closed duct of length L driven by a piston: the response at the far end peaks at c / (2 L).
TEST_F(AcousticSolve, ClosedDuctResonatesAtHalfAWavelength)
{
    const double peak = peakFrequency("closed_duct.z2d", 168.0, 175.0, 0.5);
    std::printf("  response peaks at %.2f Hz (c / 2L = %.2f Hz)\n", peak, c / 2);
    EXPECT_NEAR(peak, c / 2, 0.005 * c / 2);
}

// The same duct driven by a pressure at the inlet instead: p = cos(k (x - L)) / cos(k L) peaks at
// the far end where cos(k L) = 0, a quarter wavelength, c / (4 L).
TEST_F(AcousticSolve, PressureDrivenClosedDuctResonatesAtAQuarterWavelength)
{
    const double peak = peakFrequency("pressure_driven_duct.z2d", 82.0, 89.0, 0.25);
    std::printf("  response peaks at %.2f Hz (c / 4L = %.2f Hz)\n", peak, c / 4);
    EXPECT_NEAR(peak, c / 4, 0.25);
}

// A pulse sin^2(pi t / T) of T = 0.5 ms at the inlet of a duct of L = 0.5 m reaches its largest
// pressure at the far end after L / c + T / 2, within one time step.
TEST_F(AcousticSolve, PulseTravelsAtTheSpeedOfSound)
{
    ASSERT_NE(solve("pulse.z2d", "acoustic"), nullptr);
    const int steps = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    const double total = 0.002, step = total / 400;
    ASSERT_EQ(steps, 400);
    int peakStep = 0;
    double peak = 0.0;
    for (int k = 1; k <= steps; k++) {
        const double p = components(0.5 - 1e-6, 0.05, k).first;
        if (p > peak) {
            peak = p;
            peakStep = k;
        }
    }
    const double arrival = 0.5 / c + 2.5e-4;
    std::printf("  peak %.4f at %.4e s (expected %.4e s)\n", peak, peakStep * step, arrival);
    EXPECT_NEAR(peakStep * step, arrival, step);
    EXPECT_NEAR(peak, 1.0, 0.05);
    // The impedance rho c lets the pulse leave as the harmonic field's wave does: at the end, a
    // quarter of a millisecond after its tail has left, the duct is quiet.
    double rest = 0.0;
    for (int i = 0; i <= 50; i++)
        rest = std::max(
            rest,
            std::abs(components(0.5 * std::clamp(i / 50.0, 1e-6, 1 - 1e-6), 0.05, steps).first));
    std::printf("  largest pressure left in the duct %.3e\n", rest);
    EXPECT_LT(rest, 0.02);

    // The pressure and its time derivative; the acceleration is -grad p / rho of the pressure.
    const auto values = pointValues(0.25, 0.05);
    EXPECT_TRUE(values.contains("acoustic_pressure_derivative"));
    EXPECT_FALSE(values.contains("acoustic_pressure_imag"));
    selectLabels({0});
    const auto volume = volumeIntegrals(0);
    EXPECT_TRUE(volume.contains("acoustic_pressure_derivative"));
    EXPECT_FALSE(volume.contains("acoustic_pressure"));
}

// About the axis: p = (A exp(-j k r) + B exp(j k r)) / r between the sphere r = a, where dp/dr =
// -rho a_n, and the impedance rho c at r = R, where dp/dr = -j k p; |p| along a ray within 1 %.
TEST_F(AcousticSolve, PulsatingSphereAboutTheAxis)
{
    ASSERT_NE(solve("pulsating_sphere.z2d", "acoustic"), nullptr);
    using C = std::complex<double>;
    const C j(0.0, 1.0);
    const double k = 2 * pi * 500 / c, a = 0.1, R = 1.0, an = 1.0;
    // d/dr (exp(-+j k r) / r) = (-+j k - 1 / r) exp(-+j k r) / r
    auto outD = [&](double r) { return (-j * k - 1.0 / r) * std::exp(-j * k * r) / r; };
    auto inD = [&](double r) { return (j * k - 1.0 / r) * std::exp(j * k * r) / r; };
    auto out = [&](double r) { return std::exp(-j * k * r) / r; };
    auto in = [&](double r) { return std::exp(j * k * r) / r; };
    // Rows: the sphere, the far boundary.
    const C m11 = outD(a), m12 = inD(a), m21 = outD(R) + j * k * out(R),
            m22 = inD(R) + j * k * in(R);
    const C r1 = -rho * an, r2 = 0.0, det = m11 * m22 - m12 * m21;
    const C A = (r1 * m22 - m12 * r2) / det, B = (m11 * r2 - m21 * r1) / det;
    double error = 0.0;
    for (int i = 0; i <= 10; i++) {
        const double r = a + (R - a) * std::clamp(i / 10.0, 1e-6, 1 - 1e-6);
        const double angle = 0.4;
        const auto [re, im] = components(r * std::cos(angle), r * std::sin(angle));
        const double exact = std::abs(A * out(r) + B * in(r));
        error = std::max(error, std::abs(std::hypot(re, im) - exact) / exact);
    }
    std::printf("  largest relative error of |p| %.3e (free-field amplitude at a %.4f)\n", error,
                rho * a * an / std::sqrt(1 + k * k * a * a));
    EXPECT_LT(error, 1e-2);
}

} // namespace
