#pragma once

#include "common/transverse_wave.h"

namespace Rf_te
{

/// The TE wave (Kit::Wave). What its local variables have of their own
/// (Kit::Wave::OwnVariables<Wave>, defined in rf_te_local_variables.cpp): beside the electric
/// field E (its magnitude, real and imaginary parts) and the material's three values, the
/// displacement eps E, the conduction current density sigma E, the magnetic field
/// H = j curl E / (omega mu), the flux density mu H and the Poynting vector Re(E x H*) / 2. About
/// the axis the curl takes E / r beside dE/dr (dE/dr itself within 1e-5 of the axis).
struct Wave;

/// The local variables of a TE wave, shared by the point values and the view filter.
using Variables = Kit::Wave::WaveVariables<Wave>;

} // namespace Rf_te

// Defined in rf_te_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Kit::Wave::OwnVariables<Rf_te::Wave>::context;
template <>
const char* const
    Kit::Wave::OwnVariables<Rf_te::Wave>::ids[Kit::Wave::OwnVariables<Rf_te::Wave>::count];
template <>
std::optional<Kit::VariableValue>
Kit::Wave::OwnVariables<Rf_te::Wave>::variable(int, const Kit::Wave::WavePoint&,
                                               const Kit::Wave::WaveMaterial&);
