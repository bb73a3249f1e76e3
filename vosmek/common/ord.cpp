/*
 * Arithmetic and elementary functions on polynomial orders: each operation combines the orders of
 * its operands and never sees a value. The compound operators hold the rules for sums and
 * products, and the header's binary operators on two orders are built on them. Roots,
 * exponentials, logarithms and the trigonometric and hyperbolic functions all go through
 * non_polynomial.
 */
#include "common/ord.h"

#include <cmath>
#include <cstdlib>

namespace Vosmek
{

namespace
{

// A function that is no polynomial is estimated by its Taylor polynomial of this degree in the
// argument.
constexpr int non_polynomial_degree = 3;

Ord non_polynomial(const Ord& argument)
{
    // The product is an int, so it selects the constructor that takes an order; a double would
    // select the one for constants.
    return Ord(non_polynomial_degree * argument.get_order());
}

} // namespace

Ord& Ord::operator+=(const Ord& o)
{
    if (o.order > order)
        order = o.order;
    return *this;
}

Ord& Ord::operator-=(const Ord& o)
{
    return *this += o;
}

Ord& Ord::operator*=(const Ord& o)
{
    order += o.order;
    return *this;
}

Ord& Ord::operator/=(const Ord& o)
{
    return *this *= o;
}

Ord pow(const Ord& base, int exponent)
{
    // Order 2 to the power -3 gives 6, the same as dividing by a cube.
    return Ord(base.get_order() * std::abs(exponent));
}

Ord pow(const Ord& base, double exponent)
{
    double whole = std::round(exponent);
    // 2.0 takes the whole-power rule and 0.5 the Taylor estimate. The bound keeps the cast within
    // the range of int.
    if (exponent == whole && std::fabs(whole) <= 1e6)
        return pow(base, static_cast<int>(whole));
    return non_polynomial(base);
}

Ord pow(const Ord& base, const Ord& exponent)
{
    // An order carries no value, so a constant exponent cannot be recognised as a natural power.
    if (exponent.get_order() == 0)
        return non_polynomial(base);
    // Base of order 1, exponent of order 2: the logarithm counts 3, the product 5, the result 15.
    return non_polynomial(exponent * non_polynomial(base));
}

Ord pow(double, const Ord& exponent)
{
    return non_polynomial(exponent);
}

Ord sqrt(const Ord& a)
{
    return non_polynomial(a);
}
Ord cbrt(const Ord& a)
{
    return non_polynomial(a);
}
Ord exp(const Ord& a)
{
    return non_polynomial(a);
}
Ord log(const Ord& a)
{
    return non_polynomial(a);
}
Ord log10(const Ord& a)
{
    return non_polynomial(a);
}
Ord sin(const Ord& a)
{
    return non_polynomial(a);
}
Ord cos(const Ord& a)
{
    return non_polynomial(a);
}
Ord tan(const Ord& a)
{
    return non_polynomial(a);
}
Ord asin(const Ord& a)
{
    return non_polynomial(a);
}
Ord acos(const Ord& a)
{
    return non_polynomial(a);
}
Ord atan(const Ord& a)
{
    return non_polynomial(a);
}
Ord atan2(const Ord& y, const Ord& x)
{
    return non_polynomial(y / x);
}
Ord sinh(const Ord& a)
{
    return non_polynomial(a);
}
Ord cosh(const Ord& a)
{
    return non_polynomial(a);
}
Ord tanh(const Ord& a)
{
    return non_polynomial(a);
}
Ord abs(const Ord& a)
{
    return a;
}
Ord fabs(const Ord& a)
{
    return a;
}

} // namespace Vosmek
