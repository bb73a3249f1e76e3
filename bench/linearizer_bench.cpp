// Linearization of a smooth function on a disc of 1280 quadrilaterals (the outer ring curved), as
// the scalar view asks for it (fixed level 1) and adaptively, on one and on four threads.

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

/// A disc of radius 1: a square of four quadrilaterals inside four curved quadrilaterals, each
/// refined into 4^refinements.
MeshSharedPtr disc(int refinements)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->init(32768);
    const double s = 0.4, c = std::sqrt(0.5);
    const double v[8][2] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}, {-c, -c}, {c, -c}, {c, c}, {-c, c}};
    for (const auto& p : v) {
        Node* n = mesh->add_node();
        n->ref = BASE_VERTEX_REF;
        n->type = VOSMEK_TYPE_VERTEX;
        n->bnd = 0;
        n->p1 = n->p2 = -1;
        n->next_hash = nullptr;
        n->x = p[0];
        n->y = p[1];
    }
    const int q[5][4] = {{0, 1, 2, 3}, {4, 5, 1, 0}, {5, 6, 2, 1}, {6, 7, 3, 2}, {7, 4, 0, 3}};
    for (const auto& e : q)
        mesh->create_quad(1, mesh->get_node(e[0]), mesh->get_node(e[1]), mesh->get_node(e[2]),
                          mesh->get_node(e[3]), nullptr);
    mesh->nbase = mesh->nactive = mesh->ninitial = 5;
    for (int k = 0; k < 4; k++) {
        int a = 4 + k, b = 4 + (k + 1) % 4;
        Node* edge = nullptr;
        auto arc = MeshUtil::load_arc(mesh.get(), k, &edge, a, b, 90.0);
        edge->bnd = 1;
        MeshUtil::assign_curve(edge, arc.release(), a, b);
    }
    for (int id = 1; id < 5; id++)
        mesh->get_element(id)->cm->update_refmap_coeffs(mesh->get_element(id));
    for (int k = 0; k < refinements; k++)
        mesh->refine_all_elements(0);
    return mesh;
}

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
