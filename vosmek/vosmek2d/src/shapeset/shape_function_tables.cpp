/*
 * Supplies the zero function for table entries that vanish identically, and copies the fixed
 * reference vertices, indexed by mode, vertex and coordinate, into an array owned by the caller.
 */
#include "shapeset/shape_function_tables.h"

namespace Vosmek::Vosmek2D::ShapeFunctionTables
{

double zero_shape_function(double, double)
{
    return 0.0;
}

void set_reference_vertices(double (&vertices)[2][4][2])
{
    static constexpr double reference[2][4][2] = {{{-1, -1}, {1, -1}, {-1, 1}, {0, 0}},
                                                  {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (int mode = 0; mode < 2; ++mode)
        for (int v = 0; v < 4; ++v)
            for (int c = 0; c < 2; ++c)
                vertices[mode][v][c] = reference[mode][v][c];
}

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables
