#include "shapeset/shape_function_tables.h"

namespace Vosmek {
namespace Vosmek2D {
namespace ShapeFunctionTables {

double zero_shape_function(double, double) { return 0.0; }

} // namespace ShapeFunctionTables
} // namespace Vosmek2D
} // namespace Vosmek
