/*
 * Solves A x = b with a PETSc Krylov solver that writes into this object's own solution array. A
 * solve checks the sizes, allocates the solution, answers a vanishing right-hand side directly,
 * and otherwise builds or reuses the PETSc solver, configures it, runs it and measures the
 * residual afresh. The derived class supplies the solver through build_library_solver; ksp and
 * built_over decide whether it survives until the next solve. A breakdown of the iteration becomes
 * an exception and drops the solution, while stopping at a limit keeps it.
 */
#include "common/solvers/abstract_paralution_linear_matrix_solver.h"

#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/solvers/petsc_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vosmek::Solvers
{

namespace
{

// A right-hand side below this norm counts as zero: ten times the machine epsilon.
constexpr double zero_rhs_norm = 10 * std::numeric_limits<double>::epsilon();
// The divergence bound that never stops a solve.
constexpr double no_divergence_bound = std::numeric_limits<double>::max();

void check(PetscErrorCode code)
{
    PetscPlatform::check(code, "solver");
}

/// A PETSc vector over the solution array for one solve.
class SolutionVector
{
public:
    SolutionVector(double* values, PetscInt size)
    {
        // PETSc works on the given array without copying it, so the solve writes straight into
        // values. The array must outlive this object, and destroying the vector does not free it.
        check(Petsc::VecCreateSeqWithArray(Petsc::comm_self, 1, size, values, &vec));
        Petsc::PetscObjectSetName(reinterpret_cast<PetscObject>(vec), "Initial guess");
    }
    // A copy would hold the same handle, and both destructors would destroy it.
    SolutionVector(const SolutionVector&) = delete;
    SolutionVector& operator=(const SolutionVector&) = delete;
    ~SolutionVector() { Petsc::VecDestroy(&vec); }
    Vec get() const { return vec; }

private:
    Vec vec = nullptr;
};

/// The reasons that say the iteration itself failed (as opposed to stopping at a limit).
const char* failure_reason(KSPConvergedReason reason)
{
    switch (reason) {
    case KSP_DIVERGED_NANORINF:
        return "the residual became not a number or infinite";
    case KSP_DIVERGED_BREAKDOWN:
    case KSP_DIVERGED_BREAKDOWN_BICG:
        return "the Krylov method broke down";
    case KSP_DIVERGED_INDEFINITE_PC:
        return "the preconditioner is indefinite";
    case KSP_DIVERGED_INDEFINITE_MAT:
        return "the matrix is indefinite";
    case KSP_DIVERGED_PC_FAILED:
        return "the preconditioner could not be built";
    // Convergence, the iteration limit and the divergence bound all come here; null tells the
    // caller to keep the result.
    default:
        return nullptr;
    }
}

/// ||b - A x||, whatever norm the method itself watched.
double true_residual_norm(Mat op, Vec b, Vec x)
{
    Vec residual = nullptr;
    check(Petsc::VecDuplicate(b, &residual));
    PetscReal norm = 0;
    // The lambda stops at the first error and returns its code instead of throwing, so that the
    // work vector is destroyed before the code is checked.
    const PetscErrorCode code = [&] {
        PetscErrorCode result = Petsc::MatMult(op, x, residual);
        // VecAYPX scales the vector by -1 and adds b, turning A x into b - A x in place.
        if (result == 0)
            result = Petsc::VecAYPX(residual, -1.0, b);
        if (result == 0)
            result = Petsc::VecNorm(residual, NORM_2, &norm);
        return result;
    }();
    Petsc::VecDestroy(&residual);
    check(code);
    return static_cast<double>(norm);
}

PetscErrorCode log_iteration(KSP, PetscInt iteration, PetscReal residual_norm, void* context)
{
    const auto* logger = static_cast<const Vosmek::Mixins::Loggable*>(context);
    logger->info("iteration %d, residual norm %g", static_cast<int>(iteration),
                 static_cast<double>(residual_norm));
    return 0;
}

} // namespace

template <typename Scalar>
AbstractParalutionLinearMatrixSolver<Scalar>::AbstractParalutionLinearMatrixSolver(
    Algebra::ParalutionMatrix<Scalar>* matrix, Algebra::ParalutionVector<Scalar>* rhs)
    : LoopSolver<Scalar>(matrix, rhs), paralution_matrix(matrix), paralution_rhs(rhs)
{
}

template <typename Scalar>
AbstractParalutionLinearMatrixSolver<Scalar>::~AbstractParalutionLinearMatrixSolver()
{
    delete_library_solver();
}

template <typename Scalar>
void AbstractParalutionLinearMatrixSolver<Scalar>::delete_library_solver()
{
    if (ksp != nullptr)
        Petsc::KSPDestroy(&ksp);
    // With both fields cleared, repeated calls do nothing and the next solve that needs PETSc
    // builds a new solver.
    ksp = nullptr;
    built_over = nullptr;
}

template <typename Scalar>
void AbstractParalutionLinearMatrixSolver<Scalar>::release_petsc_objects()
{
    delete_library_solver();
}

template <typename Scalar> void AbstractParalutionLinearMatrixSolver<Scalar>::free()
{
    delete_library_solver();
}

template <typename Scalar> int AbstractParalutionLinearMatrixSolver<Scalar>::get_matrix_size()
{
    return static_cast<int>(paralution_matrix->get_size());
}

template <typename Scalar> double AbstractParalutionLinearMatrixSolver<Scalar>::get_residual_norm()
{
    return final_residual;
}

template <typename Scalar> int AbstractParalutionLinearMatrixSolver<Scalar>::get_iteration_count()
{
    return num_iters;
}

template <typename Scalar> void AbstractParalutionLinearMatrixSolver<Scalar>::solve()
{
    solve(nullptr);
}

template <typename Scalar>
void AbstractParalutionLinearMatrixSolver<Scalar>::solve(Scalar* initial_guess)
{
    const unsigned int n = paralution_matrix->get_size();
    // Tested before anything is changed, so a mismatch leaves the previous solution, iteration
    // count and residual as they were.
    if (paralution_rhs->get_size() != n)
        throw Exceptions::LengthException(2, paralution_rhs->get_size(), n);
    this->tick();

    delete[] this->sln;
    // Nulled before the allocation, so that no pointer to the deleted array remains if the
    // allocation throws.
    this->sln = nullptr;
    this->sln = malloc_with_check<Scalar>(n, this);
    if (initial_guess != nullptr)
        std::copy(initial_guess, initial_guess + n, this->sln);
    else
        std::fill(this->sln, this->sln + n, Scalar(0));

    const Scalar* b = paralution_rhs->get_c_array();
    double rhs_norm_squared = 0;
    for (unsigned int i = 0; i < n; i++)
        rhs_norm_squared += b[i] * b[i];
    // The bound is absolute, about 2.2e-15: 100 entries of 1e-16 have norm 1e-15 and count as
    // zero. A norm that is not a number fails the comparison and goes on to PETSc.
    if (std::sqrt(rhs_norm_squared) < zero_rhs_norm) {
        // A x = 0 is solved by x = 0, whatever the guess.
        std::fill(this->sln, this->sln + n, Scalar(0));
        num_iters = 0;
        final_residual = 0.0;
    } else {
        try {
            run_library_solver(initial_guess);
        } catch (...) {
            // A failed solve leaves a null solution, not the iterate at which it stopped.
            delete[] this->sln;
            this->sln = nullptr;
            throw;
        }
    }
    this->tick();
    this->time = this->accumulated();
}

template <typename Scalar>
void AbstractParalutionLinearMatrixSolver<Scalar>::run_library_solver(Scalar* initial_guess)
{
    if (this->reuse_scheme != ReuseFactorization)
        delete_library_solver();
    Mat op = paralution_matrix->library_matrix();
    // A solver built over arrays that were replaced since cannot be reused.
    if (ksp != nullptr && built_over != op)
        delete_library_solver();
    // There is no solver at this point on the first solve, under a scheme that rebuilds, or after
    // the operator changed.
    if (ksp == nullptr) {
        build_library_solver(op);
        // Recorded only once the build has returned, so a build that throws leaves no operator on
        // record.
        built_over = op;
    } else {
        // Keep the preconditioner (or hierarchy) of the earlier matrix values.
        check(Petsc::KSPSetReusePreconditioner(ksp, PETSC_TRUE));
    }

    // A reused solver still has the monitor of its previous solve. Without this, every verbose
    // solve would add one more and repeat the log lines, and turning verbose output off would have
    // no effect.
    check(Petsc::KSPMonitorCancel(ksp));
    if (this->get_verbose_output())
        attach_monitor(ksp);
    // Set on every solve, because the tolerance and the iteration limit may have changed since a
    // reused solver was built.
    set_tolerances();

    Vec rhs = paralution_rhs->library_vector();
    // This local hides the member of the same name. It is destroyed on leaving the function, by an
    // exception too, and so before solve deletes the array under it.
    SolutionVector sln(this->sln, static_cast<PetscInt>(paralution_matrix->get_size()));
    if (VosmekCommonApi.get_integral_param_value(PrintSolverObjects) != 0)
        print_solver_objects(op, rhs, sln.get());

    // PETSc starts from zero and overwrites the vector unless told that it holds a guess.
    check(
        Petsc::KSPSetInitialGuessNonzero(ksp, initial_guess != nullptr ? PETSC_TRUE : PETSC_FALSE));
    check(Petsc::KSPSolve(ksp, rhs, sln.get()));
    PetscInt iterations = 0;
    KSPConvergedReason reason = KSP_CONVERGED_ITERATING;
    check(Petsc::KSPGetIterationNumber(ksp, &iterations));
    // By default KSPSolve returns no error when the iteration diverges, so the outcome has to be
    // asked for separately.
    check(Petsc::KSPGetConvergedReason(ksp, &reason));
    num_iters = static_cast<int>(iterations);
    final_residual = true_residual_norm(op, rhs, sln.get());
    // The method may have stopped for a harmless reason while the solution holds values that are
    // not finite; the recomputed residual reveals that and overrides its verdict.
    if (!std::isfinite(final_residual))
        reason = KSP_DIVERGED_NANORINF;
    if (const char* failure = failure_reason(reason))
        throw Exceptions::LinearMatrixSolverException("%s after %d iterations.", failure,
                                                      num_iters);
    this->info("%d iterations, residual norm %g", num_iters, final_residual);
}

template <typename Scalar> void AbstractParalutionLinearMatrixSolver<Scalar>::set_tolerances()
{
    // PETSc stops once the residual norm is at most the larger of the absolute tolerance and the
    // relative one times a reference norm, so a zero leaves the other in charge. An absolute
    // tolerance of 1e-8 gives max(0, 1e-8).
    PetscReal absolute = 0, relative = 0, divergence = no_divergence_bound;
    switch (this->tolerance_type) {
    case AbsoluteTolerance:
        absolute = this->tolerance;
        break;
    case RelativeTolerance:
        relative = this->tolerance;
        break;
    case DivergenceTolerance:
        divergence = this->tolerance;
        break;
    }
    // PETSc takes the relative tolerance before the absolute one; swapping them would compile
    // without a warning.
    check(Petsc::KSPSetTolerances(ksp, relative, absolute, divergence, this->max_iters));
}

template <typename Scalar>
void AbstractParalutionLinearMatrixSolver<Scalar>::print_solver_objects(_p_Mat* op, _p_Vec* rhs,
                                                                        _p_Vec* sln) const
{
    PetscViewer out = Petsc::PETSC_VIEWER_STDOUT_(Petsc::comm_self);
    // Summaries only: the objects' sizes and settings, not their entries.
    check(Petsc::PetscViewerPushFormat(out, PETSC_VIEWER_ASCII_INFO));
    check(Petsc::KSPView(ksp, out));
    check(Petsc::MatView(op, out));
    check(Petsc::VecView(rhs, out));
    check(Petsc::VecView(sln, out));
    // The viewer is shared within the process, so the format pushed above has to come off again,
    // or later output through it would be cut to summaries as well.
    check(Petsc::PetscViewerPopFormat(out));
}

template <typename Scalar>
void AbstractParalutionLinearMatrixSolver<Scalar>::attach_monitor(_p_KSP* solver)
{
    // The context travels as a void pointer, and log_iteration casts it back to Loggable. The cast
    // to that base has to happen here, since its address may differ from that of the whole object.
    check(Petsc::KSPMonitorSet(solver, &log_iteration, static_cast<Vosmek::Mixins::Loggable*>(this),
                               nullptr));
}

// Works on the solver passed in, not on the ksp member, so the multigrid solver can also use it
// for the smoother of each level.
template <typename Scalar>
void AbstractParalutionLinearMatrixSolver<Scalar>::set_krylov_method(_p_KSP* solver, int method)
{
    switch (method) {
    case CG:
        check(Petsc::KSPSetType(solver, KSPCG));
        check(Petsc::KSPSetNormType(solver, KSP_NORM_UNPRECONDITIONED));
        break;
    case GMRES:
        // With the preconditioner on the right, the residual that GMRES tracks is that of the
        // original system; PETSc's default for it, the left side, would give the preconditioned
        // one.
        check(Petsc::KSPSetType(solver, KSPGMRES));
        check(Petsc::KSPSetPCSide(solver, PC_RIGHT));
        break;
    case BiCGStab:
        check(Petsc::KSPSetType(solver, KSPBCGS));
        check(Petsc::KSPSetPCSide(solver, PC_RIGHT));
        break;
    case CR:
        // CR tracks only its preconditioned residual: the convergence test computes the true
        // one from it at every iteration.
        check(Petsc::KSPSetType(solver, KSPCR));
        check(Petsc::KSPConvergedDefaultSetUIRNorm(solver));
        break;
    case IDR:
        PetscPlatform::note_substitute(
            "PETSc: IDR is replaced by its closest method in PETSc, BiCGStab(l).");
        // Left preconditioned (PETSc's BiCGStab(l) does not undo a right preconditioner in
        // its result), with the true residual computed for the convergence test.
        check(Petsc::KSPSetType(solver, KSPBCGSL));
        check(Petsc::KSPConvergedDefaultSetUIRNorm(solver));
        break;
    default:
        throw Exceptions::Exception("A wrong solver type detected in PARALUTION.");
    }
}

// The member definitions are in this source file, so another scalar type needs its own
// instantiation here to link.
template class AbstractParalutionLinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
