/*
 * Gives a condition's value by evaluating a scalar exact solution at the boundary point, after the
 * constructor has checked that the mesh function passed in really is one.
 */
#include "boundary_conditions/default_essential_bc_non_const.h"

#include "common/exceptions.h"
#include "function/exact_solution_scalar.h"

namespace Vosmek::Vosmek2D
{

// The header declares owner before exact_solution, so owner already holds the function when the
// cast reads it.
template <typename Scalar>
DefaultEssentialBCNonConst<Scalar>::DefaultEssentialBCNonConst(
    const std::string& marker, MeshFunctionSharedPtr<Scalar> exact_solution)
    : EssentialBoundaryCondition<Scalar>(std::vector<std::string>{marker}),
      owner(std::move(exact_solution)),
      exact_solution(dynamic_cast<const ExactSolutionScalar<Scalar>*>(owner.get()))
{
    // The cast also gives null for an empty pointer, so that is refused here too, and value can
    // use exact_solution without a test.
    if (this->exact_solution == nullptr)
        throw Exceptions::Exception(
            "Wrong mesh function type passed to DefaultEssentialBCNonConst.");
}

template <typename Scalar>
DefaultEssentialBCNonConst<Scalar>::~DefaultEssentialBCNonConst() = default;

template <typename Scalar>
Scalar DefaultEssentialBCNonConst<Scalar>::value(double x, double y, double, double, double,
                                                 double) const
{
    return exact_solution->value(x, y);
}

template class DefaultEssentialBCNonConst<double>;

} // namespace Vosmek::Vosmek2D
