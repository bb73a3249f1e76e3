#pragma once

#include "common/local_variables.h"
#include "common/transverse_wave.h"

namespace Rf_tm
{

/// What a TM wave's local variables have of their own (Kit::Wave::WaveVariables): beside the
/// magnetic field H (its magnitude, real and imaginary parts) and the material's three values, the
/// flux density mu H, the displacement eps E, the conduction current density sigma E, the electric
/// field E = curl H / (j omega eps) and the Poynting vector Re(E x H*) / 2. About the axis the curl
/// takes H / r beside dH/dr (dH/dr itself within 1e-5 of the axis).
struct OwnVariables {
    static constexpr const char* context = "Rf_tmInterface";
    static constexpr int count = 18;
    static const char* const ids[count];
    static constexpr const char* permittivity = "rf_tm_permittivity";
    static constexpr const char* permeability = "rf_tm_permeability";
    static constexpr const char* conductivity = "rf_tm_conductivity";

    static std::optional<Kit::VariableValue> variable(int variable, const Kit::Wave::WavePoint& p,
                                                      const Kit::Wave::WaveMaterial& m);
};

/// The local variables of a TM wave, shared by the point values and the view filter.
using Variables = Kit::Wave::WaveVariables<OwnVariables>;

} // namespace Rf_tm
