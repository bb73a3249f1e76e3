#pragma once

#include "common/solvers/loop_solver.h"
#include "common/solvers/precond.h"

namespace Vosmek::Solvers
{

/// Krylov methods of the iterative back ends (the values are stored in settings).
enum IterSolverType { CG = 0, GMRES = 1, BiCGStab = 2, CR = 3, IDR = 4 };

/// A Krylov solver with a preconditioner.
template <typename Scalar> class IterSolver : public virtual LoopSolver<Scalar>
{
public:
    /// Method CG.
    IterSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs);
    ~IterSolver() override;

    /// Takes the preconditioner the next solve uses.
    virtual void set_precond(Preconditioners::Precond<Scalar>* precond) = 0;

protected:
    IterSolverType iter_solver_type = CG;
};

} // namespace Vosmek::Solvers
