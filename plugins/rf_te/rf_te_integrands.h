#pragma once

#include "common/coefficient_functions.h"
#include "common/form_conditions.h"
#include "common/form_point.h"
#include "common/physical_constants.h"
#include "common/scalar_terms.h"
#include "common/transverse_wave.h"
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

inline constexpr char q_permittivity[] = "rf_te_permittivity";
inline constexpr char q_permeability[] = "rf_te_permeability";
inline constexpr char q_conductivity[] = "rf_te_conductivity";
inline constexpr char q_current_real[] = "rf_te_current_density_external_real";
inline constexpr char q_current_imag[] = "rf_te_current_density_external_imag";
inline constexpr char b_magnetic_real[] = "rf_te_magnetic_field_real";
inline constexpr char b_magnetic_imag[] = "rf_te_magnetic_field_imag";
inline constexpr char b_current_real[] = "rf_te_surface_current_real";
inline constexpr char b_current_imag[] = "rf_te_surface_current_imag";
inline constexpr char b_impedance[] = "rf_te_impedance";

/// The source name in the range checks of the material functions.
inline constexpr char extfunction_source[] = "rf_te_extfunction";
inline constexpr char s_eps[] = "rf_eps";
inline constexpr char s_mur[] = "rf_mur";
inline constexpr char s_gamma[] = "rf_gamma";
inline constexpr char s_Jer[] = "rf_Jer";
inline constexpr char s_Jei[] = "rf_Jei";

template <int Line>
using Permittivity = Kit::ConstantQuantity<q_permittivity, s_eps, extfunction_source, Line>;
/// The curl term divides by the permeability: a label with 0 is refused.
template <int Line>
struct Permeability : Kit::ConstantQuantity<q_permeability, s_mur, extfunction_source, Line> {
    static constexpr const char* nonZero = "relative permeability";
};
template <int Line>
using Conductivity = Kit::ConstantQuantity<q_conductivity, s_gamma, extfunction_source, Line>;
template <int Line>
using CurrentReal = Kit::ConstantQuantity<q_current_real, s_Jer, extfunction_source, Line>;
template <int Line>
using CurrentImag = Kit::ConstantQuantity<q_current_imag, s_Jei, extfunction_source, Line>;

/// The Dirichlet values of a fixed-field boundary, evaluated at every point.
struct ElectricFieldReal : Kit::FixedValue {
    static constexpr const char* value = "rf_te_electric_field_real";
};
struct ElectricFieldImag : Kit::FixedValue {
    static constexpr const char* value = "rf_te_electric_field_imag";
};

namespace Conditions
{

/// A source form of row 1 only for a material with an imaginary external current density, one
/// of row 2 only with a real one (set as Kit::isSet says).
/// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
///         material without the quantity
inline bool currentImag(const Marker& material)
{
    return Kit::isSet(material, q_current_imag);
}
inline bool currentReal(const Marker& material)
{
    return Kit::isSet(material, q_current_real);
}

} // namespace Conditions

} // namespace Rf_te
