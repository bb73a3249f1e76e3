#pragma once

#include "common/local_variables.h"

class Marker;

namespace Acoustic
{

/// The reference pressure of the sound pressure level, Pa.
constexpr double reference_pressure = 2e-05;

/// 20 log10(|p| / P0): minus infinity for a pressure of 0.
double soundPressureLevel(double amplitude);

/// The local variables of an acoustic field, shared by the point values and the view filter.
/// Harmonic: components 0 and 1 are the real and imaginary parts of the amplitude; transient: the
/// pressure and its time derivative. The local acceleration is -grad p / rho: of each part in a
/// harmonic field (the magnitude of both parts per direction for the combined one), of the
/// pressure alone in a transient field.
struct Variables {
    static constexpr const char* context = "AcousticInterface";
    static constexpr int count = 10;
    static const char* const ids[count];

    struct Material {
        /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
        ///         a material without a density or a speed of sound
        explicit Material(const Marker& material);
        Material(double density, double speed) : density(density), speed(speed) {}
        double density;
        double speed;
    };

    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Acoustic
