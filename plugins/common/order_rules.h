#pragma once

#include "common/ord.h"

/// The kit's arithmetic beyond the engine's Ord: every integrand of a plug-in is one template
/// evaluated on doubles (the value) and on orders (the quadrature order), and the few operations
/// below decide what the order of a term is where plain Ord arithmetic would be too optimistic.
namespace Kit
{

/// The order of a term that divides by a function of the point (1/r of axisymmetric terms, a
/// coefficient in a denominator): no polynomial rule fits, so it takes the roughest order; the
/// engine clamps it to the finest quadrature it has.
constexpr int quotient_order = 30;

/// a / b. On orders: a quotient by a function is of quotient_order, one by a number keeps a's.
inline double quotient(double a, double b)
{
    return a / b;
}
inline Vosmek::Ord quotient(const Vosmek::Ord&, const Vosmek::Ord&)
{
    return Vosmek::Ord(quotient_order);
}
inline Vosmek::Ord quotient(double, const Vosmek::Ord&)
{
    return Vosmek::Ord(quotient_order);
}
inline Vosmek::Ord quotient(const Vosmek::Ord& a, double)
{
    return a;
}

/// 0 < a, false for a NaN. On orders the comparison is false, so a conditional integrand takes
/// its other branch for its order; write that branch as the roughest (a constant of
/// quotient_order) where the value branch needs more.
inline bool positive(double a)
{
    return 0.0 < a;
}
inline bool positive(const Vosmek::Ord&)
{
    return false;
}

/// A constant of the given order for a branch that only serves the order computation: the
/// number on doubles, Ord(order) on orders.
template <typename Real> Real constant(double number, int order);
template <> inline double constant<double>(double number, int)
{
    return number;
}
template <> inline Vosmek::Ord constant<Vosmek::Ord>(double, int order)
{
    return Vosmek::Ord(order);
}

/// The sum of weight times integrand over n points, in increasing order; on orders (weights are
/// numbers, a sum is the larger order) the largest order among the points, 0 for no points.
template <typename Real, typename Integrand>
Real integrate(int n, const double* weights, const Integrand& integrand)
{
    Real sum = Real(0);
    for (int k = 0; k < n; ++k)
        sum += weights[k] * integrand(k);
    return sum;
}

} // namespace Kit

namespace Kit
{

/// The integrand times -1.0: a Newton right-hand side from its linear twin (whose needs it keeps).
template <typename Integrand> struct Negated : Integrand {
    template <typename Point> auto operator()(const Point& p) const
    {
        return -1.0 * Integrand()(p);
    }
};

} // namespace Kit
