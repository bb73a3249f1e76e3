#pragma once

#include "common/transverse_wave.h"

namespace Rf_tm
{

/// The TM wave (Kit::Wave). What its local variables have of their own
/// (Kit::Wave::OwnVariables<Wave>, defined in rf_tm_local_variables.cpp): beside the magnetic
/// field H (its magnitude, real and imaginary parts) and the material's three values, the flux
/// density mu H, the displacement eps E, the conduction current density sigma E, the electric
/// field E = curl H / (j omega eps) and the Poynting vector Re(E x H*) / 2. About the axis the
/// curl takes H / r beside dH/dr (dH/dr itself within 1e-5 of the axis).
struct Wave;

/// The local variables of a TM wave, shared by the point values and the view filter.
using Variables = Kit::Wave::WaveVariables<Wave>;

} // namespace Rf_tm

// Defined in rf_tm_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Kit::Wave::OwnVariables<Rf_tm::Wave>::context;
template <>
const char* const
    Kit::Wave::OwnVariables<Rf_tm::Wave>::ids[Kit::Wave::OwnVariables<Rf_tm::Wave>::count];
template <>
std::optional<Kit::VariableValue>
Kit::Wave::OwnVariables<Rf_tm::Wave>::variable(int, const Kit::Wave::WavePoint&,
                                               const Kit::Wave::WaveMaterial&);
