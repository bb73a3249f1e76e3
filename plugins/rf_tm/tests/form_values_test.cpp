// The RF TM forms at one integration point against their integrands written out with literal
// numbers, in both coordinate types: the curl term (its axisymmetric expansion), the induction
// term, the conduction terms (sigma mu / eps, about the axis times r), the boundary terms (the
// electric-field and surface-current ones change sign about the axis) and the empty source.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "rf_tm_scene.h"
#include "wave_form_values.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

class Rf_tmFormValues : public WaveFormValuesTest
{
};

TEST_P(Rf_tmFormValues, EqualTheLiteralIntegrands)
{
    // eps_r, mu_r, sigma in the forms' slots 0 to 2.
    const auto values =
        valuesAtThePoint<Rf_tmScene>(tmWave, {{"rf_tm_conductivity", 2.0}}, {}, {2.0, 1.5, 3.0});
    const double m = this->m(), curl = this->curl(), s = axi() ? -1.0 : 1.0;
    const double mu = 1.5 * Kit::mu0, eps = 2.0 * 8.8541878128e-12;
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
    expectValues(values, tmWave, expected);
}

INSTANTIATE_TEST_SUITE_P(Rf_tm, Rf_tmFormValues, WaveFormValues::bothCoordinateTypes);

} // namespace
