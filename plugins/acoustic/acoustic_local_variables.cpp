/*
 * Computes the local variables of an acoustic field at one point from the solution's values and
 * gradients and the material's density and speed. Variables::evaluate passes the index on to
 * variableOf, which picks the formula by index and analysis type. An empty result means that the
 * variable does not exist in that analysis. The index is also the position in the ids table, so
 * the switch and the table must be changed together.
 */
#include "acoustic/acoustic_local_variables.h"

#include "acoustic/acoustic_integrands.h"
#include "value.h"
#include "vosmek2d/marker.h"

#include <cmath>

namespace Acoustic
{

// The absolute value lets a negative transient pressure through the logarithm. An amplitude of 2
// Pa gives 20 log10(2 / 2e-05) = 100 dB.
double soundPressureLevel(double amplitude)
{
    return 20.0 * std::log10(std::abs(amplitude) / reference_pressure);
}

namespace
{

/// The amplitude of the complex number re + j im, signed as its real part (as its imaginary part
/// where the real part is 0): the component of a vector whose phase is shared by the field keeps
/// its direction instead of always pointing the one way.
double signedAmplitude(double re, double im)
{
    // For re = -3 and im = 4 the result is -5; for re = 0 and im = -2 the imaginary part decides
    // and it is -2.
    const double amplitude = std::hypot(re, im);
    return (re < 0.0 || (re == 0.0 && im < 0.0)) ? -amplitude : amplitude;
}

} // namespace

MaterialValues::MaterialValues(const Marker& material)
    : density(material.valueNakedPtr(q_density)->number()),
      speed(material.valueNakedPtr(q_speed)->number())
{
}

namespace
{

/// Every variable at the point (Variables::evaluate, below).
std::optional<Kit::VariableValue> variableOf(int variable, const Kit::PointState& s,
                                             const MaterialValues& m)
{
    // Any other analysis type gets no value at all, not even for the density and the speed, which
    // do not depend on the solution.
    const bool harmonic = s.analysis == AnalysisType_Harmonic;
    if (!harmonic && s.analysis != AnalysisType_Transient)
        return std::nullopt;
    const double rho = m.density;
    switch (variable) {
    case 0:
        if (!harmonic)
            return std::nullopt;
        return Kit::scalarValue(std::hypot(s.value[0], s.value[1]));
    case 1:
        return Kit::scalarValue(s.value[0]);
    case 2:
        if (!harmonic)
            return std::nullopt;
        return Kit::scalarValue(s.value[1]);
    // Reads the same component as index 2: the second component is the imaginary part in a
    // harmonic field and the time derivative in a transient one, so each index refuses the other
    // analysis.
    case 3:
        if (harmonic)
            return std::nullopt;
        return Kit::scalarValue(s.value[1]);
    case 4:
        return Kit::scalarValue(
            soundPressureLevel(harmonic ? std::hypot(s.value[0], s.value[1]) : s.value[0]));
    case 5:
        // Each direction combines its own real and imaginary parts. With dx parts -3 and 4 and a
        // density of 1, the x component is 5, against the gradient's sign.
        if (harmonic)
            return Kit::vectorValue(-signedAmplitude(s.dx[0], s.dx[1]) / rho,
                                    -signedAmplitude(s.dy[0], s.dy[1]) / rho);
        return Kit::vectorValue(-s.dx[0] / rho, -s.dy[0] / rho);
    // Valid in both analyses; in a transient field it equals index 5.
    case 6:
        return Kit::vectorValue(-s.dx[0] / rho, -s.dy[0] / rho);
    case 7:
        if (!harmonic)
            return std::nullopt;
        return Kit::vectorValue(-s.dx[1] / rho, -s.dy[1] / rho);
    case 8:
        return Kit::scalarValue(rho);
    case 9:
        return Kit::scalarValue(m.speed);
    default:
        return std::nullopt;
    }
}

} // namespace

} // namespace Acoustic

template <> const char* const Acoustic::Variables::context = "AcousticInterface";

// The order is that of the cases in variableOf: entry 4, the sound pressure level, is computed by
// case 4.
template <>
const char* const Acoustic::Variables::ids[Acoustic::Variables::count] = {
    "acoustic_pressure",
    "acoustic_pressure_real",
    "acoustic_pressure_imag",
    "acoustic_pressure_derivative",
    "acoustic_sound_pressure_level",
    "acoustic_local_acceleration",
    "acoustic_local_acceleration_real",
    "acoustic_local_acceleration_imag",
    "acoustic_density",
    "acoustic_speed"};

template <>
std::optional<Kit::VariableValue>
Acoustic::Variables::evaluate(int variable, const Kit::PointState& s, const Material& m)
{
    return Acoustic::variableOf(variable, s, m);
}
