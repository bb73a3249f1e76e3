/*
 * Builds the common part of an essential condition: the constant value and the time start at 0,
 * and the marker list is moved in.
 */
#include "boundary_conditions/essential_boundary_condition.h"

#include <utility>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
EssentialBoundaryCondition<Scalar>::EssentialBoundaryCondition(std::vector<std::string> markers)
    : constant_value(0), time(0.0), markers(std::move(markers))
{
}

template <typename Scalar>
EssentialBoundaryCondition<Scalar>::~EssentialBoundaryCondition() = default;

template class EssentialBoundaryCondition<double>;

} // namespace Vosmek::Vosmek2D
