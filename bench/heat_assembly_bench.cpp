// Assembly time of the heat forms through the block's weak form, beside the magnetic one
// (magnetic_assembly_bench.cpp) and the engine's plain Poisson assembly on the same mesh and
// space, at p = 2 and p = 4: a steady linear field (conduction, convection by a velocity, a
// volume source, a convective boundary) and one Newton step of a field with a temperature-
// dependent conductivity and a radiating boundary (the Jacobian and the residual).
// Reported: DOFs per second.
#include "../plugins/heat/tests/heat_scene.h"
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
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

/// The slab [0, 1] x [0, 1/128] cut into 128 squares, each refined into 8 x 8: 8192 elements.
constexpr int columns = 128;
// Three halvings give 2^3 = 8 elements along a side, so the slab becomes a grid of 1024 x 8
// elements.
constexpr int refinements = 3;

// The benchmark library enters a benchmark function several times while it settles the iteration
// count, so this must be harmless to call again. Static locals do that: QApplication keeps a
// reference to argc and uses argv for as long as it lives, so neither may be an ordinary local.
void applicationOnce()
{
    static int argc = 1;
    static char name[] = "bench_heat_assembly";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static bool created = false;
    if (!created) {
        // Must come before the singleton is created, so that paths it asks QStandardPaths for are
        // the test ones and not the user's own.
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
    // Runs the integrand of value() on polynomial orders, from which the quadrature is chosen. The
    // weights do not raise the order, so that of v is enough; a change to the integrand there
    // needs the same change here.
    Vosmek::Ord ord(int, double*, Func<Vosmek::Ord>**, Func<Vosmek::Ord>* v, Geom<Vosmek::Ord>*,
                    Func<Vosmek::Ord>**) const override
    {
        return v->val;
    }
    UnitSource* clone() const override { return new UnitSource(*this); }
};

// Call it after the timed loop, when state.iterations() is the final count. kIsRate divides by the
// measured time: 35,000 DOFs assembled 10 times in 0.5 s give 700,000 DOFs/s.
void report(benchmark::State& state, const SpaceSharedPtr<double>& space)
{
    state.counters["DOFs/s"] =
        benchmark::Counter(static_cast<double>(space->get_num_dofs()) * state.iterations(),
                           benchmark::Counter::kIsRate);
    state.counters["DOFs"] = space->get_num_dofs();
}

/// The heat field on the slab: 300 K on the left, convection and radiation on the right.
struct HeatSlab {
    // The steps depend on each other: markers and materials are assigned before linkScene(), the
    // mesh is set before createStructure(), and only then is the first block taken and its
    // boundary conditions made, which the benchmarks read as bcs()[0].
    explicit HeatSlab(LinearityType linearity)
        : scene(AnalysisType_SteadyState, 1.0, 1.0 / columns, columns)
    {
        scene.field->setLinearityType(linearity);
        Marker* cold =
            scene.makeBoundary("cold", "heat_temperature", {{"heat_temperature", 300.0}});
        // The prescribed flux is zero, so only the exchange terms act. At a surface temperature of
        // 350 K convection takes 20 x 60 = 1200 W/m2, and radiation about 360 W/m2 where it is
        // included.
        Marker* cooled = scene.makeBoundary("cooled", "heat_heat_flux",
                                            {{"heat_heat_flux", 0.0},
                                             {"heat_convection_heat_transfer_coefficient", 20.0},
                                             {"heat_convection_external_temperature", 290.0},
                                             {"heat_radiation_emissivity", 0.8},
                                             {"heat_radiation_ambient_temperature", 290.0}});
        scene.edges = {cold, scene.none, cooled, scene.none};
        // The constant keeps the conduction term independent of the solution. The table makes it
        // depend on temperature: 350 K lies between its first two points, 15 at 0 and 20 at 500.
        Value conductivity = linearity == LinearityType_Linear
                                 ? Value(20.0)
                                 : Value(20.0, {0.0, 500.0, 1000.0}, {15.0, 20.0, 30.0});
        // The x velocity makes the convection coefficient 7800 x 460 x 1e-4 = 358.8, so the
        // convection term has real work to do and the matrix is not symmetric.
        scene.labels = {scene.makeMaterial("steel", {{"heat_conductivity", conductivity},
                                                     {"heat_volume_heat", 1e5},
                                                     {"heat_density", 7800.0},
                                                     {"heat_specific_heat", 460.0},
                                                     {"heat_velocity_x", 1e-4},
                                                     {"heat_velocity_y", 0.0},
                                                     {"heat_velocity_angular", 0.0}})};
        scene.linkScene();
        scene.field->setInitialMesh(scene.mesh(refinements));
        scene.problem()->createStructure();
        block = scene.problem()->blocks().first();
        block->createBoundaryConditions();
        block->weakForm()->updateExtField();
    }
    HeatScene scene;
    // Points into the scene's problem, so it is valid only while this slab lives. The benchmarks
    // declare the slab before the space and the discrete problem, which are therefore destroyed
    // first.
    Block* block = nullptr;
};

void BM_HeatSteadyAssembly(benchmark::State& state)
{
    applicationOnce();
    HeatSlab slab(LinearityType_Linear);
    auto space = std::make_shared<H1Space<double>>(slab.scene.field->initialMesh(),
                                                   slab.block->bcs()[0], state.range(0));
    DiscreteProblem<double> dp(slab.block->weakForm(), space);
    dp.set_linear(true, true);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    // An assembly outside the timing, so that first-time work such as allocating the matrix does
    // not count in the loop.
    dp.assemble(nullptr, &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(nullptr, &matrix, &rhs);
    report(state, space);
}

void BM_HeatNewtonAssembly(benchmark::State& state)
{
    applicationOnce();
    HeatSlab slab(LinearityType_Newton);
    auto space = std::make_shared<H1Space<double>>(slab.scene.field->initialMesh(),
                                                   slab.block->bcs()[0], state.range(0));
    DiscreteProblem<double> dp(slab.block->weakForm(), space);
    // Sized from the space, since assemble() gets a bare pointer without a length. The
    // coefficients stay fixed and nothing is solved between iterations, so each one repeats the
    // same Newton step.
    const std::vector<double> iterate(space->get_num_dofs(), 350.0);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(iterate.data(), &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(iterate.data(), &matrix, &rhs);
    report(state, space);
}

// The baseline takes only the mesh from the heat scene; its forms and boundary conditions are
// built here by hand.
void BM_PlainPoissonAssembly(benchmark::State& state)
{
    applicationOnce();
    HeatScene scene(AnalysisType_SteadyState, 1.0, 1.0 / columns, columns);
    // The condition and its container are passed on by address, so they are declared ahead of the
    // space that uses them.
    DefaultEssentialBCConst<double> zero(std::vector<std::string>{"0", "2"}, 0.0);
    EssentialBCs bcs(&zero);
    auto space = std::make_shared<H1Space<double>>(scene.mesh(refinements), &bcs, state.range(0));
    WeakForm<double> wf;
    wf.add_matrix_form(new AssemblyTesting::LaplaceForm(0, 0, SYM));
    wf.add_vector_form(new UnitSource());
    DiscreteProblem<double> dp(&wf, space);
    dp.set_linear(true, true);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(nullptr, &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(nullptr, &matrix, &rhs);
    report(state, space);
}

} // namespace

// The argument is the polynomial order read by state.range(0): about 35,000 DOFs at 2 and 135,000
// at 4. Keep the arguments equal in the three registrations so that their rates can be compared.
BENCHMARK(BM_HeatSteadyAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatNewtonAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPoissonAssembly)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
