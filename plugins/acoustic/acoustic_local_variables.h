#pragma once

#include "common/local_variables.h"

namespace Acoustic
{

/// The reference pressure of the sound pressure level, Pa.
constexpr double reference_pressure = 2e-05;

/// 20 log10(|p| / P0): minus infinity for a pressure of 0.
double soundPressureLevel(double amplitude);

/// The values of an acoustic field's material that its variables read.
struct MaterialValues {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
    ///         a material without a density or a speed of sound
    explicit MaterialValues(const Marker& material);
    MaterialValues(double density, double speed) : density(density), speed(speed) {}
    double density;
    double speed;
};

/// The local variables of an acoustic field, shared by the point values and the view filter.
/// Harmonic: components 0 and 1 are the real and imaginary parts of the amplitude; transient: the
/// pressure and its time derivative. The local acceleration is -grad p / rho: of each part in a
/// harmonic field (the magnitude of both parts per direction for the combined one), of the
/// pressure alone in a transient field.
using Variables = Kit::MaterialVariables<MaterialValues, 10>;

} // namespace Acoustic

// Defined in acoustic_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Acoustic::Variables::context;
template <> const char* const Acoustic::Variables::ids[Acoustic::Variables::count];
template <>
std::optional<Kit::VariableValue>
Acoustic::Variables::evaluate(int, const Kit::PointState&, const Acoustic::Variables::Material&);
