#pragma once

// Measures of a time-harmonic wave along a guide, for the tests of the wave fields: the phase
// constant fitted to the phase of the field along a line, how much its magnitude varies there,
// and integrals across the guide.

#include <algorithm>
#include <cmath>
#include <complex>

struct PhaseFit {
    /// beta of exp(-j beta x), from a least-squares line through the unwrapped phase.
    double constant = 0.0;
    /// The largest magnitude over the smallest one.
    double magnitudeRatio = 0.0;
};

/// The phasor field(x) at `samples` points from x0 to x1.
template <class Field> PhaseFit fitPhase(const Field& field, double x0, double x1, int samples)
{
    double sx = 0, sp = 0, sxx = 0, sxp = 0, previous = 0, turns = 0;
    double smallest = 1e300, largest = 0;
    for (int s = 0; s < samples; ++s) {
        const double x = x0 + (x1 - x0) * s / (samples - 1);
        const std::complex<double> value = field(x);
        double phase = std::arg(value);
        if (s > 0 && phase - previous > M_PI)
            turns -= 1;
        else if (s > 0 && phase - previous < -M_PI)
            turns += 1;
        previous = phase;
        phase += 2.0 * M_PI * turns;
        sx += x;
        sp += phase;
        sxx += x * x;
        sxp += x * phase;
        smallest = std::min(smallest, std::abs(value));
        largest = std::max(largest, std::abs(value));
    }
    PhaseFit fit;
    fit.constant = -(samples * sxp - sx * sp) / (samples * sxx - sx * sx);
    fit.magnitudeRatio = largest / smallest;
    return fit;
}

/// The integral of f(y) over 0 < y < width: 8 Gauss-Legendre points in each of 8 pieces.
template <class Function> double integrateAcross(const Function& f, double width)
{
    static const double nodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                    0.9602898564975363};
    static const double weights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                      0.1012285362903763};
    constexpr int pieces = 8;
    const double h = width / pieces;
    double sum = 0.0;
    for (int k = 0; k < pieces; ++k)
        for (int q = 0; q < 4; ++q)
            for (double side : {-1.0, 1.0})
                sum += 0.5 * h * weights[q] * f(h * (k + 0.5 + 0.5 * side * nodes[q]));
    return sum;
}
