#pragma once

#include "common/solvers/iter_solver.h"

namespace Vosmek::Solvers
{

/// An algebraic multigrid solver whose levels are smoothed by Krylov solvers.
template <typename Scalar> class AMGSolver : public virtual LoopSolver<Scalar>
{
public:
    /// Smoothers: CG with multi-coloured symmetric Gauss-Seidel.
    AMGSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs);
    ~AMGSolver() override;

    /// Chooses the smoothers; they take effect when the multigrid is next built.
    virtual void set_smoother(IterSolverType solver_type,
                              Preconditioners::PreconditionerType preconditioner_type);

protected:
    IterSolverType smoother_solver_type = CG;
    Preconditioners::PreconditionerType smoother_preconditioner_type =
        Preconditioners::MultiColoredSGS;
};

} // namespace Vosmek::Solvers
