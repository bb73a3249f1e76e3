/*
 * Supplies the base for application-defined solvers: the creation hook starts as a function that
 * throws, and so do both solve() overloads, so a working external solver needs both a replaced
 * hook and a derived class that overrides them.
 */
#include "common/solvers/external_solver.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"

namespace Vosmek::Solvers
{

namespace
{

template <typename Scalar>
std::unique_ptr<ExternalSolver<Scalar>> no_external_solver(Algebra::CSCMatrix<Scalar>*,
                                                           Algebra::SimpleVector<Scalar>*)
{
    throw Exceptions::MethodNotOverridenException("ExternalSolver<Scalar>::create_external_solver");
}

} // namespace

// Starts at a real function rather than null, because create_linear_solver calls the hook without
// a null check; a replacement must be non-null too.
template <typename Scalar>
typename ExternalSolver<Scalar>::CreationHook ExternalSolver<Scalar>::create_external_solver =
    &no_external_solver<Scalar>;

// Both pointers are kept twice: the base holds them as general types, csc_matrix and simple_rhs
// with their concrete ones, which spares derived classes a cast.
template <typename Scalar>
ExternalSolver<Scalar>::ExternalSolver(Algebra::CSCMatrix<Scalar>* matrix,
                                       Algebra::SimpleVector<Scalar>* rhs)
    : LinearMatrixSolver<Scalar>(matrix, rhs), csc_matrix(matrix), simple_rhs(rhs)
{
}

template <typename Scalar> ExternalSolver<Scalar>::~ExternalSolver() = default;

template <typename Scalar> void ExternalSolver<Scalar>::solve()
{
    throw Exceptions::MethodNotOverridenException("ExternalSolver::solve().");
}

template <typename Scalar> void ExternalSolver<Scalar>::solve(Scalar*)
{
    throw Exceptions::MethodNotOverridenException("ExternalSolver::solve().");
}

template class ExternalSolver<double>;

} // namespace Vosmek::Solvers
