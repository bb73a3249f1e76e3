/*
 * Supplies what the TE wave adds to the kit's shared local variables: a translation context, the
 * ids, and the formulas for the values derived from the electric field. The index given to
 * variable() is a position in ids, so moving an id means renumbering the cases too.
 */
#include "rf_te/rf_te_local_variables.h"

#include "common/physical_constants.h"

namespace
{
using Own = Kit::Wave::OwnVariables<Rf_te::Wave>;
} // namespace

template <> const char* const Own::context = "Rf_teInterface";

template <>
const char* const Own::ids[Own::count] = {
    "rf_te_electric_field",       "rf_te_electric_field_real",  "rf_te_electric_field_imag",
    "rf_te_displacement",         "rf_te_displacement_real",    "rf_te_displacement_imag",
    "rf_te_surface_current_real", "rf_te_surface_current_imag", "rf_te_magnetic_field",
    "rf_te_magnetic_field_real",  "rf_te_magnetic_field_imag",  "rf_te_flux_density",
    "rf_te_flux_density_real",    "rf_te_flux_density_imag",    "rf_te_poynting_vector",
    "rf_te_permittivity",         "rf_te_permeability",         "rf_te_conductivity"};

template <>
std::optional<Kit::VariableValue> Own::variable(int variable, const Kit::Wave::WavePoint& p,
                                                const Kit::Wave::WaveMaterial& m)
{
    using Kit::scalarValue;
    using Kit::Wave::vectorOf;
    const Kit::Wave::Phasor& E = p.field;
    const double omega = p.omega;
    const double mu = p.mu;
    switch (variable) {
    case 3:
        return scalarValue(p.eps * E.magnitude());
    case 4:
        return scalarValue(p.eps * E.re);
    case 5:
        return scalarValue(p.eps * E.im);
    case 6:
        return scalarValue(m.conductivity * E.re);
    case 7:
        return scalarValue(m.conductivity * E.im);
    case 8:
        return scalarValue(E.curlMagnitude() / (omega * mu));
    case 9:
        // H = j curl E / (omega mu), and j (a + j b) = -b + j a: the real part takes the curl's
        // imaginary part with a minus, the imaginary part its real part. A curl of 2 + 4j thus
        // gives -4 and 2 over omega mu.
        return vectorOf(E.curlIm(), -1.0 / (omega * mu));
    case 10:
        return vectorOf(E.curlRe(), 1.0 / (omega * mu));
    case 11:
        return scalarValue(E.curlMagnitude() / omega);
    case 12:
        return vectorOf(E.curlIm(), -1.0 / omega);
    case 13:
        return vectorOf(E.curlRe(), 1.0 / omega);
    case 14:
        return vectorOf(E.powerFlow(), 1.0 / (2.0 * omega * mu));
    default:
        // Indices 0 to 2 (the field itself) and 15 to 17 (the material's values) have no formula
        // here; the empty result says so.
        return std::nullopt;
    }
}
