#pragma once

#include "common/coefficient_functions.h"
#include "common/form_conditions.h"
#include "common/form_point.h"
#include "common/physical_constants.h"
#include "common/scalar_terms.h"
#include "common/transverse_wave.h"
#include "rf_te_module_names.h"
#include "vosmek2d/marker.h"

#include <cmath>

/// The physics of the TE wave: the electric field E normal to the plane (azimuthal about an
/// axis), curl (1/mu) curl E - omega^2 eps E + j omega sigma E = -j omega J, with a fixed field,
/// a tangential magnetic field, a surface current or an impedance Z = E / H on the boundary. The
/// integrands are the kit's wave terms (transverse_wave.h) with this medium.
namespace Rf_te
{

using Kit::FormPoint;

/// The coefficient slots among a form's external functions, counted from the field's quantities
/// offset: the module file's volume quantities in file order.
enum Slot : int { rf_eps = 0, rf_mur, rf_gamma, rf_Jer, rf_Jei, slot_count };

/// a = mu_r mu0 divides the curl term, b = eps_r eps0, c = sigma.
struct Medium {
    template <typename Real> static Real curl(const FormPoint<Real>& p)
    {
        return p.slot(rf_mur) * Kit::mu0;
    }
    template <typename Real> static Real mass(const FormPoint<Real>& p)
    {
        return p.slot(rf_eps) * Kit::eps0;
    }
    template <typename Real> static Real loss(const FormPoint<Real>& p) { return p.slot(rf_gamma); }
};

/// The curl term divides by the permeability: a label with 0 is refused.
template <> struct QuantityRule<q_permeability> {
    static constexpr const char* nonZero = "relative permeability";
};

/// The Dirichlet values of a fixed-field boundary, evaluated at every point.
using ElectricFieldReal = Kit::ValueOf<b_electric_field_real>;
using ElectricFieldImag = Kit::ValueOf<b_electric_field_imag>;

namespace Conditions
{

/// A source form of row 1 only for a material with an imaginary external current density, one
/// of row 2 only with a real one (set as Kit::isSet says).
/// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
///         material without the quantity
inline bool currentImag(const Marker& material)
{
    return Kit::isSet(material, q_current_density_external_imag);
}
inline bool currentReal(const Marker& material)
{
    return Kit::isSet(material, q_current_density_external_real);
}

} // namespace Conditions

} // namespace Rf_te
