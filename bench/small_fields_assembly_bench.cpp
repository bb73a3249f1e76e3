// Assembly time per DOF of the electrostatic and current forms (their Laplace form with the
// field's material function, through the block's weak form) beside the steady magnetic forms on
// the same mesh and space, at p = 2. The small fields should cost at most 1.2 times the magnetic
// assembly per DOF.
// Reported: DOFs per second.
#include "../vosmek/vosmek2d/tests/assembly_test_support.h"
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

using namespace Vosmek::Vosmek2D;

namespace
{

/// The slab [0, 1] x [0, 1/128] cut into 128 squares, each refined into 8 x 8: 8192 elements.
constexpr int columns = 128;
constexpr int refinements = 3;
constexpr int order = 2;

void applicationOnce()
{
    static int argc = 1;
    static char name[] = "bench_small_fields_assembly";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static bool created = false;
    if (!created) {
        QStandardPaths::setTestModeEnabled(true);
        Zarvo2D::createSingleton();
        created = true;
    }
}

struct Field {
    const char* id;
    const char* plugin;
    const char* boundaryKind;
    const char* boundaryValue;
    QMap<QString, Value> material;
};

void assemble(benchmark::State& state, const Field& f)
{
    applicationOnce();
    StripScene scene(f.id, f.plugin, AnalysisType_SteadyState, 1.0, 1.0 / columns, columns);
    Marker* fixed = scene.makeBoundary("fixed", f.boundaryKind, {{f.boundaryValue, 0.0}});
    scene.edges = {fixed, scene.none, fixed, scene.none};
    scene.labels = {scene.makeMaterial("material", f.material)};
    scene.linkScene();
    scene.field->setInitialMesh(scene.mesh(refinements));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();
    auto space =
        std::make_shared<H1Space<double>>(scene.field->initialMesh(), block->bcs()[0], order);

    DiscreteProblem<double> dp(block->weakForm(), space);
    dp.set_linear(true, true);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(nullptr, &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(nullptr, &matrix, &rhs);
    state.counters["DOFs/s"] =
        benchmark::Counter(static_cast<double>(space->get_num_dofs()) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["DOFs"] = space->get_num_dofs();
}

void BM_MagneticAssembly(benchmark::State& state)
{
    assemble(state, {"magnetic",
                     ZARVO_MAGNETIC_TEST_PLUGIN,
                     "magnetic_potential",
                     "magnetic_potential_real",
                     {{"magnetic_current_density_external_real", 1e6}}});
}

void BM_ElectrostaticAssembly(benchmark::State& state)
{
    assemble(state,
             {"electrostatic",
              ZARVO_ELECTROSTATIC_TEST_PLUGIN,
              "electrostatic_potential",
              "electrostatic_potential",
              {{"electrostatic_permittivity", 4.0}, {"electrostatic_charge_density", 1e-6}}});
}

void BM_CurrentAssembly(benchmark::State& state)
{
    assemble(state, {"current",
                     ZARVO_CURRENT_TEST_PLUGIN,
                     "current_potential",
                     "current_potential",
                     {{"current_conductivity", 57e6}, {"current_permittivity", 1.0}}});
}

} // namespace

// Assembly runs on the engine's threads: rates are per wall-clock second.
BENCHMARK(BM_MagneticAssembly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ElectrostaticAssembly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurrentAssembly)->Unit(benchmark::kMillisecond)->UseRealTime();
