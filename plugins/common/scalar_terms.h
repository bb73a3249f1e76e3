#pragma once

#include "common/form_point.h"
#include "util/enums.h"

/// What the fields' forms and conditions share but for their coefficient or the id of a value: the
/// field writes its coefficient (or names its boundary value) and these give the term, planar or
/// about an axis (the planar term times the radius x, as Kit::measure), or the condition.
namespace Kit
{

/// c grad u . grad v for the coefficient c of the point that Coefficient gives
/// (`template <typename Real> static Real of(const FormPoint<Real>&)`): the stiffness of a
/// potential or pressure field. Its element matrix is summed with c folded into the weights
/// (Integrand::gradientProduct).
template <CoordinateType C, class Coefficient> struct GradientProduct : Integrand {
    static constexpr bool gradientProduct = true;
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        if constexpr (C == CoordinateType_Axisymmetric)
            return Coefficient::of(p) * p.x();
        else
            return Coefficient::of(p);
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return Real(coefficient(p) * (p.u_x() * p.v_x() + p.u_y() * p.v_y()));
    }
};

/// g v for the boundary's value g: the load of a flux density given on a boundary (an inward
/// current, a surface charge, a normal acceleration). A field's integrand derives from this and
/// names the value's id (`static constexpr const char* boundaryReal`).
template <CoordinateType C> struct BoundaryLoad : Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.boundaryReal * p.v()));
    }
};

/// The BoundaryLoad of the boundary value Id (the field's id, e.g. b_surface_charge_density).
template <CoordinateType C, const char* Id> struct BoundaryLoadOf : BoundaryLoad<C> {
    static constexpr const char* boundaryReal = Id;
};

/// The Traits of Kit::EssentialCondition for a boundary value as it is entered, at every point
/// where it is an expression in x and y, with no other value the boundary must hold; where
/// Transient, in a transient analysis at the time of the step being solved. A field's traits
/// derive from this and name the value's id (`static constexpr const char* value`, null for a
/// component held at 0).
template <bool Transient> struct SingleValue {
    static constexpr const char* other = nullptr;
    static constexpr bool transient = Transient;
};

/// A SingleValue with no time.
using FixedValue = SingleValue<false>;

/// The SingleValue of the boundary value Id (the field's id, e.g. b_potential).
template <const char* Id, bool Transient = false> struct ValueOf : SingleValue<Transient> {
    static constexpr const char* value = Id;
};

} // namespace Kit
