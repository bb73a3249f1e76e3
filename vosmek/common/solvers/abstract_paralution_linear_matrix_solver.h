#pragma once

#include "common/solvers/iter_solver.h"
#include "common/solvers/loop_solver.h"
#include "common/solvers/petsc_platform.h"

struct _p_KSP;
struct _p_Mat;
struct _p_Vec;

namespace Vosmek::Algebra
{
template <typename Scalar> class ParalutionMatrix;
template <typename Scalar> class ParalutionVector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

/// What the iterative and the AMG solver of the iterative back end share: the PETSc solver
/// over the matrix's and the right-hand side's shared arrays, the solve with its reuse of the
/// built solver, and the iteration count and residual norm of the last solve.
///
/// Tolerances: AbsoluteTolerance bounds the residual norm ||b - A x||, RelativeTolerance the
/// ratio of that norm to ||b||; DivergenceTolerance stops only when the residual grows by that
/// factor (or at the iteration limit). Reaching the iteration limit is no failure; the residual
/// norm tells how far the solve got.
template <typename Scalar>
class AbstractParalutionLinearMatrixSolver : public virtual LoopSolver<Scalar>,
                                             protected PetscPlatform::Client
{
public:
    AbstractParalutionLinearMatrixSolver(Algebra::ParalutionMatrix<Scalar>* matrix,
                                         Algebra::ParalutionVector<Scalar>* rhs);
    /// Releases the PETSc solver, then (in the base) the solution.
    ~AbstractParalutionLinearMatrixSolver() override;

    /// Solves from the initial guess (null: zeros) into the solution. A right-hand side of
    /// norm below ten times the machine epsilon gives the zero solution without a PETSc
    /// solver (0 iterations, residual 0). Unless the reuse scheme is ReuseFactorization the
    /// PETSc solver (with its preconditioner or multigrid hierarchy) is built anew.
    /// @throws Exceptions::LengthException when the right-hand side does not match the matrix.
    /// @throws Exceptions::LinearMatrixSolverException when PETSc fails or the iteration breaks
    ///         down (not a number, breakdown of the method, an indefinite preconditioner).
    void solve(Scalar* initial_guess) override;
    void solve() override;
    int get_matrix_size() override;
    /// The residual norm ||b - A x|| of the last solve that ran.
    double get_residual_norm() override;
    /// The iterations of the last solve that ran.
    int get_iteration_count() override;

    /// Deletes the PETSc solver (run by the checked allocation when memory runs out).
    void free();

protected:
    /// Builds the PETSc solver over the operator when there is none.
    virtual void build_library_solver(_p_Mat* op) = 0;
    /// Deletes the PETSc solver; the next solve builds it again.
    void delete_library_solver();
    void release_petsc_objects() override;

    /// Sets the Krylov method of a PETSc solver, with the residual that the tolerances bound
    /// left unpreconditioned.
    /// @throws Exceptions::Exception "A wrong solver type detected in PARALUTION." for an
    ///         unknown method.
    static void set_krylov_method(_p_KSP* ksp, int method);
    /// Sends each iteration's residual norm to this solver's log (used when verbose).
    void attach_monitor(_p_KSP* ksp);

    Algebra::ParalutionMatrix<Scalar>* paralution_matrix;
    Algebra::ParalutionVector<Scalar>* paralution_rhs;
    /// The PETSc solver; null until built.
    _p_KSP* ksp = nullptr;
    int num_iters = 0;
    double final_residual = 0.0;

private:
    void run_library_solver(Scalar* initial_guess);
    void set_tolerances();
    void print_solver_objects(_p_Mat* op, _p_Vec* rhs, _p_Vec* sln) const;

    /// The operator the PETSc solver was built over.
    _p_Mat* built_over = nullptr;
};

} // namespace Vosmek::Solvers
