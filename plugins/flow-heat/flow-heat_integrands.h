#pragma once

#include "common/form_point.h"
#include "heat/heat_slots.h"
#include "util/enums.h"

/// Convection: a flow of velocity w carries the heat of a heat field, rho c_p (w . grad T) v with
/// the density and specific heat of the heat material. Axisymmetric terms are the planar ones
/// times the radius x.
///
/// Weakly coupled, w is the flow field's last solution (its first two components) and the term is
/// bilinear in the temperature; a Newton heat field also takes it at its iterate T-bar in its
/// residual. Hard coupled, w-bar is the flow's previous Newton iterate (the block components from
/// the source's forms offset on): the Jacobian in the temperature and the residual, one velocity
/// component each.
namespace FlowHeat::Integrands
{

using Kit::FormPoint;
using Kit::measure;

template <typename Real> Real capacity(const FormPoint<Real>& p)
{
    return p.slot(Heat::he_rho) * p.slot(Heat::he_cp);
}

/// rho c_p (w . grad u) v: u the trial function, or a residual's iterate in its place.
template <CoordinateType C> struct Convection : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(
            p, Real(capacity(p) * (p.source(0) * p.u_x() + p.source(1) * p.u_y()) * p.v()));
    }
};

/// rho c_p w-bar_k d_k u v, k the velocity component (0: x or r, 1: y or z).
template <CoordinateType C, int K> struct HardJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real derivative = K == 0 ? p.u_x() : p.u_y();
        return measure<C>(p,
                          Real(capacity(p) * p.iterateAt(p.sourceForms + K) * derivative * p.v()));
    }
};

/// rho c_p w-bar_k d_k T-bar v.
template <CoordinateType C, int K> struct HardResidual : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real derivative = K == 0 ? p.U_x() : p.U_y();
        return measure<C>(p,
                          Real(capacity(p) * p.iterateAt(p.sourceForms + K) * derivative * p.v()));
    }
};

} // namespace FlowHeat::Integrands
