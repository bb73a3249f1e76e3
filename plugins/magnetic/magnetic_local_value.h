#pragma once

#include "common/local_variables.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/solutiontypes.h"

namespace Magnetic
{

/// Every local variable of a magnetic field at the point `at` of a stored solution, into `result`
/// (MagneticLocalValue computes them when the object is made). The map stays empty when the
/// solution is not stored, the problem is not solved, or the point lies outside the field (in no
/// element, or in a label without a material of the field).
/// @throws what reading the stored solution or making the field's derived functions throws;
///         the problem's post-processing flag is as before then
Kit::PointValues pointValues;

} // namespace Magnetic

using MagneticLocalValue = Kit::StoredLocalValue<&Magnetic::pointValues>;
