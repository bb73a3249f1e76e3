#pragma once

#include "common/local_variables.h"
#include "common/transverse_wave.h"

namespace Rf_te
{

/// What a TE wave's local variables have of their own (Kit::Wave::WaveVariables): beside the
/// electric field E (its magnitude, real and imaginary parts) and the material's three values, the
/// displacement eps E, the conduction current density sigma E, the magnetic field
/// H = j curl E / (omega mu), the flux density mu H and the Poynting vector Re(E x H*) / 2. About
/// the axis the curl takes E / r beside dE/dr (dE/dr itself within 1e-5 of the axis).
struct OwnVariables {
    static constexpr const char* context = "Rf_teInterface";
    static constexpr int count = 18;
    static const char* const ids[count];
    static constexpr const char* permittivity = "rf_te_permittivity";
    static constexpr const char* permeability = "rf_te_permeability";
    static constexpr const char* conductivity = "rf_te_conductivity";

    static std::optional<Kit::VariableValue> variable(int variable, const Kit::Wave::WavePoint& p,
                                                      const Kit::Wave::WaveMaterial& m);
};

/// The local variables of a TE wave, shared by the point values and the view filter.
using Variables = Kit::Wave::WaveVariables<OwnVariables>;

} // namespace Rf_te
