/*
 * Fits direct solvers to the common interface: a solve with a guess is forwarded to the solve()
 * the concrete back end overrides, and the residual norm is a constant, not a measurement.
 */
#include "common/solvers/direct_solver.h"

namespace Vosmek::Solvers
{

template <typename Scalar>
DirectSolver<Scalar>::DirectSolver(Algebra::SparseMatrix<Scalar>* matrix,
                                   Algebra::Vector<Scalar>* rhs)
    : LinearMatrixSolver<Scalar>(matrix, rhs)
{
}

template <typename Scalar> DirectSolver<Scalar>::~DirectSolver() = default;

template <typename Scalar> void DirectSolver<Scalar>::solve(Scalar*)
{
    this->solve();
}

template <typename Scalar> double DirectSolver<Scalar>::get_residual_norm()
{
    return 0.0;
}

template class DirectSolver<double>;

} // namespace Vosmek::Solvers
