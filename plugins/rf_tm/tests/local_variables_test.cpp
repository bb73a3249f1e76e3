// The RF TM local variables at a point from the field's values and derivatives, for the point
// values and the view filter alike: the fixture values of the plane and the axis, where both
// parts take dH/dr in place of H / r within 1e-5 of the axis.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "point_variables.h"
#include "rf_tm/rf_tm_local_variables.h"
#include "rf_tm_scene.h"
#include "wave_form_values.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

TEST(Rf_tmLocalVariables, FixtureValues)
{
    Rf_tmScene scene(1.0, 1.0, 1);
    const Rf_tm::Variables::Material values(*WaveFormValues::medium(scene, tmWave));
    const double omega = 6.283185307179586e6, mu = 1.5 * Kit::mu0;
    const double K = 1.0 / (2.0 * omega * 8.8541878128e-12);
    const CoordinateType P = CoordinateType_Planar, A = CoordinateType_Axisymmetric;
    const PointCase cases[] = {
        {P, 0.5, 3, 0, 4, 0, "rf_tm_magnetic_field", 5.0, 0, 0},
        {P, 0.5, 3, 0, 4, 0, "rf_tm_flux_density", 5.0 * mu, 0, 0},
        {P, 0.5, 3, 0, 4, 0, "rf_tm_flux_density_imag", 4.0 * mu, 0, 0},
        {P, 0.5, 3, 0, 4, 0, "rf_tm_permittivity", 2.0, 0, 0},
        {P, 0.5, 3, 0, 4, 0, "rf_tm_electric_field", 0, 0, 0},
        {P, 0.5, 0, 1, 0, 1, "rf_tm_displacement_real", 0, 0, -1 / omega},
        {P, 0.5, 0, 1, 0, 1, "rf_tm_displacement_imag", 0, 0, 1 / omega},
        {P, 0.5, 0, 1, 0, 1, "rf_tm_surface_current_real", 0, 0, -3 * K},
        {P, 0.5, 0, 0, 0, 1, "rf_tm_electric_field", K, 0, 0},
        // H = r (1 + j) about the axis: the curl's axial part is 2 dH/dr everywhere.
        {A, 0.0, 0, 1, 0, 1, "rf_tm_electric_field_real", 0, 0, 2 * K},
        {A, 0.0, 0, 1, 0, 1, "rf_tm_electric_field_imag", 0, 0, -2 * K},
        {A, 2e-6, 2e-6, 1, 2e-6, 1, "rf_tm_electric_field_real", 0, 0, 2 * K},
        {A, 0.5, 0.5, 1, 0.5, 1, "rf_tm_electric_field_real", 0, 0, 2 * K},
        {P, 0.5, 1, 0, 0, -2, "rf_tm_poynting_vector", 0, K, 0},
    };
    expectPointVariables<Rf_tm::Variables>(cases, values, 1e6);
}

} // namespace
