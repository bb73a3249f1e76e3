/*
 * Holds the state that the back ends share: the borrowed system, the owned solution, the reuse
 * scheme and the option. The setters only store values and start no work; a later solve acts on
 * them.
 */
#include "common/solvers/linear_matrix_solver.h"

#include "common/exceptions.h"

namespace Vosmek::Solvers
{

template <typename Scalar>
LinearMatrixSolver<Scalar>::LinearMatrixSolver(Algebra::SparseMatrix<Scalar>* matrix,
                                               Algebra::Vector<Scalar>* rhs)
    : Vosmek::Mixins::Loggable(false), Vosmek::Mixins::TimeMeasurable(), matrix(matrix), rhs(rhs)
{
}

template <typename Scalar> LinearMatrixSolver<Scalar>::~LinearMatrixSolver()
{
    // Deleting null is harmless, so a solver that never solved needs no special case.
    delete[] sln;
}

template <typename Scalar> ReuseScheme LinearMatrixSolver<Scalar>::current_reuse_scheme() const
{
    return reuse_scheme;
}

template <typename Scalar> void LinearMatrixSolver<Scalar>::set_reuse_scheme()
{
    reuse_scheme = ReuseNothing;
}

template <typename Scalar>
void LinearMatrixSolver<Scalar>::set_reuse_scheme(ReuseScheme reuse_scheme)
{
    this->reuse_scheme = reuse_scheme;
}

template <typename Scalar> void LinearMatrixSolver<Scalar>::set_solver_option(int option)
{
    solver_option = option;
    solver_option_given = true;
    // Keeps the next solve from reusing a factorization made under the former option.
    reuse_scheme = ReuseNothing;
}

template <typename Scalar> void LinearMatrixSolver<Scalar>::clear_solver_option()
{
    // Only the flag is cleared: after set_solver_option(5), solver_option still holds 5, so its
    // value counts only while solver_option_given is true.
    solver_option_given = false;
    reuse_scheme = ReuseNothing;
}

template <typename Scalar> double LinearMatrixSolver<Scalar>::get_residual_norm()
{
    throw Exceptions::MethodNotOverridenException("LinearMatrixSolver<Scalar>::get_residual_norm");
}

template class LinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
