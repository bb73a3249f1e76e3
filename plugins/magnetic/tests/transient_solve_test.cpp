// A transient magnetic field solved the way the application solves a problem: the scene meshed,
// the time steps taken and every step stored, against the closed form of magnetic diffusion.
#include "common/physical_constants.h"
#include "magnetic_road.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using MagneticTransientSolve = MagneticRoad;

// A potential A0 applied suddenly at t = 0 to the face x = 0 of a conductor (sigma, mu0) that
// fills x > 0: sigma dA/dt = (1 / mu0) d2A/dx2 gives A = A0 erfc(x / (2 sqrt(D t))) with the
// diffusivity D = 1 / (mu0 sigma). The slab is long enough that its far face at A = 0 is not
// reached; top and bottom carry no surface current, so the field is one-dimensional.
TEST_F(MagneticTransientSolve, DiffusionIntoAConductorFollowsErfc)
{
    const double sigma = 1e7, A0 = 1e-2, length = 0.3, height = 0.02, total = 0.05;
    const int steps = 100;
    const double D = 1.0 / (Kit::mu0 * sigma);

    FieldInfo* field = addField(AnalysisType_Transient);
    field->setValue(FieldInfo::SpacePolynomialOrder, 3);
    field->setValue(FieldInfo::TransientInitialCondition, 0.0);
    problem()->config()->setValue(ProblemConfig::TimeMethod, TimeStepMethod_Fixed);
    problem()->config()->setValue(ProblemConfig::TimeOrder, 2);
    problem()->config()->setValue(ProblemConfig::TimeSteps, steps);
    problem()->config()->setValue(ProblemConfig::TimeTotal, total);

    SceneBoundary* face =
        boundary(field, "face", "magnetic_potential", {{"magnetic_potential_real", Value(A0)}});
    SceneBoundary* far =
        boundary(field, "far", "magnetic_potential", {{"magnetic_potential_real", Value(0.0)}});
    SceneBoundary* free = boundary(field, "free", "magnetic_surface_current",
                                   {{"magnetic_surface_current_real", Value(0.0)}});
    auto* conductor = new SceneMaterial(
        field, "conductor",
        {{"magnetic_permeability", Value(1.0)}, {"magnetic_conductivity", Value(sigma)}});
    scene()->addMaterial(conductor);
    rectangle(length, height, {free, far, free, face}, conductor, /* area = */ 2e-5);

    problem()->solve(/* silent = */ false);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_EQ(problem()->actualTimeStep(), steps);

    for (int step : {20, 50, 100}) {
        const double t = problem()->timeStepToTotalTime(step);
        const double depth = 2.0 * std::sqrt(D * t);
        for (double x : {0.0, 0.01, 0.03, 0.05, 0.08, 0.12}) {
            SCOPED_TRACE(testing::Message() << "t = " << t << ", x = " << x);
            EXPECT_NEAR(potential(field, step, x, height / 2), A0 * std::erfc(x / depth),
                        0.02 * A0);
        }
    }
}

} // namespace
