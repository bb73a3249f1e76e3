// Refinement, point location and traversal of meshes of a few thousand elements.

#include "bench_meshes.h"
#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/mesh_util.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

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

// One uniform refinement of straight meshes of n x n squares, from 1024 to a million elements: the
// cost per element stays nearly flat, as the node tables are sized once for the refined mesh and
// the lookups of neighbouring elements fall in neighbouring buckets. What growth remains comes from
// touching fresh memory that no longer fits the caches.
void BM_UniformRefinementPerElement(benchmark::State& state)
{
    MeshSharedPtr base = BenchMeshes::square(static_cast<int>(state.range(0)));
    const int elements = base->get_num_active_elements();
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<Mesh>();
        mesh->copy(base);
        state.ResumeTiming();
        mesh->refine_all_elements(0);
        benchmark::DoNotOptimize(mesh->get_num_active_elements());
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
    state.counters["time_per_element"] = benchmark::Counter(
        elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UniformRefinementPerElement)
    ->RangeMultiplier(2)
    ->Range(32, 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Traversal of a mesh graded 100 levels towards a corner, against its reference mesh: deep
// regions cost no more per state than shallow ones.
void BM_TraverseGradedMeshes(benchmark::State& state)
{
    MeshSharedPtr coarse = BenchMeshes::square(16);
    const int levels = static_cast<int>(state.range(0));
    Element* e = coarse->get_element(0); // at the origin, where every vertex stays exact
    for (int k = 0; k < levels; k++) {
        coarse->refine_element_id(e->id);
        e = e->sons[0];
    }
    MeshSharedPtr fine = Mesh::ReferenceMeshCreator(coarse).create_ref_mesh();
    Traverse traverse(2);
    size_t states = 0;
    for (auto _ : state) {
        states = traverse.get_states({coarse, fine}).size();
        benchmark::DoNotOptimize(states);
    }
    state.counters["states"] = static_cast<double>(states);
    state.counters["time_per_state"] = benchmark::Counter(
        static_cast<double>(states),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TraverseGradedMeshes)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

// Traversal of a mesh of n x n squares against its uniformly refined reference mesh, as every
// adaptivity step assembles the reference problem, from 1024 to a million coarse elements: the
// time per state stays flat.
void BM_TraversePerState(benchmark::State& state)
{
    MeshSharedPtr coarse = BenchMeshes::square(static_cast<int>(state.range(0)));
    MeshSharedPtr fine = Mesh::ReferenceMeshCreator(coarse).create_ref_mesh();
    Traverse traverse(2);
    size_t states = 0;
    for (auto _ : state) {
        states = traverse.get_states({coarse, fine}).size();
        benchmark::DoNotOptimize(states);
    }
    state.counters["states"] = static_cast<double>(states);
    state.counters["time_per_state"] = benchmark::Counter(
        static_cast<double>(states),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TraversePerState)
    ->RangeMultiplier(4)
    ->Range(32, 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
