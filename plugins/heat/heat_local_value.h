#pragma once

#include "common/local_variables.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/solutiontypes.h"

namespace Heat
{

/// Every local variable of a heat field at the point `at` of a stored solution, into `result`
/// (HeatLocalValue computes them when the object is made). The map stays empty when the solution is
/// not stored, the problem is not solved, or the point lies outside the field (in no element, or in
/// a label without a material of the field).
/// @throws ZarvoException "Point [x, y] does not lie in any element" when a solution does not
///         cover a point of the field's mesh; Vosmek::Exceptions::ValueException for a time
///         step the problem has not reached
Kit::PointValues pointValues;

} // namespace Heat

using HeatLocalValue = Kit::StoredLocalValue<&Heat::pointValues>;
