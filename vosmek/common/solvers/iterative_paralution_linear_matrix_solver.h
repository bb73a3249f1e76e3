#pragma once

#include "common/solvers/abstract_paralution_linear_matrix_solver.h"
#include "common/solvers/iter_solver.h"
#include "common/solvers/paralution_precond.h"

#include <memory>

namespace Vosmek::Solvers
{

/// A Krylov solver of the iterative back end: CG, GMRES (restarted after 30 iterations),
/// BiCGStab, CR, or BiCGStab(l) for IDR, which PETSc lacks. Defaults: CG with an ILU
/// preconditioner, at most 1000 iterations, absolute tolerance 1e-8.
template <typename Scalar>
class IterativeParalutionLinearMatrixSolver : public AbstractParalutionLinearMatrixSolver<Scalar>,
                                              public IterSolver<Scalar>
{
public:
    IterativeParalutionLinearMatrixSolver(Algebra::ParalutionMatrix<Scalar>* matrix,
                                          Algebra::ParalutionVector<Scalar>* rhs);
    ~IterativeParalutionLinearMatrixSolver() override;

    /// Takes the preconditioner (a ParalutionPrecond, or null for none) and owns it from then
    /// on; the previous one is deleted, and so is the PETSc solver (the next solve builds it).
    /// @throws Exceptions::Exception "A wrong preconditioner type passed to Paralution." for
    ///         another kind of preconditioner; the caller then keeps it.
    void set_precond(Preconditioners::Precond<Scalar>* precond) override;
    /// Chooses the Krylov method and deletes the PETSc solver. An unknown method fails when the
    /// solver is next built.
    virtual void set_solver_type(IterSolverType iterSolverType);

protected:
    /// The method with the preconditioner attached, over the operator, set up.
    /// @throws Exceptions::Exception "A wrong solver type detected in PARALUTION." for an
    ///         unknown method.
    void build_library_solver(_p_Mat* op) override;

    std::unique_ptr<Preconditioners::ParalutionPrecond<Scalar>> preconditioner;
};

} // namespace Vosmek::Solvers
