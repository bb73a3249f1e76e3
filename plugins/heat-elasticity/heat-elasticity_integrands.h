#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "elasticity/elasticity_slots.h"
#include "util/enums.h"

/// Thermal expansion: a temperature T above the reference temperature T_ref of an elasticity
/// material (Young modulus E, Poisson ratio nu, expansion coefficient alpha) loads the
/// displacements with K_T alpha (T - T_ref) div v, K_T = 3 lambda + 2 mu the bulk coefficient of
/// the Lame parameters. Row is the displacement component of the form's row (0: x or r, 1: y or
/// z); about an axis the divergence of a radial test function holds its hoop strain v / r.
///
/// Weakly coupled, T is the heat field's last solution; hard coupled, the temperature is the
/// block component of the form's column, the trial function of a Jacobian or the previous
/// iterate T-bar of a residual. The material values are taken as given at the point.
namespace HeatElasticity::Integrands
{

using Kit::FormPoint;
using Kit::quotient;

/// K_T = 3 E nu / ((1 + nu)(1 - 2 nu)) + 2 E / (2 (1 + nu)), formed as the two fractions.
template <typename Real> Real bulkCoefficient(const FormPoint<Real>& p)
{
    const Real E = p.slot(Elasticity::st_E);
    const Real nu = p.slot(Elasticity::st_nu);
    return quotient(3.0 * E * nu, (1.0 + nu) * (1.0 - 2.0 * nu)) +
           quotient(2.0 * E, 2.0 * (1.0 + nu));
}

/// The divergence of the test function in the direction of Row, times r about an axis:
/// v_x, v_y in the plane; r (v / r + v_x), r v_y about an axis.
template <CoordinateType C, int Row, typename Real> Real divergence(const FormPoint<Real>& p)
{
    if constexpr (C == CoordinateType_Planar)
        return Row == 0 ? p.v_x() : p.v_y();
    else if constexpr (Row == 0)
        return p.x() * (quotient(p.v(), p.x()) + p.v_x());
    else
        return p.x() * p.v_y();
}

/// K_T alpha (T - T_ref) G: the load of the heat field's temperature.
template <CoordinateType C, int Row> struct Expansion : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return bulkCoefficient(p) * p.slot(Elasticity::st_alpha) *
               (p.source(0) - p.slot(Elasticity::st_Tr)) * divergence<C, Row>(p);
    }
};

/// -(K_T alpha u G): the block of the temperature u in a displacement row.
template <CoordinateType C, int Row> struct HardExpansion : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return -(bulkCoefficient(p) * p.slot(Elasticity::st_alpha) * p.u() * divergence<C, Row>(p));
    }
};

/// -(K_T alpha T_ref G): the reference temperature's load beside the block above.
template <CoordinateType C, int Row> struct HardReference : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return -(bulkCoefficient(p) * p.slot(Elasticity::st_alpha) * p.slot(Elasticity::st_Tr) *
                 divergence<C, Row>(p));
    }
};

/// -(K_T alpha (T-bar - T_ref) G): the residual of the thermal load at the iterate.
template <CoordinateType C, int Row> struct HardResidual : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return -(bulkCoefficient(p) * p.slot(Elasticity::st_alpha) *
                 (p.U() - p.slot(Elasticity::st_Tr)) * divergence<C, Row>(p));
    }
};

} // namespace HeatElasticity::Integrands
