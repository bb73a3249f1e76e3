// The RF TM forms at one integration point against their integrands written out with literal
// numbers, in both coordinate types: the curl term (its axisymmetric expansion), the induction
// term, the conduction terms (sigma mu / eps, about the axis times r), the boundary terms (the
// electric-field and surface-current ones change sign about the axis) and the empty source.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "form_point_fixture.h"
#include "rf_tm_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

class Rf_tmFormValues : public ::testing::TestWithParam<CoordinateType>
{
};

TEST_P(Rf_tmFormValues, EqualTheLiteralIntegrands)
{
    const CoordinateType coordinate = GetParam();
    const bool axi = coordinate == CoordinateType_Axisymmetric;
    const double f = 1e6, omega = 6.283185307179586 * f;
    Rf_tmScene scene(1.0, 1.0, 1);
    scene.problem()->config()->setCoordinateType(coordinate);
    scene.problem()->config()->setValue(ProblemConfig::Frequency, f);
    scene.field->setInitialMesh(scene.mesh());
    scene.edges = {scene.makeBoundary(
                       "E", "rf_tm_electric_field",
                       {{"rf_tm_electric_field_real", 0.5}, {"rf_tm_electric_field_imag", 0.25}}),
                   scene.makeBoundary("K", "rf_tm_surface_current",
                                      {{"rf_tm_surface_current_real", 0.75},
                                       {"rf_tm_surface_current_imag", 1.25},
                                       {"rf_tm_conductivity", 2.0}}),
                   scene.makeBoundary("Z", "rf_tm_impedance", {{"rf_tm_impedance", 50.0}}),
                   scene.none};
    scene.labels = {scene.makeMaterial(
        "m",
        {{"rf_tm_permittivity", 2.0}, {"rf_tm_permeability", 1.5}, {"rf_tm_conductivity", 3.0}})};
    scene.linkScene();
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->weakForm()->updateExtField();
    const int offset =
        block->weakForm()->offsetInfo(static_cast<const Marker*>(nullptr), scene.labels[0]).quant;

    // eps_r, mu_r, sigma in the forms' slots 0 to 2.
    FormPointFixture point({2.0, 1.5, 3.0}, offset);
    const auto values = point.values(*block->weakForm(), 0);
    const double w = 0.5, r = 0.25, u = 2, ux = 3, uy = 5, v = 7, vx = 11, vy = 13;
    const double m = axi ? r : 1.0, s = axi ? -1.0 : 1.0;
    const double mu = 1.5 * Kit::mu0, eps = 2.0 * 8.8541878128e-12;
    const double curl =
        axi ? -(r * ux * vx + r * uy * vy + u * v / r + u * vx + ux * v) : -(ux * vx + uy * vy);
    const std::string c = axi ? "axisymmetric" : "planar";
    const std::map<std::string, double> expected = {
        {"laplace_1_1_1_1", w * curl / eps},
        {"laplace_2_2_2_2", w * curl / eps},
        {"frequency_1_1_1_1", w * m * omega * omega * mu * u * v},
        {"frequency_2_2_2_2", w * m * omega * omega * mu * u * v},
        {"frequency_1_2_1_2", w * m * 3.0 * omega * mu / eps * u * v},
        {"frequency_2_1_2_1", -w * m * 3.0 * omega * mu / eps * u * v},
        {"rhs_remove_1_1", 0.0},
        {"electric_field_1_1_1_rf_tm_electric_field", -s * w * m * omega * 0.25 * v},
        {"electric_field_2_2_2_rf_tm_electric_field", s * w * m * omega * 0.5 * v},
        {"current_1_1_1_rf_tm_surface_current", -s * w * m * omega * 1.25 * v / 2.0},
        {"current_2_2_2_rf_tm_surface_current", s * w * m * omega * 0.75 * v / 2.0},
        {"impedance_1_2_1_2_rf_tm_impedance", w * m * 50.0 * omega * u * v},
        {"impedance_2_1_2_1_rf_tm_impedance", -w * m * 50.0 * omega * u * v},
    };
    EXPECT_EQ(values.size(), expected.size());
    for (const auto& [form, value] : expected) {
        const std::string prefix = form.rfind("rhs", 0) == 0 ? "volume_vector"
                                   : form.find("rf_tm_impedance") != std::string::npos
                                       ? "surface_matrix"
                                   : form.find("rf_tm_") != std::string::npos ? "surface_vector"
                                                                              : "volume_matrix";
        const std::string name = prefix + "_rf_tm_harmonic_" + c + "_linear_" + form + "<double>";
        SCOPED_TRACE(name);
        ASSERT_EQ(values.count(name), 1u);
        EXPECT_NEAR(values.at(name), value, 1e-13 * std::abs(value));
    }
    scene.problem()->config()->setCoordinateType(CoordinateType_Planar);
}

INSTANTIATE_TEST_SUITE_P(Rf_tm, Rf_tmFormValues,
                         ::testing::Values(CoordinateType_Planar, CoordinateType_Axisymmetric));

} // namespace
