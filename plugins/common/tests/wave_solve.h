#pragma once

// A transverse wave's problem file of the test data solved through the problem's solve road, with
// what both waves are checked by: the wave's own field component and the power through a
// cross-section of the guide, and the two lossy media whose closed forms the waves share (a plane
// wave, and a wave about the axis), and the matched guide's mode at the wave's own points.

#include "common/physical_constants.h"
#include "guided_wave.h"
#include "solved_problem.h"
#include "wave_names.h"

#include <QString>
#include <cmath>
#include <complex>
#include <cstdio>

class WaveSolve : public SolvedProblem
{
protected:
    explicit WaveSolve(const TransverseWave& wave) : m_id(wave.id), m_solved(wave.solvedField) {}

    /// The separation of the guides' plates.
    static constexpr double a = 0.1;
    /// The conductivity of the lossy media, omega eps0 at 1 GHz.
    static constexpr double sigma = 0.0556;

    QString key(const char* name) const { return m_id + "_" + name; }

    FieldInfo* solve(const char* file) { return SolvedProblem::solve(file, m_id); }

    /// The wave's own field component at the point, as a phasor.
    std::complex<double> field(double x, double y)
    {
        const auto values = pointValues(x, y);
        return {values[key(m_solved) + "_real"].scalar, values[key(m_solved) + "_imag"].scalar};
    }

    /// The power through the cross-section at x per unit depth: the Poynting vector's x
    /// component integrated over 0 < y < a.
    double power(double x)
    {
        return integrateAcross(
            [&](double y) { return pointValues(x, y)[key("poynting_vector")].vector.x; }, a);
    }

    static double wavenumber(double f) { return Kit::two_pi * f * std::sqrt(Kit::mu0 * Kit::eps0); }

    /// The propagation constant of the lossy media at 1 GHz, sqrt(j omega mu0 (sigma + j omega
    /// eps0)).
    static std::complex<double> lossyGamma()
    {
        const double omega = Kit::two_pi * 1e9;
        const std::complex<double> j(0.0, 1.0);
        return std::sqrt(j * omega * Kit::mu0 * (sigma + j * omega * Kit::eps0));
    }

    static void report(const char* name, double computed, double exact)
    {
        std::printf("  %-28s %.9e  closed form %.9e  relative error %.1e\n", name, computed, exact,
                    std::abs(computed - exact) / std::abs(exact));
    }

    /// The matched guide of the file at 3 GHz carries the first mode: along y = along the phase
    /// falls by beta = sqrt(k^2 - (pi / a)^2) per metre and |field| stays that of the inlet;
    /// |field(0.15, y = at)| is `magnitude`; the power through two cross-sections is the same,
    /// beta a / (4 omega medium) (medium: mu0 for TE, eps0 for TM).
    void expectMatchedGuide(const char* file, double along, double at, double magnitude,
                            double medium)
    {
        ASSERT_NE(solve(file), nullptr);
        const double f = 3e9, omega = Kit::two_pi * f, k = wavenumber(f);
        const double beta = std::sqrt(k * k - (M_PI / a) * (M_PI / a));

        const PhaseFit fit = fitPhase([&](double x) { return field(x, along); }, 0.02, 0.28, 41);
        report("phase constant", fit.constant, beta);
        EXPECT_NEAR(fit.constant, beta, 0.005 * beta);
        report("|field| largest / smallest", fit.magnitudeRatio, 1.0);
        EXPECT_LT(fit.magnitudeRatio - 1.0, 0.01);
        EXPECT_NEAR(std::abs(field(0.15, at)), magnitude, 0.01);

        const double P1 = power(0.08), P2 = power(0.22);
        const double P = beta * a / (4.0 * omega * medium);
        report("power at x = 0.08", P1, P);
        report("power at x = 0.22", P2, P1);
        EXPECT_NEAR(P2, P1, 1e-3 * P1);
        EXPECT_NEAR(P1, P, 0.01 * P);
    }

    /// A plane wave in a medium with sigma = omega eps0: |field| = exp(-alpha x) with alpha the
    /// real part of the propagation constant.
    void expectLossyPlaneWave()
    {
        ASSERT_NE(solve("lossy_plane_wave.z2d"), nullptr);
        const double alpha = lossyGamma().real();
        const double fitted =
            std::log(std::abs(field(0.05, 0.025)) / std::abs(field(0.35, 0.025))) / 0.3;
        report("attenuation", fitted, alpha);
        EXPECT_NEAR(fitted, alpha, 0.01 * alpha);
        for (double x : {0.1, 0.2, 0.3})
            EXPECT_NEAR(std::abs(field(x, 0.01)), std::exp(-alpha * x),
                        0.01 * std::exp(-alpha * x));
    }

    /// About the axis in the lossy medium: the field is r exp(-gamma z), so |field| / r =
    /// exp(-alpha z) (the conduction terms carry r like every other term), and the axial
    /// component of the curl variable, factor 2 exp(-gamma z), is the same on the axis as beside
    /// it: both parts take the derivative in r in place of the field / r there.
    void expectWaveAboutTheAxis(const char* curlVariable, std::complex<double> factor)
    {
        ASSERT_NE(solve("axisymmetric_lossy.z2d"), nullptr);
        const std::complex<double> gamma = lossyGamma();
        for (double z : {0.1, 0.2, 0.3}) {
            SCOPED_TRACE(testing::Message() << "z = " << z);
            const double exact = std::exp(-gamma.real() * z);
            EXPECT_NEAR(std::abs(field(0.025, z)) / 0.025, exact, 0.01 * exact);
        }
        const double z = 0.1;
        const std::complex<double> axial = factor * 2.0 * std::exp(-gamma * z);
        for (double r : {0.0, 2e-6, 0.01}) {
            SCOPED_TRACE(testing::Message() << "r = " << r);
            const auto values = pointValues(r, z);
            const std::complex<double> computed(values[key(curlVariable) + "_real"].vector.y,
                                                values[key(curlVariable) + "_imag"].vector.y);
            EXPECT_NEAR(std::abs(computed - axial), 0.0, 0.01 * std::abs(axial));
        }
    }

private:
    QString m_id;
    const char* m_solved;
};
