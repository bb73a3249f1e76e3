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
