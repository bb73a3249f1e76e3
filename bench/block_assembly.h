#pragma once

// The assembly of one field's block weak form through the application (a strip scene of the
// field's plug-in, the block's boundary conditions and material functions), timed per DOF: what
// the plug-in benchmarks share.
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space_h1.h"
#include "space/space_l2_markerwise_const.h"
#include "strip_scene.h"
#include "util/global.h"
#include "vosmek2d/block.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module_records.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace BlockAssembly
{

/// The slab [0, 1] x [0, 1/128] cut into 128 squares, each refined into 8 x 8: 8192 elements.
constexpr int columns = 128;
constexpr int refinements = 3;

inline void applicationOnce()
{
    static int argc = 1;
    static char name[] = "bench_block_assembly";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    static bool created = false;
    if (!created) {
        QStandardPaths::setTestModeEnabled(true);
        Zarvo2D::createSingleton();
        created = true;
    }
}

/// Assembles the block's weak form over one space per component: H1 of the benchmark's order
/// (state.range(0)) and the module's order adjustment for the first `h1Components` components
/// (all by default), one constant per label for the rest; a nonlinear field's Jacobian and
/// residual at the iterate 0.1 in every DOF. Reports the DOFs of every component and their rate
/// per second.
inline void assembleBlock(benchmark::State& state, StripScene& scene, int h1Components = -1)
{
    using namespace Vosmek::Vosmek2D;
    const int order = static_cast<int>(state.range(0));
    scene.linkScene();
    scene.field->setInitialMesh(scene.mesh(refinements));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();
    std::vector<SpaceSharedPtr<double>> spaces;
    const QMap<int, Module::Space> adjustments = scene.field->spaces();
    for (int k = 0; k < scene.field->numberOfSolutions(); ++k) {
        if (h1Components < 0 || k < h1Components)
            spaces.push_back(
                std::make_shared<H1Space<double>>(scene.field->initialMesh(), block->bcs()[k],
                                                  order + adjustments.value(k + 1).orderAdjust));
        else
            spaces.push_back(
                std::make_shared<L2MarkerWiseConstSpace<double>>(scene.field->initialMesh()));
    }
    const bool linear = scene.field->linearityType() == LinearityType_Linear;
    DiscreteProblem<double> dp;
    dp.set_weak_formulation(block->weakForm());
    dp.set_spaces(spaces);
    dp.set_linear(linear, linear);
    const int dofs = Space<double>::get_num_dofs(spaces);
    std::vector<double> iterate(dofs, 0.1);
    double* coefficients = linear ? nullptr : iterate.data();
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(coefficients, &matrix, &rhs);
    for (auto _ : state)
        dp.assemble(coefficients, &matrix, &rhs);
    state.counters["DOFs/s"] = benchmark::Counter(static_cast<double>(dofs) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
    state.counters["DOFs"] = dofs;
}

} // namespace BlockAssembly
