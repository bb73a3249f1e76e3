#pragma once

#include "common/local_variables.h"
#include "common/transverse_wave.h"

namespace Rf_tm
{

/// The local variables of a TM wave, shared by the point values and the view filter: the
/// magnetic field H (its magnitude, real and imaginary parts), the flux density mu H, the
/// displacement eps E, the conduction current density sigma E, the electric field
/// E = curl H / (j omega eps), the Poynting vector Re(E x H*) / 2 and the material's three values.
/// About the axis the curl takes H / r beside dH/dr (dH/dr itself within 1e-5 of the axis).
struct Variables {
    static constexpr const char* context = "Rf_tmInterface";
    static constexpr int count = 18;
    static const char* const ids[count];

    struct Material : Kit::Wave::WaveMaterial {
        explicit Material(const Marker& material)
            : WaveMaterial(material, "rf_tm_permittivity", "rf_tm_permeability",
                           "rf_tm_conductivity")
        {
        }
    };

    /// Every variable of a harmonic field; none otherwise.
    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Rf_tm
