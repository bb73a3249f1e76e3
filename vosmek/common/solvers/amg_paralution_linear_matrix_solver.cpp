/*
 * Builds PETSc's algebraic multigrid solver: a Richardson iteration preconditioned by GAMG. A
 * first setup creates the levels from the matrix, the smoothers above the coarsest level are then
 * configured one by one, and a second setup follows. The base class runs the solve and calls
 * build_library_solver when it has no solver to reuse.
 */
#include "common/solvers/amg_paralution_linear_matrix_solver.h"

#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/exceptions.h"
#include "common/solvers/paralution_precond.h"
#include "common/solvers/petsc_functions.h"

namespace Vosmek::Solvers
{

namespace
{

// The defaults of the multigrid solver.
constexpr int default_max_iterations = 1000;
constexpr double default_tolerance = 1e-8;
// Smoothing steps before and after the coarse-level correction, on every level.
constexpr int smoothing_steps = 3;

void check(PetscErrorCode code)
{
    PetscPlatform::check(code, "multigrid");
}

} // namespace

// LoopSolver is a virtual base, so it is initialized from here and the initializer in
// AbstractParalutionLinearMatrixSolver is skipped.
template <typename Scalar>
AMGParalutionLinearMatrixSolver<Scalar>::AMGParalutionLinearMatrixSolver(
    Algebra::ParalutionMatrix<Scalar>* matrix, Algebra::ParalutionVector<Scalar>* rhs)
    : LoopSolver<Scalar>(matrix, rhs),
      AbstractParalutionLinearMatrixSolver<Scalar>(matrix, rhs), AMGSolver<Scalar>(matrix, rhs)
{
    this->set_max_iterations(default_max_iterations);
    // The bound does not scale with the right-hand side: if b has norm 1e-9, a zero guess already
    // meets it.
    this->set_tolerance(default_tolerance, AbsoluteTolerance);
    this->smoother_solver_type = CG;
    this->smoother_preconditioner_type = Preconditioners::MultiColoredSGS;
}

template <typename Scalar>
AMGParalutionLinearMatrixSolver<Scalar>::~AMGParalutionLinearMatrixSolver() = default;

template <typename Scalar>
void AMGParalutionLinearMatrixSolver<Scalar>::build_library_solver(_p_Mat* op)
{
    if (this->ksp != nullptr)
        return;
    check(Petsc::KSPCreate(Petsc::comm_self, &this->ksp));
    try {
        // Each iteration is one multigrid cycle; the residual is the true one.
        check(Petsc::KSPSetType(this->ksp, KSPRICHARDSON));
        check(Petsc::KSPSetNormType(this->ksp, KSP_NORM_UNPRECONDITIONED));
        PC multigrid = nullptr;
        check(Petsc::KSPGetPC(this->ksp, &multigrid));
        check(Petsc::PCSetType(multigrid, PCGAMG));
        check(Petsc::KSPSetOperators(this->ksp, op, op));
        // GAMG coarsens during this setup, so it needs the operator first, and the levels cannot
        // be counted or configured before it.
        check(Petsc::KSPSetUp(this->ksp));

        PetscInt levels = 0;
        check(Petsc::PCMGGetLevels(multigrid, &levels));
        // The count includes the coarsest level: 3 levels mean smoothers on levels 1 and 2, a
        // single level none.
        level_count = static_cast<int>(levels);
        // Level 0 is the coarsest; it keeps its direct solver.
        for (PetscInt level = 1; level < levels; level++) {
            KSP smoother = nullptr;
            check(Petsc::PCMGGetSmoother(multigrid, level, &smoother));
            // Has to come before the norm type is set below, because for CG it chooses a norm
            // itself.
            this->set_krylov_method(smoother, this->smoother_solver_type);
            // A fixed number of steps: no residual norms (so nothing for a monitor to report).
            check(Petsc::KSPSetNormType(smoother, KSP_NORM_NONE));
            // Without a norm there is nothing to test, so the smoother simply runs its steps.
            check(
                Petsc::KSPSetConvergenceTest(smoother, Petsc::KSPConvergedSkip, nullptr, nullptr));
            PC smoother_pc = nullptr;
            check(Petsc::KSPGetPC(smoother, &smoother_pc));
            Preconditioners::ParalutionPrecond<Scalar>::configure_smoother(
                smoother_pc, this->smoother_preconditioner_type);
        }
        check(Petsc::PCMGSetNumberSmooth(multigrid, smoothing_steps));
        check(Petsc::KSPSetUp(this->ksp));
    } catch (...) {
        // Destroying the half-configured solver makes ksp null again, so a later call builds from
        // the start instead of returning at once.
        this->delete_library_solver();
        throw;
    }
}

template class AMGParalutionLinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
