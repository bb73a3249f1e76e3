// Steady magnetic fields assembled from the magnetic forms through the block's weak form and
// solved by the engine, against closed-form solutions.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "function/solution.h"
#include "magnetic_scene.h"
#include "solver/linear_solver.h"
#include "space/space_h1.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using Vosmek::Vosmek2D::Solution;

std::shared_ptr<Solution<double>> solveSteady(MagneticScene& scene, int refinements, int order)
{
    scene.field->setInitialMesh(scene.mesh(refinements));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();

    auto space = std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(scene.field->initialMesh(),
                                                                     block->bcs()[0], order);
    Vosmek::Vosmek2D::LinearSolver<double> solver;
    solver.set_verbose_output(false);
    solver.set_space(space);
    solver.set_weak_formulation(block->weakForm());
    solver.solve();
    auto solution = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solution(solver.get_sln_vector(), space, solution);
    return solution;
}

// A slab 0 < x < L of uniform current density J with A = 0 on both faces: -A''/mu0 = J, so
// A = mu0 J x (L - x) / 2, a quadratic that p >= 2 reproduces to round-off; B_y = -dA/dx.
TEST(MagneticSteadySolve, SlabOfUniformCurrentIsAParabola)
{
    const double L = 0.2, J = 1e6;
    for (int order : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "p = " << order);
        MagneticScene scene(AnalysisType_SteadyState, L, 0.05, 4);
        Marker* zero =
            scene.makeBoundary("zero", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
        scene.edges = {zero, scene.none, zero, scene.none};
        scene.labels = {
            scene.makeMaterial("copper", {{"magnetic_permeability", 1.0},
                                          {"magnetic_current_density_external_real", J}})};
        scene.linkScene();
        const auto solution = solveSteady(scene, 0, order);

        const double peak = Kit::mu0 * J * L * L / 8;
        for (double x : {0.0, 0.013, 0.05, 0.1, 0.177, 0.2})
            for (double y : {0.0, 0.02, 0.05}) {
                SCOPED_TRACE(testing::Message() << "x = " << x << ", y = " << y);
                const auto value = solution->get_pt_value(x, y);
                EXPECT_NEAR(value->val[0], Kit::mu0 * J * x * (L - x) / 2, 1e-10 * peak);
                EXPECT_NEAR(value->dx[0], Kit::mu0 * J * (L - 2 * x) / 2, 1e-9 * peak / L);
            }
    }
}

// The same slab with its current prescribed as a total I over the label's cross-section L x h
// (the external density it also holds is then ignored): by Ampere's law the field at each face
// is B = mu0 I / (2 h).
TEST(MagneticSteadySolve, PrescribedTotalCurrentFlowsThroughTheLabel)
{
    const double L = 0.2, h = 0.05, I = 5e3;
    MagneticScene scene(AnalysisType_SteadyState, L, h, 4);
    Marker* zero =
        scene.makeBoundary("zero", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
    scene.edges = {zero, scene.none, zero, scene.none};
    scene.labels = {
        scene.makeMaterial("winding", {{"magnetic_current_density_external_real", 999.0},
                                       {"magnetic_total_current_prescribed", 1.0},
                                       {"magnetic_total_current_real", I}})};
    scene.linkScene();
    const auto solution = solveSteady(scene, 0, 2);
    for (double x : {0.0, L})
        EXPECT_NEAR(std::abs(solution->get_pt_value(x, h / 2)->dx[0]), Kit::mu0 * I / (2 * h),
                    1e-9 * Kit::mu0 * I / h)
            << "x = " << x;
}

// A long solenoid in axisymmetric coordinates: a winding a < r < b of current density J between
// air, the axis at A = 0 and the outer radius free (B = 0 outside, the field of an infinitely long
// coil; the ends are free as well). Inside, B = mu0 n I with n I = J (b - a), the same at every
// radius; in the winding it falls linearly to 0.
TEST(MagneticSteadySolve, LongSolenoidHasTheFieldMu0nI)
{
    const double a = 0.02, b = 0.025, R = 0.03, J = 2e6;
    MagneticScene scene(AnalysisType_SteadyState, R, 0.01, 6, {0, 0, 0, 0, 1, 2});
    scene.problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    Marker* axis =
        scene.makeBoundary("axis", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
    scene.edges = {axis, scene.none, scene.none, scene.none};
    scene.labels[1] =
        scene.makeMaterial("winding", {{"magnetic_current_density_external_real", J}});
    scene.linkScene();
    const auto solution = solveSteady(scene, 2, 3);

    const double nI = J * (b - a);
    auto axialField = [&](double r) {
        const auto value = solution->get_pt_value(r, 0.005);
        return value->dx[0] + value->val[0] / r;
    };
    for (double r : {0.001, 0.005, 0.012, 0.019})
        EXPECT_NEAR(axialField(r), Kit::mu0 * nI, 0.01 * Kit::mu0 * nI) << "r = " << r;
    EXPECT_NEAR(axialField(0.0225), Kit::mu0 * J * (b - 0.0225), 0.01 * Kit::mu0 * nI);
    EXPECT_NEAR(axialField(0.028), 0.0, 0.01 * Kit::mu0 * nI);
    scene.problem()->config()->setCoordinateType(CoordinateType_Planar);
}

} // namespace
