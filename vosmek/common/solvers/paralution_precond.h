#pragma once

#include "common/solvers/petsc_platform.h"
#include "common/solvers/precond.h"

struct _p_PC;
struct _p_Mat;

namespace Vosmek::Preconditioners
{

/// A preconditioner of the iterative back end, made in PETSc by its type:
/// - Jacobi: point Jacobi;
/// - MultiColoredSGS: symmetric successive over-relaxation with factor 1 (symmetric
///   Gauss-Seidel; PETSc sweeps in natural order, not by colours);
/// - ILU: incomplete LU without fill; MultiColoredILU: the same (natural order);
/// - IC: incomplete Cholesky without fill;
/// - AIChebyshev: a Chebyshev polynomial of degree 3 in the matrix approximating its inverse on
///   [lambda_max / 7, lambda_max], lambda_max bounded by the largest absolute row sum;
/// - MultiElimination: incomplete LU with two levels of fill (one per elimination level);
/// - SaddlePoint: a block-diagonal Schur-complement preconditioner over the unknowns with and
///   without a diagonal entry; the first block by a factored sparse approximate inverse, the
///   approximate Schur complement (lower-right block minus B diag(A)^-1 C) by a sparse
///   approximate inverse (both from hypre's ParaSails).
/// The back end says once in the log where PETSc has no exact match.
///
/// The solver that takes the object owns it. The PETSc object belongs to it until the solver
/// makes a new one or PETSc stops.
template <typename Scalar>
class ParalutionPrecond : public Precond<Scalar>, private Solvers::PetscPlatform::Client
{
public:
    /// @throws Exceptions::Exception "A wrong paralution preconditioner type passed to
    ///         ParalutionPrecond constructor." for a type outside 0 ... 7.
    explicit ParalutionPrecond(PreconditionerType type);
    ~ParalutionPrecond() override;

    PreconditionerType get_type() const { return type; }

    /// A new PETSc preconditioner of this type for the given operator, replacing the one made
    /// before. The object keeps a reference; the caller attaches it to its solver.
    /// @throws Exceptions::LinearMatrixSolverException when PETSc fails.
    _p_PC* make_library_preconditioner(_p_Mat* op);

    /// Turns the PETSc preconditioner of a multigrid smoother into one of the given type, over
    /// the operator it already has; MultiElimination and SaddlePoint get no further set-up
    /// (incomplete LU without fill; PETSc's defaults of the Schur-complement split).
    /// @throws Exceptions::Exception "A wrong preconditioner type passed to ParalutionPrecond
    ///         constructor." for a type outside 0 ... 7.
    static void configure_smoother(_p_PC* pc, int type);

private:
    void release_petsc_objects() override;
    /// Gives pc the type; with_setup adds the set-up of the composed types.
    static void configure(_p_PC* pc, _p_Mat* op, PreconditionerType type, bool with_setup);

    PreconditionerType type;
    _p_PC* pc = nullptr;
};

} // namespace Vosmek::Preconditioners
