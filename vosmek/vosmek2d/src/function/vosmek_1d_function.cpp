/*
 * Answers the four evaluations for a constant function and throws for one that has not overridden
 * them; the constructor used decides which case applies.
 */
#include "function/vosmek_1d_function.h"

#include <complex>

namespace Vosmek
{

template <typename Scalar>
Vosmek1DFunction<Scalar>::Vosmek1DFunction() : is_constant(false), constant_value(0.0)
{
}

// Setting the flag here is what lets the base evaluations return instead of throwing.
template <typename Scalar>
Vosmek1DFunction<Scalar>::Vosmek1DFunction(Scalar value) : is_constant(true), constant_value(value)
{
}

template <typename Scalar> Ord Vosmek1DFunction<Scalar>::value(Ord x) const
{
    // A constant has polynomial degree 0 whatever its value, so it adds nothing to an integration
    // order.
    if (is_constant)
        return Ord(0);
    throw Exceptions::MethodNotOverridenException("Vosmek1DFunction<Scalar>::value");
}

template <typename Scalar> Scalar Vosmek1DFunction<Scalar>::value(Scalar x) const
{
    if (is_constant)
        return constant_value;
    throw Exceptions::MethodNotOverridenException("Vosmek1DFunction<double>::value");
}

template <typename Scalar> Ord Vosmek1DFunction<Scalar>::derivative(Ord x) const
{
    // The derivative of a constant is zero, which also counts as order 0.
    if (is_constant)
        return Ord(0);
    throw Exceptions::MethodNotOverridenException("Vosmek1DFunction<Scalar>::derivative");
}

template <typename Scalar> Scalar Vosmek1DFunction<Scalar>::derivative(Scalar x) const
{
    if (is_constant)
        return Scalar(0.0);
    throw Exceptions::MethodNotOverridenException("Vosmek1DFunction<double>::derivative");
}

template class Vosmek1DFunction<double>;
template class Vosmek1DFunction<std::complex<double>>;

} // namespace Vosmek
