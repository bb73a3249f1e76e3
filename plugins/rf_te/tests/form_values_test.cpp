// The RF TE forms at one integration point against their integrands written out with literal
// numbers, in both coordinate types: the curl term (its axisymmetric expansion), the displacement
// and conduction terms (about the axis also the conduction terms carry r), the sources and the
// boundary terms.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "rf_te_scene.h"
#include "wave_form_values.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

class Rf_teFormValues : public WaveFormValuesTest
{
};

TEST_P(Rf_teFormValues, EqualTheLiteralIntegrands)
{
    // eps_r, mu_r, sigma, J_re, J_im in the forms' slots 0 to 4.
    const auto values = valuesAtThePoint<Rf_teScene>(teWave, {},
                                                     {{"rf_te_current_density_external_real", 5.0},
                                                      {"rf_te_current_density_external_imag", 7.0}},
                                                     {2.0, 1.5, 3.0, 5.0, 7.0});
    const double m = this->m(), curl = this->curl();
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
    expectValues(values, teWave, expected);
}

INSTANTIATE_TEST_SUITE_P(Rf_te, Rf_teFormValues, WaveFormValues::bothCoordinateTypes);

} // namespace
