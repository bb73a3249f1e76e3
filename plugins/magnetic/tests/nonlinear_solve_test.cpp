// A nonlinear magnetic slab solved by Picard and by Newton iteration on the magnetic forms: both
// reach the same potential, and it satisfies the slab's closed-form field strength.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "function/solution.h"
#include "magnetic_scene.h"
#include "solver/newton_solver.h"
#include "solver/picard_solver.h"
#include "space/space_h1.h"
#include "vosmek2d/block.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::Solution;

// A B-H curve given as the relative permeability over |B| (piecewise linear, constant beyond).
const Value ironPermeability(1.0, {0.0, 0.5, 1.0, 1.5, 2.0},
                             {3000.0, 2500.0, 1500.0, 600.0, 200.0});

struct Result {
    std::shared_ptr<Solution<double>> solution;
    int iterations;
};

// The slab 0 < x < L of current density J in iron, A = 0 on both faces.
template <typename Solver> Result solveSlab(LinearityType linearity, double L, double J)
{
    MagneticScene scene(AnalysisType_SteadyState, L, 0.01, 8);
    scene.field->setLinearityType(linearity);
    Marker* zero =
        scene.makeBoundary("zero", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
    scene.edges = {zero, scene.none, zero, scene.none};
    scene.labels = {scene.makeMaterial("iron", {{"magnetic_permeability", ironPermeability},
                                                {"magnetic_current_density_external_real", J}})};
    scene.linkScene();
    scene.field->setInitialMesh(scene.mesh(/* refinements = */ 1));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();

    auto space = std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(scene.field->initialMesh(),
                                                                     block->bcs()[0], 3);
    Solver solver;
    solver.set_verbose_output(false);
    solver.set_space(space);
    solver.set_weak_formulation(block->weakForm());
    solver.set_tolerance(1e-10, Vosmek::Solvers::RelativeSolutionChange);
    solver.set_max_allowed_iterations(300);
    solver.solve();
    auto solution = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solution(solver.get_sln_vector(), space, solution);
    return {solution, solver.get_num_iters()};
}

// By symmetry H = 0 in the middle of the slab, and Ampere's law gives |H| = J |x - L/2|; |B| =
// |dA/dx| must be the flux density of the curve at that field strength.
TEST(MagneticNonlinearSolve, PicardAndNewtonAgreeOnAnIronSlab)
{
    const double L = 0.1, J = 2e4;
    const Result picard =
        solveSlab<Vosmek::Vosmek2D::PicardSolver<double>>(LinearityType_Picard, L, J);
    const Result newton =
        solveSlab<Vosmek::Vosmek2D::NewtonSolver<double>>(LinearityType_Newton, L, J);
    std::printf("  iterations: Picard %d, Newton %d\n", picard.iterations, newton.iterations);

    for (double x : {0.005, 0.02, 0.037, 0.05, 0.07, 0.093}) {
        SCOPED_TRACE(testing::Message() << "x = " << x);
        const auto p = picard.solution->get_pt_value(x, 0.005);
        const auto n = newton.solution->get_pt_value(x, 0.005);
        EXPECT_NEAR(p->val[0], n->val[0], 1e-7 * std::abs(n->val[0]) + 1e-12);
        const double b = std::abs(n->dx[0]);
        const double h = b / Kit::permeability(ironPermeability.numberFromTable(b));
        EXPECT_NEAR(h, J * std::abs(x - L / 2), 0.01 * J * L / 2);
    }
}

} // namespace
