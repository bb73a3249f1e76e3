// A nonlinear magnetic slab solved by Picard and by Newton iteration on the magnetic forms: both
// reach the same potential, and it satisfies the slab's closed-form field strength.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "function/solution.h"
#include "magnetic_road.h"
#include "magnetic_scene.h"
#include "solver/newton_solver.h"
#include "solver/picard_solver.h"
#include "space/space_h1.h"
#include "vosmek2d/block.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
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

// The same slab drawn in the application's scene and solved through the problem, once with each
// linearity: the stored potentials agree, and the field strength is Ampere's.
TEST_F(MagneticRoad, PicardAndNewtonAgreeThroughTheSolveRoad)
{
    const double L = 0.1, height = 0.01, J = 2e4;
    std::map<LinearityType, std::vector<double>> potentials;
    const std::vector<double> xs = {0.005, 0.02, 0.037, 0.05, 0.07, 0.093};
    for (LinearityType linearity : {LinearityType_Picard, LinearityType_Newton}) {
        SCOPED_TRACE(linearityTypeToStringKey(linearity).toStdString());
        FieldInfo* field = addField(AnalysisType_SteadyState);
        field->setLinearityType(linearity);
        field->setValue(FieldInfo::SpacePolynomialOrder, 3);
        field->setValue(FieldInfo::NonlinearRelativeChangeOfSolutions, 1e-8);
        SceneBoundary* zero = boundary(field, "zero", "magnetic_potential",
                                       {{"magnetic_potential_real", Value(0.0)}});
        SceneBoundary* free = boundary(field, "free", "magnetic_surface_current",
                                       {{"magnetic_surface_current_real", Value(0.0)}});
        auto* iron = new SceneMaterial(field, "iron",
                                       {{"magnetic_permeability", ironPermeability},
                                        {"magnetic_current_density_external_real", Value(J)}});
        scene()->addMaterial(iron);
        rectangle(L, height, {free, zero, free, zero}, iron, /* area = */ 2e-5);

        problem()->solve(/* silent = */ false);
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        const auto solution = Zarvo2D::solutionStore()
                                  ->multiArray(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
                                  .solutions()
                                  .at(0);
        for (double x : xs) {
            SCOPED_TRACE(testing::Message() << "x = " << x);
            const auto value = solution->get_pt_value(x, height / 2);
            potentials[linearity].push_back(value->val[0]);
            const double b = std::abs(value->dx[0]);
            const double h = b / Kit::permeability(ironPermeability.numberFromTable(b));
            EXPECT_NEAR(h, J * std::abs(x - L / 2), 0.01 * J * L / 2);
        }
        scene()->clear();
        problem()->clearFieldsAndConfig();
    }
    for (size_t i = 0; i < xs.size(); i++)
        EXPECT_NEAR(potentials[LinearityType_Picard][i], potentials[LinearityType_Newton][i],
                    1e-6 * std::abs(potentials[LinearityType_Newton][i]) + 1e-12)
            << "x = " << xs[i];
}

} // namespace
