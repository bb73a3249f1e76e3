// Linearization of a smooth function on a disc of 1280 quadrilaterals (the outer ring curved), as
// the scalar view asks for it (fixed level 1) and adaptively, on one and on four threads.

#include "bench_meshes.h"
#include "common/api.h"
#include "function/exact_solution_scalar.h"
#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/mesh_util.h"
#include "views/linearizer_multidimensional.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Views;

namespace
{

using BenchMeshes::disc;

/// sin(6x) cos(4y): a few waves across the disc.
class Waves : public ExactSolutionScalar<double>
{
public:
    explicit Waves(MeshSharedPtr mesh) : ExactSolutionScalar<double>(std::move(mesh)) {}
    double value(double x, double y) const override { return std::sin(6 * x) * std::cos(4 * y); }
    void derivatives(double x, double y, double& dx, double& dy) const override
    {
        dx = 6 * std::cos(6 * x) * std::cos(4 * y);
        dy = -4 * std::sin(6 * x) * std::sin(4 * y);
    }
    Vosmek::Ord ord(double, double) const override { return Vosmek::Ord(10); }
    std::unique_ptr<MeshFunction<double>> clone() const override
    {
        return std::make_unique<Waves>(mesh);
    }
};

/// range(0): threads; range(1): 0 fixed level 1, 1 adaptive with tolerance 1e-3.
void linearize_disc(benchmark::State& state)
{
    const int saved = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount,
                                                     static_cast<int>(state.range(0)));
    auto mesh = disc(4);
    MeshFunctionSharedPtr<double> f = std::make_shared<Waves>(mesh);
    LinearizerMultidimensional<ScalarLinearizerDataDimensions> lin(DisplayOutput);
    LinearizationCriterion criterion(1);
    if (state.range(1) == 1) {
        criterion.adaptive = true;
        criterion.tolerance = 1e-3;
    }
    lin.set_refinement_criterion(criterion);
    for (auto _ : state) {
        lin.process_solution(f);
        benchmark::DoNotOptimize(lin.get_triangle_count());
    }
    state.counters["triangles"] = lin.get_triangle_count();
    state.counters["vertices"] = lin.get_vertex_count();
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, saved);
}

} // namespace

BENCHMARK(linearize_disc)
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond);
