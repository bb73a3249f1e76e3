// The RF TE local variables at a point from the field's values and derivatives, for the point
// values and the view filter alike: the fixture values of the plane and the axis, where both
// parts take dE/dr in place of E / r within 1e-5 of the axis.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "point_variables.h"
#include "rf_te/rf_te_local_variables.h"
#include "rf_te_scene.h"
#include "wave_form_values.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

TEST(Rf_teLocalVariables, FixtureValues)
{
    Rf_teScene scene(1.0, 1.0, 1);
    const Rf_te::Variables::Material values(*WaveFormValues::medium(scene, teWave));
    const double omega = 6.283185307179586e6, mu = 1.5 * Kit::mu0;
    const CoordinateType P = CoordinateType_Planar, A = CoordinateType_Axisymmetric;
    const PointCase cases[] = {
        {P, 0.5, 1, 0, 0, 0, "rf_te_electric_field", 1.0, 0, 0},
        {P, 0.5, 1, 0, 0, 0, "rf_te_displacement", 2.0 * 8.8541878128e-12, 0, 0},
        {P, 0.5, 1, 0, 0, 0, "rf_te_surface_current_real", 3.0, 0, 0},
        {P, 0.5, 1, 0, 0, 0, "rf_te_magnetic_field", 0, 0, 0},
        {P, 0.5, 1, 0, 0, 0, "rf_te_poynting_vector", 0, 0, 0},
        {P, 0.5, 1, 0, 0, 0, "rf_te_permeability", 1.5, 0, 0},
        {P, 0.5, 0, 1, 0, 0, "rf_te_magnetic_field_imag", 0, 0, -1 / (omega * mu)},
        {P, 0.5, 0, 0, 0, 1, "rf_te_magnetic_field_real", 0, 0, 1 / (omega * mu)},
        {P, 0.5, 0, 1, 0, 0, "rf_te_flux_density", 1 / omega, 0, 0},
        // E = r (1 + 2 j) about the axis: the curl's axial part is 2 dE/dr everywhere.
        {A, 0.0, 0, 1, 0, 2, "rf_te_flux_density_imag", 0, 0, 2 / omega},
        {A, 0.0, 0, 1, 0, 2, "rf_te_flux_density_real", 0, 0, -4 / omega},
        {A, 2e-6, 2e-6, 1, 4e-6, 2, "rf_te_flux_density_real", 0, 0, -4 / omega},
        {A, 1e-5, 1e-5, 1, 2e-5, 2, "rf_te_magnetic_field_imag", 0, 0, 2 / (omega * mu)},
        {A, 0.5, 0.5, 1, 1.0, 2, "rf_te_flux_density_real", 0, 0, -4 / omega},
        // The power flows along E_im dE_re/dx - E_re dE_im/dx (with E / r about the axis).
        {P, 0.5, 1, 0, 0, -2, "rf_te_poynting_vector", 0, 2 / (2 * omega * mu), 0},
        {A, 0.5, 0.5, 1, 0, 0, "rf_te_poynting_vector", 0, 0, 0},
    };
    expectPointVariables<Rf_te::Variables>(cases, values, 1e6);
}

} // namespace
