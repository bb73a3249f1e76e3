/*
 * Adapts a one-component formula to the common point interface: evaluate_point calls
 * exact_function, which asks the derived class for derivatives and then for the value. Only entry
 * 0 of each output array is written, in line with the component count of 1.
 */
#include "function/exact_solution_scalar.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
ExactSolutionScalar<Scalar>::ExactSolutionScalar(MeshSharedPtr mesh)
    : ExactSolution<Scalar>(std::move(mesh))
{
    this->num_components = 1;
}

template <typename Scalar> ExactSolutionScalar<Scalar>::~ExactSolutionScalar() = default;

template <typename Scalar>
Scalar ExactSolutionScalar<Scalar>::exact_function(double x, double y, Scalar& dx, Scalar& dy) const
{
    derivatives(x, y, dx, dy);
    return value(x, y);
}

template <typename Scalar>
void ExactSolutionScalar<Scalar>::evaluate_point(double x, double y, Scalar value[2], Scalar dx[2],
                                                 Scalar dy[2]) const
{
    value[0] = exact_function(x, y, dx[0], dy[0]);
}

template class ExactSolutionScalar<double>;

} // namespace Vosmek::Vosmek2D
