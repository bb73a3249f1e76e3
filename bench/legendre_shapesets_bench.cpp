// Evaluation cost of the Hcurl, Hdiv and L2 shape functions: every function of a shapeset, value
// and both first derivatives of every component, at 169 points (the size of the largest
// quadrature table), the way a precalculated shapeset fills its tables.

#include "shapeset/hcurl_shapeset_grad_leg.h"
#include "shapeset/hdiv_shapeset_legendre.h"
#include "shapeset/l2_shapeset_legendre.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

constexpr int points_per_side = 13;

template <typename S> void evaluate_all(benchmark::State& state)
{
    const S shapeset;
    const int mode = static_cast<int>(state.range(0));
    std::vector<double> xs, ys;
    for (int i = 0; i < points_per_side; ++i)
        for (int j = 0; j < points_per_side; ++j) {
            // Points inside both reference elements.
            xs.push_back(-0.95 + 0.9 * i / (points_per_side - 1));
            ys.push_back(-0.95 + 0.9 * j / (points_per_side - 1));
        }
    const int count = shapeset.get_max_index(mode) + 1;
    const int components = shapeset.get_num_components();
    for (auto _ : state) {
        double sum = 0.0;
        for (int index = 0; index < count; ++index)
            for (int c = 0; c < components; ++c)
                for (int kind = 0; kind < 3; ++kind)
                    for (std::size_t p = 0; p < xs.size(); ++p)
                        sum += shapeset.get_value(kind, index, xs[p], ys[p], c, mode);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count * components * 3 *
                            static_cast<int64_t>(xs.size()));
}

} // namespace

BENCHMARK_TEMPLATE(evaluate_all, HcurlShapesetGradLeg)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(evaluate_all, HdivShapesetLegendre)->Arg(1);
BENCHMARK_TEMPLATE(evaluate_all, L2ShapesetLegendre)->Arg(0)->Arg(1);
