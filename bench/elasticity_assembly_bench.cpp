// Assembly time of the elasticity forms (two displacement components, the four stiffness blocks,
// a volume force and a thermal load) through the block's weak form, beside the magnetic steady
// assembly (one component) on the same mesh, at p = 2 and p = 4. Reported: DOFs per second, the
// DOFs of every component counted.
#include "boundary_conditions/essential_bcs.h"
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

/// The slab [0, 1] x [0, 1/128] cut into 128 squares, each refined into 8 x 8: 8192 elements.
constexpr int columns = 128;
constexpr int refinements = 3;

void applicationOnce()
{
    static int argc = 1;
    static char name[] = "bench_elasticity_assembly";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static bool created = false;
    if (!created) {
        QStandardPaths::setTestModeEnabled(true);
        Zarvo2D::createSingleton();
        created = true;
    }
}

/// Assembles the block's weak form over one H1 space of the order per component.
void assembleBlock(benchmark::State& state, StripScene& scene)
{
    const int order = static_cast<int>(state.range(0));
    scene.linkScene();
    scene.field->setInitialMesh(scene.mesh(refinements));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();
    std::vector<SpaceSharedPtr<double>> spaces;
    for (int k = 0; k < scene.field->numberOfSolutions(); ++k)
        spaces.push_back(
            std::make_shared<H1Space<double>>(scene.field->initialMesh(), block->bcs()[k], order));
    DiscreteProblem<double> dp;
    dp.set_weak_formulation(block->weakForm());
    dp.set_spaces(spaces);
    dp.set_linear(true, true);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(nullptr, &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(nullptr, &matrix, &rhs);
    const int dofs = Space<double>::get_num_dofs(spaces);
    state.counters["DOFs/s"] = benchmark::Counter(static_cast<double>(dofs) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
    state.counters["DOFs"] = dofs;
}

void BM_ElasticityAssembly(benchmark::State& state)
{
    applicationOnce();
    StripScene scene("elasticity", ZARVO_ELASTICITY_TEST_PLUGIN, AnalysisType_SteadyState, 1.0,
                     1.0 / columns, columns);
    Marker* fixed = scene.makeBoundary(
        "fixed", "elasticity_fixed_fixed",
        {{"elasticity_displacement_x", 0.0}, {"elasticity_displacement_y", 0.0}});
    Marker* pulled = scene.makeBoundary("pulled", "elasticity_free_free",
                                        {{"elasticity_force_x", 1e6}, {"elasticity_force_y", 0.0}});
    scene.edges = {fixed, scene.none, pulled, scene.none};
    scene.labels = {scene.makeMaterial("steel", {{"elasticity_young_modulus", 2.1e11},
                                                 {"elasticity_poisson_ratio", 0.3},
                                                 {"elasticity_volume_force_y", -7.7e4},
                                                 {"elasticity_alpha", 1.2e-5},
                                                 {"elasticity_temperature_difference", 50.0}})};
    assembleBlock(state, scene);
}

void BM_MagneticSteadyAssembly(benchmark::State& state)
{
    applicationOnce();
    StripScene scene("magnetic", ZARVO_MAGNETIC_TEST_PLUGIN, AnalysisType_SteadyState, 1.0,
                     1.0 / columns, columns);
    Marker* zero =
        scene.makeBoundary("zero", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
    scene.edges = {zero, scene.none, zero, scene.none};
    scene.labels = {scene.makeMaterial(
        "copper", {{"magnetic_current_density_external_real", 1e6}, {"magnetic_remanence", 0.5}})};
    assembleBlock(state, scene);
}

} // namespace

BENCHMARK(BM_ElasticityAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagneticSteadyAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
