/*
 * Stores the smoother choice that a derived multigrid solver reads when it builds its levels.
 */
#include "common/solvers/amg_solver.h"

namespace Vosmek::Solvers
{

// LoopSolver is a virtual base, so a class derived from this one must initialise it itself; this
// initialiser is then skipped.
template <typename Scalar>
AMGSolver<Scalar>::AMGSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs)
    : LoopSolver<Scalar>(matrix, rhs)
{
}

template <typename Scalar> AMGSolver<Scalar>::~AMGSolver() = default;

template <typename Scalar>
void AMGSolver<Scalar>::set_smoother(IterSolverType solver_type,
                                     Preconditioners::PreconditionerType preconditioner_type)
{
    // Neither value is checked here.
    smoother_solver_type = solver_type;
    smoother_preconditioner_type = preconditioner_type;
}

// The member definitions are visible only here, so another scalar type needs its own
// instantiation.
template class AMGSolver<double>;

} // namespace Vosmek::Solvers
