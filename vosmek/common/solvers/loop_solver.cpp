/*
 * Holds the stopping settings of iterative solvers; the setters only store them in protected
 * members, for derived classes to apply.
 */
#include "common/solvers/loop_solver.h"

namespace Vosmek::Solvers
{

template <typename Scalar>
LoopSolver<Scalar>::LoopSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs)
    : LinearMatrixSolver<Scalar>(matrix, rhs)
{
}

template <typename Scalar> LoopSolver<Scalar>::~LoopSolver() = default;

template <typename Scalar>
void LoopSolver<Scalar>::set_tolerance(double tolerance, LoopSolverToleranceType tolerance_type)
{
    this->tolerance = tolerance;
    this->tolerance_type = tolerance_type;
}

template <typename Scalar> void LoopSolver<Scalar>::set_tolerance(double tolerance)
{
    // Dispatches virtually, so an override of the two-argument form also receives this call; a
    // relative or divergence type set earlier is replaced.
    set_tolerance(tolerance, AbsoluteTolerance);
}

template <typename Scalar> void LoopSolver<Scalar>::set_max_iterations(int max_iterations)
{
    max_iters = max_iterations;
}

// The member definitions are visible only here, so another scalar type needs its own
// instantiation.
template class LoopSolver<double>;

} // namespace Vosmek::Solvers
