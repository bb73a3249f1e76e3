// The RF TE forms at one integration point against their integrands written out with literal
// numbers, in both coordinate types: the curl term (its axisymmetric expansion), the displacement
// and conduction terms (about the axis also the conduction terms carry r), the sources and the
// boundary terms.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "form_point_fixture.h"
#include "rf_te_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

class Rf_teFormValues : public ::testing::TestWithParam<CoordinateType>
{
};

TEST_P(Rf_teFormValues, EqualTheLiteralIntegrands)
{
    const CoordinateType coordinate = GetParam();
    const bool axi = coordinate == CoordinateType_Axisymmetric;
    const double f = 1e6, omega = 6.283185307179586 * f;
    Rf_teScene scene(1.0, 1.0, 1);
    scene.problem()->config()->setCoordinateType(coordinate);
    scene.problem()->config()->setValue(ProblemConfig::Frequency, f);
    scene.field->setInitialMesh(scene.mesh());
    scene.edges = {scene.makeBoundary(
                       "H", "rf_te_magnetic_field",
                       {{"rf_te_magnetic_field_real", 0.5}, {"rf_te_magnetic_field_imag", 0.25}}),
                   scene.makeBoundary("K", "rf_te_surface_current",
                                      {{"rf_te_surface_current_real", 0.75},
                                       {"rf_te_surface_current_imag", 1.25}}),
                   scene.makeBoundary("Z", "rf_te_impedance", {{"rf_te_impedance", 50.0}}),
                   scene.none};
    scene.labels = {scene.makeMaterial("m", {{"rf_te_permittivity", 2.0},
                                             {"rf_te_permeability", 1.5},
                                             {"rf_te_conductivity", 3.0},
                                             {"rf_te_current_density_external_real", 5.0},
                                             {"rf_te_current_density_external_imag", 7.0}})};
    scene.linkScene();
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->weakForm()->updateExtField();
    const int offset =
        block->weakForm()->offsetInfo(static_cast<const Marker*>(nullptr), scene.labels[0]).quant;

    // eps_r, mu_r, sigma, J_re, J_im in the forms' slots 0 to 4.
    FormPointFixture point({2.0, 1.5, 3.0, 5.0, 7.0}, offset);
    const auto values = point.values(*block->weakForm(), 0);
    const double w = 0.5, r = 0.25, u = 2, ux = 3, uy = 5, v = 7, vx = 11, vy = 13;
    const double m = axi ? r : 1.0;
    const double curl =
        axi ? -(r * ux * vx + r * uy * vy + u * v / r + u * vx + ux * v) : -(ux * vx + uy * vy);
    const std::string c = axi ? "axisymmetric" : "planar";
    const std::map<std::string, double> expected = {
        {"laplace_1_1_1_1", w * curl / (1.5 * Kit::mu0)},
        {"laplace_2_2_2_2", w * curl / (1.5 * Kit::mu0)},
        {"frequency_1_1_1_1", w * m * omega * omega * 2.0 * 8.8541878128e-12 * u * v},
        {"frequency_2_2_2_2", w * m * omega * omega * 2.0 * 8.8541878128e-12 * u * v},
        {"frequency_1_2_1_2", w * m * 3.0 * omega * u * v},
        {"frequency_2_1_2_1", -w * m * 3.0 * omega * u * v},
        {"rhs_1_1_1", -w * m * omega * 7.0 * v},
        {"rhs_2_2_2", w * m * omega * 5.0 * v},
        {"magnetic_1_1_1_rf_te_magnetic_field", w * m * omega * 0.25 * v},
        {"magnetic_2_2_2_rf_te_magnetic_field", -w * m * omega * 0.5 * v},
        {"current_1_1_1_rf_te_surface_current", -w * m * omega * 1.25 * v},
        {"current_2_2_2_rf_te_surface_current", w * m * omega * 0.75 * v},
        {"impedance_1_2_1_2_rf_te_impedance", w * m * omega * u * v / 50.0},
        {"impedance_2_1_2_1_rf_te_impedance", -w * m * omega * u * v / 50.0},
    };
    EXPECT_EQ(values.size(), expected.size());
    for (const auto& [form, value] : expected) {
        const std::string prefix = form.rfind("rhs", 0) == 0 ? "volume_vector"
                                   : form.find("rf_te_impedance") != std::string::npos
                                       ? "surface_matrix"
                                   : form.find("rf_te_") != std::string::npos ? "surface_vector"
                                                                              : "volume_matrix";
        const std::string name = prefix + "_rf_te_harmonic_" + c + "_linear_" + form + "<double>";
        SCOPED_TRACE(name);
        ASSERT_EQ(values.count(name), 1u);
        EXPECT_NEAR(values.at(name), value, 1e-13 * std::abs(value));
    }
    scene.problem()->config()->setCoordinateType(CoordinateType_Planar);
}

INSTANTIATE_TEST_SUITE_P(Rf_te, Rf_teFormValues,
                         ::testing::Values(CoordinateType_Planar, CoordinateType_Axisymmetric));

} // namespace
