/*
 * Builds a PETSc Krylov solver on demand from a stored method and preconditioner. The setters
 * record the choice and delete the built solver, so a change takes effect when
 * build_library_solver next runs; while a solver exists, that method returns at once and ignores
 * its operator argument.
 */
#include "common/solvers/iterative_paralution_linear_matrix_solver.h"

#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/exceptions.h"
#include "common/solvers/petsc_functions.h"

namespace Vosmek::Solvers
{

namespace
{

// The defaults of the iterative solver.
constexpr int default_max_iterations = 1000;
constexpr double default_tolerance = 1e-8;

void check(PetscErrorCode code)
{
    PetscPlatform::check(code, "solver");
}

} // namespace

template <typename Scalar>
IterativeParalutionLinearMatrixSolver<Scalar>::IterativeParalutionLinearMatrixSolver(
    Algebra::ParalutionMatrix<Scalar>* matrix, Algebra::ParalutionVector<Scalar>* rhs)
    : LoopSolver<Scalar>(matrix, rhs), AbstractParalutionLinearMatrixSolver<Scalar>(matrix, rhs),
      IterSolver<Scalar>(matrix, rhs)
{
    this->set_max_iterations(default_max_iterations);
    this->set_tolerance(default_tolerance, AbsoluteTolerance);
    this->iter_solver_type = CG;
    set_precond(new Preconditioners::ParalutionPrecond<Scalar>(Preconditioners::ILU));
}

template <typename Scalar>
IterativeParalutionLinearMatrixSolver<Scalar>::~IterativeParalutionLinearMatrixSolver()
{
    // The solver holds a reference to the preconditioner: release it first.
    this->delete_library_solver();
}

template <typename Scalar>
void IterativeParalutionLinearMatrixSolver<Scalar>::set_precond(
    Preconditioners::Precond<Scalar>* precond)
{
    // The cast gives null both for a null argument and for a foreign type, so only a non-null
    // argument counts as an error. The test comes before any change: when it throws, the old
    // preconditioner and solver are still in place.
    auto* paralution_precond = dynamic_cast<Preconditioners::ParalutionPrecond<Scalar>*>(precond);
    if (precond != nullptr && paralution_precond == nullptr)
        throw Exceptions::Exception("A wrong preconditioner type passed to Paralution.");
    this->delete_library_solver();
    // Passing the preconditioner already held must not reach reset(), which would delete it and
    // keep a dangling pointer.
    if (paralution_precond != preconditioner.get())
        preconditioner.reset(paralution_precond);
}

template <typename Scalar>
void IterativeParalutionLinearMatrixSolver<Scalar>::set_solver_type(IterSolverType iterSolverType)
{
    this->iter_solver_type = iterSolverType;
    this->delete_library_solver();
}

template <typename Scalar>
void IterativeParalutionLinearMatrixSolver<Scalar>::build_library_solver(_p_Mat* op)
{
    if (this->ksp != nullptr)
        return;
    check(Petsc::KSPCreate(Petsc::comm_self, &this->ksp));
    try {
        this->set_krylov_method(this->ksp, this->iter_solver_type);
        if (preconditioner != nullptr) {
            check(Petsc::KSPSetPC(this->ksp, preconditioner->make_library_preconditioner(op)));
        } else {
            // PETSc would otherwise choose a default preconditioner of its own, so having none
            // must be set explicitly. The PC obtained here belongs to the KSP and is not destroyed
            // separately.
            PC none = nullptr;
            check(Petsc::KSPGetPC(this->ksp, &none));
            check(Petsc::PCSetType(none, PCNONE));
        }
        check(Petsc::KSPSetOperators(this->ksp, op, op));
        check(Petsc::KSPSetUp(this->ksp));
    } catch (...) {
        // A half-built solver must not stay in ksp, or the null test at the top would take it for
        // a finished one on the next call.
        this->delete_library_solver();
        throw;
    }
}

template class IterativeParalutionLinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
