/*
 * Implements an essential condition that gives one number everywhere: both constructors end by
 * storing it in the base class's public constant_value, and value returns that same field, so
 * reading the field or calling value gives the same number.
 */
#include "boundary_conditions/default_essential_bc_const.h"

#include <utility>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
DefaultEssentialBCConst<Scalar>::DefaultEssentialBCConst(const std::string& marker, Scalar value)
    : DefaultEssentialBCConst(std::vector<std::string>{marker}, value)
{
}

template <typename Scalar>
DefaultEssentialBCConst<Scalar>::DefaultEssentialBCConst(std::vector<std::string> markers,
                                                         Scalar value)
    : EssentialBoundaryCondition<Scalar>(std::move(markers))
{
    this->constant_value = value;
}

template <typename Scalar>
Scalar DefaultEssentialBCConst<Scalar>::value(double, double, double, double, double, double) const
{
    return this->constant_value;
}

template class DefaultEssentialBCConst<double>;

} // namespace Vosmek::Vosmek2D
