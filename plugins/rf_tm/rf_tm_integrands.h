#pragma once

#include "common/coefficient_functions.h"
#include "common/form_point.h"
#include "common/physical_constants.h"
#include "common/scalar_terms.h"
#include "common/transverse_wave.h"

/// The physics of the TM wave: the magnetic field H normal to the plane (azimuthal about an
/// axis), written for a medium of one eps, mu and sigma as
///   curl (1/eps) curl H - omega^2 mu H + j omega (sigma mu / eps) H = 0,
/// the conduction term in the ratio sigma / (omega eps) to the induction term, with a fixed field,
/// a tangential electric field, a surface current or an impedance Z = E / H on the boundary. The
/// integrands are the kit's wave terms (transverse_wave.h) with this medium.
namespace Rf_tm
{

using Kit::FormPoint;

/// The coefficient slots among a form's external functions, counted from the field's quantities
/// offset: the module file's volume quantities in file order.
enum Slot : int { rf_eps = 0, rf_mur, rf_gamma, slot_count };

/// a = eps_r eps0 divides the curl term, b = mu_r mu0, c = sigma mu_r mu0 / (eps_r eps0).
struct Medium {
    template <typename Real> static Real curl(const FormPoint<Real>& p)
    {
        return p.slot(rf_eps) * Kit::eps0;
    }
    template <typename Real> static Real mass(const FormPoint<Real>& p)
    {
        return p.slot(rf_mur) * Kit::mu0;
    }
    template <typename Real> static Real loss(const FormPoint<Real>& p)
    {
        return p.slot(rf_gamma) * mass(p) * Kit::Wave::inverseOfConstant(curl(p));
    }
};

inline constexpr char q_permittivity[] = "rf_tm_permittivity";
inline constexpr char q_permeability[] = "rf_tm_permeability";
inline constexpr char q_conductivity[] = "rf_tm_conductivity";
inline constexpr char b_electric_real[] = "rf_tm_electric_field_real";
inline constexpr char b_electric_imag[] = "rf_tm_electric_field_imag";
inline constexpr char b_current_real[] = "rf_tm_surface_current_real";
inline constexpr char b_current_imag[] = "rf_tm_surface_current_imag";
inline constexpr char b_conductivity[] = "rf_tm_conductivity";
inline constexpr char b_impedance[] = "rf_tm_impedance";

/// The source name in the range checks of the material functions.
inline constexpr char extfunction_source[] = "rf_tm_extfunction";
inline constexpr char s_eps[] = "rf_eps";
inline constexpr char s_mur[] = "rf_mur";
inline constexpr char s_gamma[] = "rf_gamma";

/// The curl term divides by the permittivity: a label with 0 is refused.
template <int Line>
struct Permittivity : Kit::ConstantQuantity<q_permittivity, s_eps, extfunction_source, Line> {
    static constexpr const char* nonZero = "relative permittivity";
};
template <int Line>
using Permeability = Kit::ConstantQuantity<q_permeability, s_mur, extfunction_source, Line>;
template <int Line>
using Conductivity = Kit::ConstantQuantity<q_conductivity, s_gamma, extfunction_source, Line>;

/// The Dirichlet values of a fixed-field boundary, evaluated at every point.
struct MagneticFieldReal : Kit::FixedValue {
    static constexpr const char* value = "rf_tm_magnetic_field_real";
};
struct MagneticFieldImag : Kit::FixedValue {
    static constexpr const char* value = "rf_tm_magnetic_field_imag";
};

/// The volume source of the module's one right-hand side: nothing (the module has no external
/// current density).
struct NoSource : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>&) const { return Real(0); }
};

} // namespace Rf_tm
