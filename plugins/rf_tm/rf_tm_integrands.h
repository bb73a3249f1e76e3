#pragma once

#include "common/coefficient_functions.h"
#include "common/form_point.h"
#include "common/physical_constants.h"
#include "common/scalar_terms.h"
#include "common/transverse_wave.h"
#include "rf_tm_module_names.h"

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

/// The curl term divides by the permittivity: a label with 0 is refused.
template <> struct QuantityRule<q_permittivity> {
    static constexpr const char* nonZero = "relative permittivity";
};

/// The Dirichlet values of a fixed-field boundary, evaluated at every point.
using MagneticFieldReal = Kit::ValueOf<b_magnetic_field_real>;
using MagneticFieldImag = Kit::ValueOf<b_magnetic_field_imag>;

/// The volume source of the module's one right-hand side: nothing (the module has no external
/// current density).
struct NoSource : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>&) const { return Real(0); }
};

} // namespace Rf_tm
