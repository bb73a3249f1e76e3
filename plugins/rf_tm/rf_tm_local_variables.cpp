/*
 * Derives the TM wave's flux density, displacement, current density, electric field and Poynting
 * vector at one point from the phasor H and the material's values. The switch selects by position
 * in ids, so the two must change together. Indices without a case, those of the magnetic field and
 * the material values, return nullopt.
 */
#include "rf_tm/rf_tm_local_variables.h"

#include "common/physical_constants.h"

namespace
{
using Own = Kit::Wave::OwnVariables<Rf_tm::Wave>;
} // namespace

template <> const char* const Own::context = "Rf_tmInterface";

template <>
const char* const Own::ids[Own::count] = {
    "rf_tm_magnetic_field",       "rf_tm_magnetic_field_real",  "rf_tm_magnetic_field_imag",
    "rf_tm_flux_density",         "rf_tm_flux_density_real",    "rf_tm_flux_density_imag",
    "rf_tm_displacement",         "rf_tm_displacement_real",    "rf_tm_displacement_imag",
    "rf_tm_surface_current_real", "rf_tm_surface_current_imag", "rf_tm_electric_field",
    "rf_tm_electric_field_real",  "rf_tm_electric_field_imag",  "rf_tm_poynting_vector",
    "rf_tm_permittivity",         "rf_tm_permeability",         "rf_tm_conductivity"};

template <>
std::optional<Kit::VariableValue> Own::variable(int variable, const Kit::Wave::WavePoint& p,
                                                const Kit::Wave::WaveMaterial& m)
{
    using Kit::scalarValue;
    using Kit::Wave::vectorOf;
    const Kit::Wave::Phasor& H = p.field;
    // E = K curl H, K = 1 / (eps_r omega eps0).
    const double K = 1.0 / (m.permittivity * p.omega * Kit::eps0);
    switch (variable) {
    case 3:
        return scalarValue(H.magnitude() * p.mu);
    case 4:
        return scalarValue(p.mu * H.re);
    case 5:
        return scalarValue(p.mu * H.im);
    case 6:
        // D = eps E and E = curl H / (j omega eps), so the permittivity cancels from the
        // magnitude.
        return scalarValue(H.curlMagnitude() / p.omega);
    case 7:
        // Since 1 / j = -j, E = -j K curl H: a real part takes the curl's imaginary part, an
        // imaginary part takes minus the curl's real part.
        return vectorOf(H.curlIm(), p.eps * K);
    case 8:
        return vectorOf(H.curlRe(), -p.eps * K);
    case 9:
        return vectorOf(H.curlIm(), m.conductivity * K);
    case 10:
        return vectorOf(H.curlRe(), -m.conductivity * K);
    case 11:
        return scalarValue(K * H.curlMagnitude());
    case 12:
        return vectorOf(H.curlIm(), K);
    case 13:
        return vectorOf(H.curlRe(), -K);
    case 14:
        return vectorOf(H.powerFlow(), K / 2.0);
    default:
        return std::nullopt;
    }
}
