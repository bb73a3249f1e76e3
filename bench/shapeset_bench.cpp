// Cost of shape-function evaluation: every function of a shapeset at every point of a volume
// table, and one precalculated shape function as assembly asks for it.
#include "mesh/element.h"
#include "quadrature/quad.h"
#include "shapeset/precalc.h"
#include "shapeset/shapeset_h1.h"

#include <benchmark/benchmark.h>

using namespace Vosmek::Vosmek2D;

namespace
{

// Value, dx and dy of every H1 function of the mode at every point of the table of `order`.
void h1_all_functions(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const int order = static_cast<int>(state.range(1));
    H1ShapesetJacobi ss;
    const double3* pts = g_quad_2d_std.get_points(order, mode);
    const int np = g_quad_2d_std.get_num_points(order, mode);
    for (auto _ : state) {
        double sum = 0;
        for (int index = 0; index <= ss.get_max_index(mode); index++)
            for (int k = 0; k < np; k++)
                for (int kind = 0; kind < 3; kind++)
                    sum += ss.get_value(kind, index, pts[k][0], pts[k][1], 0, mode);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (ss.get_max_index(mode) + 1) * np * 3);
}
BENCHMARK(h1_all_functions)->Args({0, 20})->Args({1, 21});

// set_active_shape and set_quad_order with values and first derivatives, as assembly does for
// every shape function of an element.
void precalc_one_shape(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    H1ShapesetJacobi ss;
    PrecalcShapeset pss(&ss);
    Element e;
    e.nvert = mode == 0 ? 3 : 4;
    pss.set_active_element(&e);
    const int index = ss.get_max_index(mode);
    for (auto _ : state) {
        pss.set_active_shape(index);
        pss.set_quad_order(20, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
        benchmark::DoNotOptimize(pss.get_fn_values()[0]);
    }
}
BENCHMARK(precalc_one_shape)->Arg(0)->Arg(1);

} // namespace
