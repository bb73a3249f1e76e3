// Refinement, point location and traversal of meshes of a few thousand elements.

#include "bench_meshes.h"
#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/mesh_util.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace Vosmek::Vosmek2D;

namespace
{

using BenchMeshes::disc;

void BM_UniformRefinement(benchmark::State& state)
{
    MeshSharedPtr base = disc(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Mesh mesh;
        mesh.copy(base);
        mesh.refine_all_elements(0);
        benchmark::DoNotOptimize(mesh.get_num_active_elements());
    }
    state.counters["elements"] = 4.0 * base->get_num_active_elements();
}
BENCHMARK(BM_UniformRefinement)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PointLocation(benchmark::State& state)
{
    MeshSharedPtr mesh = disc(5);
    bool grid = state.range(0) != 0;
    mesh->find_element_at_point(0, 0); // build the grid once
    int k = 0;
    for (auto _ : state) {
        double x = std::fmod(k * 0.6180339887, 1.4) - 0.7,
               y = std::fmod(k * 0.4142135623, 1.4) - 0.7;
        k++;
        benchmark::DoNotOptimize(grid ? mesh->find_element_at_point(x, y)
                                      : RefMap::find_element_at_point(false, mesh, x, y));
    }
    state.SetLabel(grid ? "grid" : "brute force");
}
BENCHMARK(BM_PointLocation)->Arg(1)->Arg(0);

void BM_TraverseTwoMeshes(benchmark::State& state)
{
    MeshSharedPtr coarse = disc(3);
    auto fine = std::make_shared<Mesh>();
    fine->copy(coarse);
    fine->refine_all_elements(0);
    fine->refine_all_elements(1);
    Traverse traverse(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(traverse.get_states({coarse, fine}).size());
}
BENCHMARK(BM_TraverseTwoMeshes)->Unit(benchmark::kMillisecond);

void BM_CurvedReferenceMap(benchmark::State& state)
{
    MeshSharedPtr mesh = disc(0);
    RefMap refmap;
    for (auto _ : state) {
        refmap.set_active_element(mesh->get_element(1));
        benchmark::DoNotOptimize(refmap.get_jacobian(static_cast<int>(state.range(0))));
    }
}
BENCHMARK(BM_CurvedReferenceMap)->Arg(4)->Arg(24);

} // namespace
