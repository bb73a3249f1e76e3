#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "elasticity/elasticity_slots.h"
#include "util/enums.h"

/// The integrands of the elasticity forms, one template per term over values and orders. The form
/// classes sum weight times integrand over the points (Kit::integrate); a Newton right-hand side
/// is its linear twin negated (Kit::Negated), a residual the stiffness integrand with the previous
/// iterate of its column as trial function.
///
/// Notation: u the trial function (component Col), v the test function (component Row); component
/// 1 is the displacement in x (the radius r in axisymmetric problems), component 2 the one in y
/// (axial). The stresses are those of plane strain, or of an axisymmetric body with the hoop
/// strain u_r / r; axisymmetric terms carry the radius r (no factor 2 pi). lambda and mu are the
/// Lame coefficients of the label's E and nu.
namespace Elasticity::Integrands
{

using Kit::FormPoint;

/// Keeps the hoop terms of the stiffness finite on the axis, where u_r vanishes anyway.
constexpr double axis_offset = 1e-12;

/// The block (Row, Col) of the stiffness: the virtual work of the stress of component Col's
/// displacement on the strain of component Row's test function.
template <CoordinateType C, int Row, int Col> struct Stiffness : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real lambda = p.slot(st_lambda);
        const Real mu = p.slot(st_mu);
        if constexpr (C == CoordinateType_Planar) {
            if constexpr (Row == 1 && Col == 1)
                return (lambda + 2.0 * mu) * p.u_x() * p.v_x() + mu * p.u_y() * p.v_y();
            else if constexpr (Row == 1 && Col == 2)
                return lambda * p.u_y() * p.v_x() + mu * p.u_x() * p.v_y();
            else if constexpr (Row == 2 && Col == 1)
                return lambda * p.u_x() * p.v_y() + mu * p.u_y() * p.v_x();
            else
                return (lambda + 2.0 * mu) * p.u_y() * p.v_y() + mu * p.u_x() * p.v_x();
        } else {
            const Real r = p.x();
            if constexpr (Row == 1 && Col == 1) {
                // The hoop strain u / r meets the hoop strain of the test function.
                const Real hoop = Kit::quotient(p.u() * p.v(), r + axis_offset);
                return lambda * (r * p.u_x() * p.v_x() + p.u() * p.v_x() + p.u_x() * p.v() + hoop) +
                       mu * (2.0 * r * p.u_x() * p.v_x() + 2.0 * hoop + r * p.u_y() * p.v_y());
            } else if constexpr (Row == 1 && Col == 2) {
                return lambda * (r * p.u_y() * p.v_x() + p.u_y() * p.v()) +
                       mu * r * p.u_x() * p.v_y();
            } else if constexpr (Row == 2 && Col == 1) {
                return lambda * (r * p.u_x() * p.v_y() + p.u() * p.v_y()) +
                       mu * r * p.u_y() * p.v_x();
            } else {
                return lambda * r * p.u_y() * p.v_y() +
                       mu * r * (p.u_x() * p.v_x() + 2.0 * p.u_y() * p.v_y());
            }
        }
    }
};

/// f v: the volume force of the test function's component.
template <CoordinateType C, int Row> struct VolumeForce : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return Kit::measure<C>(p, Real(p.slot(Row == 1 ? st_fvx : st_fvy) * p.v()));
    }
};

/// (3 lambda + 2 mu) alpha dT div v: the thermal load. About an axis the divergence of the radial
/// test function holds its hoop strain v / r; written as r v_r + v (times r already) it needs no
/// division.
template <CoordinateType C, int Row> struct ThermalLoad : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real load =
            (3.0 * p.slot(st_lambda) + 2.0 * p.slot(st_mu)) * p.slot(st_alpha) * p.slot(st_dT);
        if constexpr (C == CoordinateType_Planar)
            return load * (Row == 1 ? p.v_x() : p.v_y());
        else if constexpr (Row == 1)
            return load * (p.x() * p.v_x() + p.v());
        else
            return load * p.x() * p.v_y();
    }
};

/// F v: the surface load of the boundary in the test function's direction.
template <CoordinateType C, int Row> struct SurfaceLoad : Kit::Integrand {
    static constexpr const char* boundaryReal = Row == 1 ? b_force_x : b_force_y;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return Kit::measure<C>(p, Real(p.boundaryReal * p.v()));
    }
};

} // namespace Elasticity::Integrands
