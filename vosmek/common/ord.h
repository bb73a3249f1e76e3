#pragma once

namespace Vosmek {

/// Polynomial order of an integrand. Weak forms are templates over their scalar type; evaluated
/// with Ord instead of double, every arithmetic operation combines orders instead of values, and
/// the result is the order of quadrature the assembly needs.
class Ord {
public:
    Ord() = default;
    Ord(int order) : order(order) {} // NOLINT: implicit, so that literals mix with orders

    int get_order() const { return order; }

    /// A sum is as rough as its roughest term.
    Ord operator+(const Ord& o) const { return Ord(order > o.order ? order : o.order); }
    Ord& operator+=(const Ord& o);
    /// Orders of a product add up.
    Ord operator*(const Ord& o) const { return Ord(order + o.order); }
    /// Code written for arrays of values at quadrature points runs on a single order.
    Ord operator[](int) const { return *this; }

private:
    int order = 0;
};

} // namespace Vosmek
