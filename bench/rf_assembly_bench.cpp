// Assembly time per DOF of the RF TE and TM forms (the curl, displacement or induction and
// conduction terms of both components, through the block's weak form) beside the harmonic
// magnetic forms on the same mesh and H1 spaces, at p = 2 and 1 MHz, in a lossy medium.
// Reported: DOFs per second (the magnetic field's two total-current unknowns are not counted).
#include "../vosmek/vosmek2d/tests/assembly_test_support.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space_h1.h"
#include "space/space_l2_markerwise_const.h"
#include "strip_scene.h"
#include "util/global.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"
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
    static char name[] = "bench_rf_assembly";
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
    QMap<QString, Value> boundary;
    QMap<QString, Value> material;
    /// The field's further unknowns, constant per label (the magnetic field's total currents).
    int constants;
};

void assemble(benchmark::State& state, const Field& f)
{
    applicationOnce();
    StripScene scene(f.id, f.plugin, AnalysisType_Harmonic, 1.0, 1.0 / columns, columns);
    scene.problem()->config()->setValue(ProblemConfig::Frequency, 1e6);
    Marker* fixed = scene.makeBoundary("fixed", f.boundaryKind, f.boundary);
    scene.edges = {fixed, scene.none, fixed, scene.none};
    scene.labels = {scene.makeMaterial("material", f.material)};
    scene.linkScene();
    scene.field->setInitialMesh(scene.mesh(refinements));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();
    const auto mesh = scene.field->initialMesh();
    DiscreteProblem<double>::SpaceList spaces;
    for (int k = 0; k < 2; ++k)
        spaces.push_back(std::make_shared<H1Space<double>>(mesh, block->bcs()[k], order));
    for (int k = 0; k < f.constants; ++k)
        spaces.push_back(std::make_shared<L2MarkerWiseConstSpace<double>>(mesh));

    DiscreteProblem<double> dp;
    dp.set_weak_formulation(block->weakForm());
    dp.set_spaces(spaces);
    dp.set_linear(true, true);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(nullptr, &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(nullptr, &matrix, &rhs);
    const double dofs = spaces[0]->get_num_dofs() + spaces[1]->get_num_dofs();
    state.counters["DOFs/s"] =
        benchmark::Counter(dofs * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["DOFs"] = dofs;
    scene.problem()->config()->setValue(ProblemConfig::Frequency, 50.0);
}

void BM_MagneticHarmonicAssembly(benchmark::State& state)
{
    assemble(state,
             {"magnetic",
              ZARVO_MAGNETIC_TEST_PLUGIN,
              "magnetic_potential",
              {{"magnetic_potential_real", 0.0}, {"magnetic_potential_imag", 0.0}},
              {{"magnetic_conductivity", 1e6}, {"magnetic_current_density_external_real", 1e6}},
              2});
}

void BM_RfTeAssembly(benchmark::State& state)
{
    assemble(state, {"rf_te",
                     ZARVO_RF_TE_TEST_PLUGIN,
                     "rf_te_electric_field",
                     {{"rf_te_electric_field_real", 0.0}, {"rf_te_electric_field_imag", 0.0}},
                     {{"rf_te_permittivity", 4.0},
                      {"rf_te_permeability", 1.0},
                      {"rf_te_conductivity", 1e-3},
                      {"rf_te_current_density_external_real", 1.0},
                      {"rf_te_current_density_external_imag", 0.0}},
                     0});
}

void BM_RfTmAssembly(benchmark::State& state)
{
    assemble(
        state,
        {"rf_tm",
         ZARVO_RF_TM_TEST_PLUGIN,
         "rf_tm_magnetic_field",
         {{"rf_tm_magnetic_field_real", 0.0}, {"rf_tm_magnetic_field_imag", 0.0}},
         {{"rf_tm_permittivity", 4.0}, {"rf_tm_permeability", 1.0}, {"rf_tm_conductivity", 1e-3}},
         0});
}

} // namespace

// Assembly runs on the engine's threads: rates are per wall-clock second.
BENCHMARK(BM_MagneticHarmonicAssembly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RfTeAssembly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RfTmAssembly)->Unit(benchmark::kMillisecond)->UseRealTime();
