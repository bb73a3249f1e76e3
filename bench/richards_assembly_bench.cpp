// Assembly time of one Newton step (the Jacobian and the residual) of a steady Richards field
// through the block's weak form, beside one Newton step of the heat field with a temperature-
// dependent conductivity on the same mesh and space, at p = 2 and p = 4. The Richards step
// evaluates the van Genuchten law (conductivity and its two derivatives) at every integration
// point. Reported: DOFs per second.
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space_h1.h"
#include "strip_scene.h"
#include "util/global.h"
#include "vosmek2d/block.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

/// The column [0, 1] x [0, 1/128] cut into 128 squares, each refined into 8 x 8: 8192 elements.
constexpr int columns = 128;
constexpr int refinements = 3;

void applicationOnce()
{
    static int argc = 1;
    static char name[] = "bench_richards_assembly";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static bool created = false;
    if (!created) {
        QStandardPaths::setTestModeEnabled(true);
        Zarvo2D::createSingleton();
        created = true;
    }
}

/// A steady Newton field on the strip with a prescribed value on its left side (edge 0).
struct NewtonStrip {
    NewtonStrip(const QString& module, const QString& plugin, const QString& boundaryType,
                const QMap<QString, Value>& boundary, const QMap<QString, Value>& material)
        : scene(module, plugin, AnalysisType_SteadyState, 1.0, 1.0 / columns, columns)
    {
        scene.field->setLinearityType(LinearityType_Newton);
        Marker* fixed = scene.makeBoundary("fixed", boundaryType, boundary);
        scene.edges = {fixed, scene.none, scene.none, scene.none};
        scene.labels = {scene.makeMaterial("material", material)};
        scene.linkScene();
        scene.field->setInitialMesh(scene.mesh(refinements));
        scene.problem()->createStructure();
        block = scene.problem()->blocks().first();
        block->createBoundaryConditions();
        block->weakForm()->updateExtField();
    }
    StripScene scene;
    Block* block = nullptr;
};

/// Assembles the Jacobian and the residual at a uniform iterate, once per iteration.
void newtonStep(benchmark::State& state, NewtonStrip& strip, double iterateValue)
{
    auto space = std::make_shared<H1Space<double>>(strip.scene.field->initialMesh(),
                                                   strip.block->bcs()[0], state.range(0));
    DiscreteProblem<double> dp(strip.block->weakForm(), space);
    const std::vector<double> iterate(space->get_num_dofs(), iterateValue);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(iterate.data(), &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(iterate.data(), &matrix, &rhs);
    state.counters["DOFs/s"] =
        benchmark::Counter(static_cast<double>(space->get_num_dofs()) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["DOFs"] = space->get_num_dofs();
}

void BM_RichardsNewtonStep(benchmark::State& state)
{
    applicationOnce();
    NewtonStrip strip("richards", ZARVO_RICHARDS_TEST_PLUGIN, "richards_pressure_head",
                      {{"richards_pressure_head", -1.0}},
                      {{"richards_ks", 1e-5},
                       {"richards_a", 0.5},
                       {"richards_m", 0.6},
                       {"richards_n", 2.5},
                       {"richards_storativity", 1e-4},
                       {"richards_theta_s", 0.45},
                       {"richards_theta_r", 0.05}});
    // An unsaturated iterate: every point evaluates the law.
    newtonStep(state, strip, -2.0);
}

void BM_HeatNewtonStep(benchmark::State& state)
{
    applicationOnce();
    NewtonStrip strip("heat", ZARVO_HEAT_TEST_PLUGIN, "heat_temperature",
                      {{"heat_temperature", 300.0}},
                      {{"heat_conductivity", Value(20.0, {0.0, 500.0, 1000.0}, {15.0, 20.0, 30.0})},
                       {"heat_volume_heat", 0.0},
                       {"heat_density", 7800.0},
                       {"heat_specific_heat", 460.0},
                       {"heat_velocity_x", 0.0},
                       {"heat_velocity_y", 0.0},
                       {"heat_velocity_angular", 0.0}});
    newtonStep(state, strip, 350.0);
}

} // namespace

BENCHMARK(BM_RichardsNewtonStep)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatNewtonStep)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
