// Numbering and assembly-list throughput of spaces on a refined quadrilateral grid with hanging
// nodes. Numbering is a few linear passes over elements and nodes plus one pass over the element
// trees, so the time per element should stay flat as the mesh grows.

#include "mesh/mesh_file_helpers.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace Vosmek::Vosmek2D;

namespace
{

// An n x n grid of unit squares with boundary marker "bnd"; every third element refined once, so
// that about a third of the interior edges hang.
MeshSharedPtr grid(int n)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->init(1 << 20);
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            MeshFileHelpers::add_base_vertex(*mesh, j * (n + 1) + i, i, j);
    int marker = mesh->get_element_markers_conversion().insert_marker("area");
    auto v = [&](int i, int j) { return mesh->get_node(j * (n + 1) + i); };
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            mesh->create_quad(marker, v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1), nullptr);
    int bnd = mesh->get_boundary_markers_conversion().insert_marker("bnd");
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        Node* node = mesh->get_node(id);
        if (!node->used || node->type != VOSMEK_TYPE_EDGE || node->elem[1] != nullptr)
            continue;
        node->bnd = 1;
        node->marker = bnd;
        mesh->get_node(node->p1)->bnd = 1;
        mesh->get_node(node->p2)->bnd = 1;
    }
    mesh->nbase = mesh->nactive = mesh->ninitial = n * n;
    mesh->ntopvert = (n + 1) * (n + 1);
    for (int id = 0; id < n * n; id += 3)
        mesh->refine_element_id(id);
    return mesh;
}

void H1Numbering(benchmark::State& state)
{
    MeshSharedPtr mesh = grid(static_cast<int>(state.range(0)));
    H1Space<double> space(mesh, nullptr, 3);
    for (auto _ : state) {
        space.set_uniform_order(3);
        benchmark::DoNotOptimize(space.assign_dofs());
    }
    state.SetItemsProcessed(state.iterations() * mesh->get_num_active_elements());
}
BENCHMARK(H1Numbering)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

// P1 numbering from about 2,000 to 2,000,000 active elements: the time per element stays flat.
void H1NumberingPerElement(benchmark::State& state)
{
    MeshSharedPtr mesh = grid(static_cast<int>(state.range(0)));
    H1Space<double> space(mesh, nullptr, 1);
    for (auto _ : state) {
        space.set_uniform_order(1);
        benchmark::DoNotOptimize(space.assign_dofs());
    }
    const double elements = mesh->get_num_active_elements();
    state.counters["elements"] = elements;
    state.counters["time_per_element"] = benchmark::Counter(
        elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(H1NumberingPerElement)
    ->RangeMultiplier(4)
    ->Range(32, 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void HcurlNumbering(benchmark::State& state)
{
    MeshSharedPtr mesh = grid(static_cast<int>(state.range(0)));
    HcurlSpace<double> space(mesh, nullptr, 2);
    for (auto _ : state) {
        space.set_uniform_order(2);
        benchmark::DoNotOptimize(space.assign_dofs());
    }
    state.SetItemsProcessed(state.iterations() * mesh->get_num_active_elements());
}
BENCHMARK(HcurlNumbering)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

void H1ElementLists(benchmark::State& state)
{
    MeshSharedPtr mesh = grid(64);
    H1Space<double> space(mesh, nullptr, static_cast<int>(state.range(0)));
    AsmList al;
    for (auto _ : state)
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            Element* e = mesh->get_element_fast(id);
            if (e->used && e->active) {
                space.get_element_assembly_list(e, &al);
                benchmark::DoNotOptimize(al.cnt);
            }
        }
    state.SetItemsProcessed(state.iterations() * mesh->get_num_active_elements());
}
BENCHMARK(H1ElementLists)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace
