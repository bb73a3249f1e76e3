#pragma once

#include "common/form_point.h"
#include "current/current_integrands.h"
#include "util/enums.h"

/// Joule heating: the losses sigma |grad phi|^2 of a steady current field (conductivity sigma,
/// potential phi) as a volume heat source of a heat field. Axisymmetric terms are the planar
/// ones times the radius x.
///
/// Weakly coupled, phi is the current field's last solution; hard coupled, the potential is the
/// block component of the form's column j, at its previous iterate phi-bar. The conductivity is
/// the current field's coefficient function, taken as given (its dependence on the potential is
/// not differentiated).
namespace CurrentHeat::Integrands
{

using Kit::FormPoint;
using Kit::measure;

/// sigma |grad phi|^2 v.
template <CoordinateType C> struct Joule : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.sourceSlot(Current::cu_gamma) *
                                  (p.source_x(0) * p.source_x(0) + p.source_y(0) * p.source_y(0)) *
                                  p.v()));
    }
};

/// -2 sigma (grad u . grad phi-bar) v: the derivative of the residual below in the direction u
/// of the potential.
template <CoordinateType C> struct HardJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(-2.0 * p.sourceSlot(Current::cu_gamma) *
                                  (p.u_x() * p.U_x() + p.u_y() * p.U_y()) * p.v()));
    }
};

/// -sigma |grad phi-bar|^2 v: the losses in the residual of a Newton heat row.
template <CoordinateType C> struct HardResidual : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(-1.0 * p.sourceSlot(Current::cu_gamma) *
                                  (p.U_x() * p.U_x() + p.U_y() * p.U_y()) * p.v()));
    }
};

} // namespace CurrentHeat::Integrands
