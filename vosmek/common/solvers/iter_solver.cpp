/*
 * LoopSolver is a virtual base, so the most derived class must initialise it; the arguments
 * forwarded here are then ignored.
 */
#include "common/solvers/iter_solver.h"

namespace Vosmek::Solvers
{

template <typename Scalar>
IterSolver<Scalar>::IterSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs)
    : LoopSolver<Scalar>(matrix, rhs)
{
}

template <typename Scalar> IterSolver<Scalar>::~IterSolver() = default;

template class IterSolver<double>;

} // namespace Vosmek::Solvers
