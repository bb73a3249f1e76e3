/*
 * Clamps a requested integration order to the mode's limit, then maps it through that mode's
 * table.
 */
#include "quadrature/limit_order.h"

#include "quadrature/quad.h"

namespace Vosmek::Vosmek2D
{

const int integration_order_table_tri[20] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                             10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

const int integration_order_table_quad[25] = {1,  1,  3,  3,  5,  5,  7,  7,  9,  9,  11, 11, 13,
                                              13, 15, 15, 17, 17, 19, 19, 21, 21, 23, 23, 24};

void limit_order(int& order, int mode)
{
    // Clamping must precede the lookup, because the tables end at index 19 and 24: on a
    // quadrilateral, 30 becomes 24 and stays 24, while 4 becomes 5.
    int limit = g_quad_2d_std.get_order_limit(mode);
    if (order > limit)
        order = limit;
    order = mode == VOSMEK_MODE_TRIANGLE ? integration_order_table_tri[order]
                                         : integration_order_table_quad[order];
}

} // namespace Vosmek::Vosmek2D
