#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "richards/richards_slots.h"
#include "util/enums.h"

/// The integrands of the Richards forms, one template per term over values and orders, for
/// C(h) dh/dt - div(K(h) grad h) - dK(h)/dy = 0 with y the second coordinate (the axial one about
/// an axis) pointing up. The form classes sum weight times integrand over the points; a residual
/// is the bilinear integrand with the previous iterate as trial function (the kit hands it over),
/// and a Newton right-hand side its Picard twin negated (Kit::Negated).
///
/// Notation: u the trial function (or the iterate it stands for), v the test function, U the
/// previous iterate of the form's component, K, K', K'' and C the van Genuchten functions at U.
/// Axisymmetric terms are the planar ones times the radius x.
namespace Richards::Integrands
{

using Kit::FormPoint;
using Kit::measure;

/// K grad u . grad v.
template <CoordinateType C> struct Conductivity : Kit::Integrand {
    static constexpr bool gradientProduct = true;
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        return measure<C>(p, Real(p.slot(re_k)));
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return coefficient(p) * (p.u_x() * p.v_x() + p.u_y() * p.v_y());
    }
};

/// -K' u_y v: the gravity term -dK/dy with K frozen in its derivative.
template <CoordinateType C> struct Gravity : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(-1.0 * p.slot(re_dkdh) * p.u_y() * p.v()));
    }
};

/// K' u grad U . grad v: the change of the conductivity with the head.
template <CoordinateType C> struct ConductivityJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p,
                          Real(p.slot(re_dkdh) * p.u() * (p.U_x() * p.v_x() + p.U_y() * p.v_y())));
    }
};

/// -K'' u U_y v: the change of the gravity term's K' with the head.
template <CoordinateType C> struct GravityJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(-1.0 * p.slot(re_ddkdhh) * p.u() * p.U_y() * p.v()));
    }
};

/// alpha0 C u v: the current level of the storage term.
template <CoordinateType C> struct Storage : Kit::Integrand {
    static constexpr bool timeScheme = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.alpha0 * p.slot(re_c) * p.u() * p.v()));
    }
};

/// The Newton Jacobian of the storage term C(U) (alpha0 U - B): alpha0 C u v plus the change of the
/// capacity with the head, C'(U) (alpha0 U - B) u v (B the previous levels, history).
template <CoordinateType C> struct StorageJacobian : Kit::Integrand {
    static constexpr bool timeScheme = true;
    static constexpr bool history = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(
            p, Real((p.alpha0 * p.slot(re_c) + p.slotSlope(re_c) * (p.alpha0 * p.U() - p.history)) *
                    p.u() * p.v()));
    }
};

/// C B v: the previous levels of the storage term (B carries its own sign).
template <CoordinateType C> struct History : Kit::Integrand {
    static constexpr bool history = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(re_c) * p.history * p.v()));
    }
};

/// q v: the prescribed flux q of a Darcy-velocity boundary, K dh/dn = q.
template <CoordinateType C> struct BoundaryFlux : Kit::Integrand {
    static constexpr const char* boundaryReal = "richards_darcy_velocity";
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.boundaryReal * p.v()));
    }
};

} // namespace Richards::Integrands
