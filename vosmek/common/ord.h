#pragma once

namespace Vosmek
{

/// Polynomial order of an integrand. Weak forms are templates over their scalar type; evaluated
/// with Ord instead of double, every arithmetic operation combines orders instead of values, and
/// the result is the order of quadrature the assembly needs.
///
/// Rules:
/// - polynomial arithmetic is exact: a sum or difference is as rough as its roughest term, the
///   orders of a product add up, a natural power multiplies the order;
/// - a number (double, float, int) mixed into arithmetic is a constant of order 0; note that
///   Ord(int) itself means "of that order", while Ord(double) is a constant;
/// - a quotient counts like a product (1/b is taken as rough as b);
/// - functions that are not polynomials (roots, fractional powers, exp, log, trigonometric and
///   hyperbolic functions) take the order of their cubic Taylor polynomial, three times the
///   order of the argument; of a constant they are constant;
/// - abs keeps the order (piecewise the same polynomial).
class Ord
{
public:
    Ord() = default;
    Ord(int order) : order(order) {} // NOLINT: implicit, an int names an order
    Ord(double) : order(0) {}        // NOLINT: implicit, a number is a constant

    int get_order() const { return order; }

    Ord& operator+=(const Ord& o);
    Ord& operator-=(const Ord& o);
    Ord& operator*=(const Ord& o);
    Ord& operator/=(const Ord& o);
    Ord& operator+=(double) { return *this; }
    Ord& operator-=(double) { return *this; }
    Ord& operator*=(double) { return *this; }
    Ord& operator/=(double) { return *this; }

    Ord operator+() const { return *this; }
    Ord operator-() const { return *this; }

    /// Code written for arrays of values at quadrature points runs on a single order.
    Ord operator[](int) const { return *this; }

    bool operator==(const Ord& o) const { return order == o.order; }
    bool operator!=(const Ord& o) const { return order != o.order; }

    // The operations below are found through their Ord arguments only, so they never hide the
    // standard functions of the same names for other types.

    friend Ord operator+(const Ord& a, const Ord& b) { return Ord(a) += b; }
    friend Ord operator-(const Ord& a, const Ord& b) { return Ord(a) -= b; }
    friend Ord operator*(const Ord& a, const Ord& b) { return Ord(a) *= b; }
    friend Ord operator/(const Ord& a, const Ord& b) { return Ord(a) /= b; }

    // A number is a constant: it leaves the order of the other operand as it is. The int overloads
    // keep literals such as 2 * u from being read as orders.
    friend Ord operator+(const Ord& a, double) { return a; }
    friend Ord operator-(const Ord& a, double) { return a; }
    friend Ord operator*(const Ord& a, double) { return a; }
    friend Ord operator/(const Ord& a, double) { return a; }
    friend Ord operator+(double, const Ord& b) { return b; }
    friend Ord operator-(double, const Ord& b) { return b; }
    friend Ord operator*(double, const Ord& b) { return b; }
    friend Ord operator/(double, const Ord& b) { return b; }
    friend Ord operator+(const Ord& a, int) { return a; }
    friend Ord operator-(const Ord& a, int) { return a; }
    friend Ord operator*(const Ord& a, int) { return a; }
    friend Ord operator/(const Ord& a, int) { return a; }
    friend Ord operator+(int, const Ord& b) { return b; }
    friend Ord operator-(int, const Ord& b) { return b; }
    friend Ord operator*(int, const Ord& b) { return b; }
    friend Ord operator/(int, const Ord& b) { return b; }

    /// A natural power multiplies the order; a negative whole power counts like a quotient; any
    /// other exponent makes a non-polynomial function.
    friend Ord pow(const Ord& base, double exponent);
    friend Ord pow(const Ord& base, int exponent);
    /// An exponent that is itself a function: base^e = exp(e log base).
    friend Ord pow(const Ord& base, const Ord& exponent);
    friend Ord pow(double base, const Ord& exponent);

    friend Ord sqrt(const Ord& a);
    friend Ord cbrt(const Ord& a);
    friend Ord exp(const Ord& a);
    friend Ord log(const Ord& a);
    friend Ord log10(const Ord& a);
    friend Ord sin(const Ord& a);
    friend Ord cos(const Ord& a);
    friend Ord tan(const Ord& a);
    friend Ord asin(const Ord& a);
    friend Ord acos(const Ord& a);
    friend Ord atan(const Ord& a);
    friend Ord atan2(const Ord& y, const Ord& x);
    friend Ord sinh(const Ord& a);
    friend Ord cosh(const Ord& a);
    friend Ord tanh(const Ord& a);
    friend Ord abs(const Ord& a);
    friend Ord fabs(const Ord& a);

private:
    int order = 0;
};

} // namespace Vosmek
