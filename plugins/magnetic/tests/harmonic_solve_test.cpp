// A harmonic magnetic field assembled from the magnetic forms through the block's weak form and
// solved by the engine: the skin effect in copper.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "function/solution.h"
#include "magnetic_scene.h"
#include "solver/linear_solver.h"
#include "space/space_h1.h"
#include "space/space_l2_markerwise_const.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::Solution;

// A copper slab 0 < x < 10 cm (sigma = 5.8e7 S/m) at 50 Hz, driven by A = A0 on its face x = 0
// and A = 0 at its far face. The field decays as A0 exp(-(1 + j) x / delta) with the skin depth
// delta = sqrt(2 / (omega mu0 sigma)) = 9.3459 mm: the far face, ten depths away, barely matters.
TEST(MagneticHarmonicSolve, CopperAt50HzDecaysOverTheSkinDepth)
{
    const double L = 0.1, sigma = 5.8e7, f = 50.0, A0 = 1e-3;
    const double delta = std::sqrt(2.0 / (Kit::two_pi * f * Kit::mu0 * sigma));
    EXPECT_NEAR(delta, 9.3459e-3, 1e-7);

    MagneticScene scene(AnalysisType_Harmonic, L, 0.005, 40);
    scene.problem()->config()->setValue(ProblemConfig::Frequency, f);
    scene.field->setInitialMesh(scene.mesh(/* refinements = */ 1));
    Marker* face =
        scene.makeBoundary("face", "magnetic_potential",
                           {{"magnetic_potential_real", A0}, {"magnetic_potential_imag", 0.0}});
    Marker* far =
        scene.makeBoundary("far", "magnetic_potential",
                           {{"magnetic_potential_real", 0.0}, {"magnetic_potential_imag", 0.0}});
    scene.edges = {face, scene.none, far, scene.none};
    scene.labels = {scene.makeMaterial("copper", {{"magnetic_conductivity", sigma}})};
    scene.linkScene();
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();

    const auto mesh = scene.field->initialMesh();
    std::vector<Vosmek::Vosmek2D::SpaceSharedPtr<double>> spaces = {
        std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(mesh, block->bcs()[0], 3),
        std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(mesh, block->bcs()[1], 3),
        std::make_shared<Vosmek::Vosmek2D::L2MarkerWiseConstSpace<double>>(mesh),
        std::make_shared<Vosmek::Vosmek2D::L2MarkerWiseConstSpace<double>>(mesh)};
    Vosmek::Vosmek2D::LinearSolver<double> solver;
    solver.set_verbose_output(false);
    solver.set_spaces(spaces);
    solver.set_weak_formulation(block->weakForm());
    solver.solve();
    std::vector<std::shared_ptr<Solution<double>>> solutions;
    for (int k = 0; k < 2; k++)
        solutions.push_back(std::make_shared<Solution<double>>());
    Solution<double>::vector_to_solutions(solver.get_sln_vector(), {spaces[0], spaces[1]},
                                          {solutions[0], solutions[1]});

    for (double x : {0.002, 0.005, 0.0093459, 0.015, 0.02, 0.03}) {
        SCOPED_TRACE(testing::Message() << "x = " << x);
        const double re = solutions[0]->get_pt_value(x, 0.0025)->val[0];
        const double im = solutions[1]->get_pt_value(x, 0.0025)->val[0];
        EXPECT_NEAR(std::hypot(re, im), A0 * std::exp(-x / delta),
                    0.02 * A0 * std::exp(-x / delta));
        // The phase lags by x / delta (taken modulo a turn).
        EXPECT_NEAR(std::remainder(std::atan2(-im, re) - x / delta, Kit::two_pi), 0.0,
                    0.02 * x / delta);
    }
    scene.problem()->config()->setValue(ProblemConfig::Frequency, 50.0);
}

} // namespace
