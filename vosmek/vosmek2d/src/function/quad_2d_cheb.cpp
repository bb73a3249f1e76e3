/*
 * Builds one table of points per element mode and order and publishes them through the arrays of
 * the quadrature base class. Vectors in the object own the tables, so the published pointers last
 * as long as it does.
 */
#include "function/quad_2d_cheb.h"

#include "function/solution.h"

#include <cmath>

namespace Vosmek::Vosmek2D
{

Quad2DCheb::Quad2DCheb()
{
    const int tables = V2D_MAX_MONO_ORDER + 1;
    for (int mode = 0; mode < 2; ++mode) {
        for (int o = 0; o < tables; ++o) {
            const int n = mode == 0 ? (o + 1) * (o + 2) / 2 : (o + 1) * (o + 1);
            std::unique_ptr<double3[]> table(new double3[n]);
            // Order 0 is set by hand, since the formula below would divide by zero.
            if (o == 0) {
                table[0][0] = 1.0;
                table[0][1] = 1.0;
                table[0][2] = 1.0;
            } else {
                int i = 0;
                for (int c = 0; c <= o; ++c) {
                    // Triangle rows shrink as c grows: for o = 2 they hold 3, 2 and 1 points.
                    const int k_last = mode == 0 ? c : 0;
                    for (int k = o; k >= k_last; --k, ++i) {
                        table[i][0] = std::cos(k * M_PI / o);
                        table[i][1] = std::cos((o - c) * M_PI / o);
                        table[i][2] = 1.0;
                    }
                }
            }
            table_pointers[mode].push_back(table.get());
            table_sizes[mode].push_back(n);
            owned_tables.push_back(std::move(table));
        }
        // Taken after the inner loop, because push_back may move the vectors' storage.
        points[mode] = table_pointers[mode].data();
        num_points[mode] = table_sizes[mode].data();
        num_tables[mode] = tables;
        max_order[mode] = V2D_MAX_MONO_ORDER;
        order_limit[mode] = V2D_MAX_MONO_ORDER;
    }
}

Quad2DCheb::~Quad2DCheb() = default;

const Quad2DCheb& get_cheb_quad()
{
    static const Quad2DCheb instance;
    return instance;
}

} // namespace Vosmek::Vosmek2D
