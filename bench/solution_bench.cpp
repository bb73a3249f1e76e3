// Building the monomial form of a solution and evaluating it at quadrature points, per order,
// on 256 quadrilaterals.

#include "function/solution.h"
#include "mesh/mesh.h"
#include "space/space_h1.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

/// The unit square as one quadrilateral, refined `times` times uniformly.
MeshSharedPtr square(int times)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->init(32768);
    const double v[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& p : v) {
        Node* n = mesh->add_node();
        n->ref = BASE_VERTEX_REF;
        n->type = VOSMEK_TYPE_VERTEX;
        n->bnd = 1;
        n->p1 = n->p2 = -1;
        n->first_child = -1;
        n->next_sibling = -1;
        n->x = p[0];
        n->y = p[1];
    }
    const int marker = mesh->get_element_markers_conversion().insert_marker("area");
    mesh->create_quad(marker, mesh->get_node(0), mesh->get_node(1), mesh->get_node(2),
                      mesh->get_node(3), nullptr);
    // The edge nodes exist only once the quadrilateral has been created. While it is the sole
    // element all four edges are outer ones; after a refinement this loop would mark inner edges
    // as boundary too.
    for (int id = 0; id < mesh->get_max_node_id(); ++id) {
        Node* n = mesh->get_node(id);
        if (n->used && n->type == VOSMEK_TYPE_EDGE) {
            n->bnd = 1;
            n->marker = mesh->get_boundary_markers_conversion().insert_marker("bnd");
        }
    }
    mesh->nbase = mesh->nactive = mesh->ninitial = 1;
    mesh->ntopvert = 4;
    // Each pass splits every quadrilateral into four, so times = 4 gives 4^4 = 256 elements, a 16
    // x 16 grid.
    for (int i = 0; i < times; ++i)
        mesh->refine_all_elements();
    return mesh;
}

// A space of the given order on the refined square, with one random coefficient per DOF. The mesh
// must stay declared before the space, whose initialiser uses it.
struct Fixture {
    explicit Fixture(int order)
        : mesh(square(4)), space(std::make_shared<H1Space<double>>(mesh, nullptr, order))
    {
        // The fixed seed repeats the same coefficients in each run, so timings stay comparable.
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        coeffs.resize(space->get_num_dofs());
        for (double& c : coeffs)
            c = u(rng);
    }
    MeshSharedPtr mesh;
    SpaceSharedPtr<double> space;
    std::vector<double> coeffs;
};

void BM_SetCoeffVector(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    Solution<double> sln;
    for (auto _ : state)
        sln.set_coeff_vector(f.space, f.coeffs.data(), true, 0);
    // Items are elements: 256 per iteration, whatever the order.
    state.SetItemsProcessed(state.iterations() * f.mesh->get_num_active_elements());
}
BENCHMARK(BM_SetCoeffVector)->Arg(1)->Arg(4)->Arg(8)->Arg(10);

void BM_PrecalculateValuesAndGradients(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    Fixture f(order);
    Solution<double> sln;
    // The monomial form is built once here, outside the timed loop, which leaves only the
    // evaluation to be measured.
    sln.set_coeff_vector(f.space, f.coeffs.data(), true, 0);
    std::vector<Element*> elements;
    for (int id = 0; id < f.mesh->get_max_element_id(); ++id) {
        Element* e = f.mesh->get_element(id);
        // Ids also run over elements that have been refined; only the active ones are evaluated.
        if (e->used && e->active)
            elements.push_back(e);
    }
    for (auto _ : state)
        for (Element* e : elements) {
            sln.set_active_element(e);
            // The quadrature order follows the space, from 2 at order 1 to 20 at order 10, so the
            // time per element grows with both the polynomial and its points.
            sln.set_quad_order(2 * order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
            benchmark::DoNotOptimize(sln.get_fn_values()[0]);
        }
    state.SetItemsProcessed(state.iterations() * elements.size());
}
BENCHMARK(BM_PrecalculateValuesAndGradients)->Arg(1)->Arg(4)->Arg(8)->Arg(10);

} // namespace
