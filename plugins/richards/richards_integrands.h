#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "richards/richards_slots.h"
#include "util/enums.h"

/// The integrands of the Richards forms, one template per term over values and orders, for
/// C(h) dh/dt - div(K(h) (grad h + e_y)) = 0 with y the second coordinate (the axial one about
/// an axis) pointing up. Both the diffusion and the gravity term are integrated by parts, so that
/// the natural boundary term is the normal Darcy flux and a flux of 0 closes an edge whatever its
/// orientation. The form classes sum weight times integrand over the points; a
/// residual is the bilinear integrand with the previous iterate as trial function (the kit hands it
/// over) unless the term has its own, and a Newton residual and the Picard right-hand side of the
/// same term differ in sign (Kit::Negated).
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

/// K v_y: the gravity term -dK/dy integrated by parts, so that the boundary term it leaves joins
/// the diffusion's into the normal Darcy flux -K (grad h + e_y) . n. Reads no trial function: the
/// residual at the previous iterate.
template <CoordinateType C> struct Gravity : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(re_k) * p.v_y()));
    }
};

/// K' u v_y: the change of the gravity term K v_y with the head.
template <CoordinateType C> struct GravityJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(re_dkdh) * p.u() * p.v_y()));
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

/// q v: the prescribed normal Darcy flux q = -K (grad h + e_y) . n of a Darcy-velocity boundary,
/// n the outward normal (q > 0 where water leaves the domain, q < 0 where it enters).
template <CoordinateType C> struct BoundaryFlux : Kit::Integrand {
    static constexpr const char* boundaryReal = b_darcy_velocity;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.boundaryReal * p.v()));
    }
};

} // namespace Richards::Integrands
