#pragma once

#include "common/local_variables.h"
#include "common/transverse_wave.h"

namespace Rf_te
{

/// The local variables of a TE wave, shared by the point values and the view filter: the
/// electric field E (its magnitude, real and imaginary parts), the displacement eps E, the
/// conduction current density sigma E, the magnetic field H = j curl E / (omega mu), the flux
/// density mu H, the Poynting vector Re(E x H*) / 2 and the material's three values. About the
/// axis the curl takes E / r beside dE/dr (dE/dr itself within 1e-5 of the axis).
struct Variables {
    static constexpr const char* context = "Rf_teInterface";
    static constexpr int count = 18;
    static const char* const ids[count];

    struct Material : Kit::Wave::WaveMaterial {
        explicit Material(const Marker& material)
            : WaveMaterial(material, "rf_te_permittivity", "rf_te_permeability",
                           "rf_te_conductivity")
        {
        }
    };

    /// Every variable of a harmonic field; none otherwise.
    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Rf_te
