// Assembly time of the steady magnetic forms (Laplace, velocity, remanence and current terms with
// the field's coefficient functions, through the block's weak form) against the engine's plain
// Poisson assembly (Laplace and a source) on the same mesh and space, at p = 2 and p = 4. The
// kit's forms should cost at most 1.5 times the plain Poisson assembly per DOF.
// Reported: DOFs per second.
#include "../plugins/magnetic/tests/magnetic_scene.h"
#include "../vosmek/vosmek2d/tests/assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space_h1.h"
#include "util/global.h"
#include "vosmek2d/block.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/weakform.h"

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

void applicationOnce()
{
    static int argc = 1;
    static char name[] = "bench_magnetic_assembly";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static bool created = false;
    if (!created) {
        QStandardPaths::setTestModeEnabled(true);
        Zarvo2D::createSingleton();
        created = true;
    }
}

/// Integral of v, the plain source of the Poisson problem.
class UnitSource : public VectorFormVol<double>
{
public:
    UnitSource() : VectorFormVol<double>(0) {}
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * v->val[k];
        return sum;
    }
    Vosmek::Ord ord(int, double*, Func<Vosmek::Ord>**, Func<Vosmek::Ord>* v, Geom<Vosmek::Ord>*,
                    Func<Vosmek::Ord>**) const override
    {
        return v->val;
    }
    UnitSource* clone() const override { return new UnitSource(*this); }
};

template <typename Setup>
void assemble(benchmark::State& state, WeakForm<double>* wf, SpaceSharedPtr<double> space)
{
    DiscreteProblem<double> dp(wf, space);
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

void BM_MagneticSteadyAssembly(benchmark::State& state)
{
    applicationOnce();
    const int order = static_cast<int>(state.range(0));
    MagneticScene scene(AnalysisType_SteadyState, 1.0, 1.0 / columns, columns);
    Marker* zero =
        scene.makeBoundary("zero", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
    scene.edges = {zero, scene.none, zero, scene.none};
    scene.labels = {scene.makeMaterial(
        "copper", {{"magnetic_current_density_external_real", 1e6}, {"magnetic_remanence", 0.5}})};
    scene.linkScene();
    scene.field->setInitialMesh(scene.mesh(refinements));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();
    auto space =
        std::make_shared<H1Space<double>>(scene.field->initialMesh(), block->bcs()[0], order);
    assemble<void>(state, block->weakForm(), space);
}

void BM_PlainPoissonAssembly(benchmark::State& state)
{
    applicationOnce();
    const int order = static_cast<int>(state.range(0));
    MagneticScene scene(AnalysisType_SteadyState, 1.0, 1.0 / columns, columns);
    DefaultEssentialBCConst<double> zero(std::vector<std::string>{"0", "2"}, 0.0);
    EssentialBCs bcs(&zero);
    auto space = std::make_shared<H1Space<double>>(scene.mesh(refinements), &bcs, order);
    WeakForm<double> wf;
    wf.add_matrix_form(new AssemblyTesting::LaplaceForm(0, 0, SYM));
    wf.add_vector_form(new UnitSource());
    assemble<void>(state, &wf, space);
}

} // namespace

// Assembly runs on the engine's threads: rates are per wall-clock second, not per second of the
// calling thread's CPU time.
BENCHMARK(BM_MagneticSteadyAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPoissonAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
