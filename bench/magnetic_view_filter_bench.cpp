// Evaluation time of the magnetic view filter (the magnitude of the flux density, with the
// element's material read per element) against the engine's magnitude filter of the same two
// derivatives, on every element of the same mesh at the linearizer's points and at a quadrature
// order. The views evaluate the filter on every element of every linearization: it should cost at
// most 3 times the plain magnitude filter per element.
// Reported: elements per second.
#include "../plugins/magnetic/tests/magnetic_scene.h"
#include "../vosmek/vosmek2d/tests/formula_solution.h"
#include "function/mag_filter.h"
#include "function/solution.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "util/global.h"
#include "views/linearizer_point_set.h"
#include "vosmek2d/plugin_interface.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Vosmek::Vosmek2D;

namespace
{

/// The slab [0, 1] x [0, 1/64] cut into 64 squares, each refined into 8 x 8: 4096 elements.
constexpr int columns = 64;
constexpr int refinements = 3;

void applicationOnce()
{
    static int argc = 1;
    static char name[] = "bench_magnetic_view_filter";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static bool created = false;
    if (!created) {
        QStandardPaths::setTestModeEnabled(true);
        Zarvo2D::createSingleton();
        created = true;
    }
}

/// A steady field on the slab with a quadratic potential as its solution.
struct SteadyField {
    SteadyField() : scene(AnalysisType_SteadyState, 1.0, 1.0 / columns, columns)
    {
        scene.labels = {scene.makeMaterial(
            "iron", {{"magnetic_permeability", 1000.0}, {"magnetic_conductivity", 1e6}})};
        scene.linkScene();
        scene.field->setInitialMesh(scene.mesh(refinements));
        scene.problem()->createStructure();
        auto space = std::make_shared<H1Space<double>>(scene.field->initialMesh(), nullptr, 2);
        MeshFunctionSharedPtr<double> exact = std::make_shared<Testing::GradientFormula<4>>(
            scene.field->initialMesh(), [](double x, double y, double& v, double& dx, double& dy) {
                v = x * x - 3 * x * y + y;
                dx = 2 * x - 3 * y;
                dy = 1 - 3 * x;
            });
        solution = std::make_shared<Solution<double>>();
        OGProjection<double>::project_global(space, exact, solution);
    }

    MagneticScene scene;
    MeshFunctionSharedPtr<double> solution;
};

/// Every active element at the points of `order` (order -1: the linearizer's vertices).
void evaluate(benchmark::State& state, MeshFunction<double>& filter)
{
    const int order = static_cast<int>(state.range(0));
    if (order < 0)
        filter.set_quad_2d(&Views::linearizer_point_set);
    MeshSharedPtr mesh = filter.get_mesh();
    int elements = 0;
    for (auto _ : state)
        for (int id = 0; id < mesh->get_max_element_id(); ++id) {
            Element* e = mesh->get_element_fast(id);
            if (!e || !e->used || !e->active)
                continue;
            filter.set_active_element(e);
            filter.set_quad_order(order < 0 ? 0 : order, V2D_VAL_0);
            benchmark::DoNotOptimize(filter.get_values(0, 0)[0]);
            ++elements;
        }
    state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsRate);
}

void BM_MagneticViewFilter(benchmark::State& state)
{
    applicationOnce();
    SteadyField field;
    FieldInfo* info = field.scene.field;
    MeshFunctionSharedPtr<double> filter =
        info->plugin()->filter(info, 0, 0, SolutionMode_Normal, {field.solution},
                               "magnetic_flux_density_real", PhysicFieldVariableComp_Magnitude);
    evaluate(state, *filter);
}

void BM_PlainMagnitudeFilter(benchmark::State& state)
{
    applicationOnce();
    SteadyField field;
    MagFilter<double> filter({field.solution, field.solution}, {V2D_DX_0, V2D_DY_0});
    evaluate(state, filter);
}

} // namespace

BENCHMARK(BM_MagneticViewFilter)->Arg(-1)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMagnitudeFilter)->Arg(-1)->Arg(6)->Unit(benchmark::kMillisecond);
