/*
 * Creates the matrix, vector and solver objects that fit the back end selected in the parameter
 * table. Each factory reads the selection anew, lets check_available reject what cannot be used,
 * and then picks a class. The solver factory also casts the given matrix and vector to the kinds
 * its back end needs. The three calls for one system therefore need the same use_direct_solver
 * flag and an unchanged selection; otherwise the casts can fail and throw.
 */
#include "common/solvers/linear_solver_factories.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/solvers/amg_paralution_linear_matrix_solver.h"
#include "common/solvers/automatic_direct_solver.h"
#include "common/solvers/external_solver.h"
#include "common/solvers/iterative_paralution_linear_matrix_solver.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"

namespace Vosmek
{

namespace
{

using Exceptions::Exception;

/// The back end the parameter table selects.
int selected_solver(bool use_direct_solver)
{
    // Direct and general solvers have separate parameters, so the flag can lead to two different
    // back ends within one run.
    return VosmekCommonApi.get_integral_param_value(use_direct_solver ? DirectLinearSolverType
                                                                      : LinearSolverType);
}

/// The three factories; some failure texts depend on which one fails.
enum class Factory { Matrix, Vector, Solver };

const char* factory_name(Factory factory)
{
    switch (factory) {
    case Factory::Matrix:
        return "create_matrix";
    case Factory::Vector:
        return "create_vector";
    default:
        return "create_linear_solver";
    }
}

/// Throws for the back ends that are absent, with the text for the given factory; returns for
/// the available ones.
void check_available(int solver, bool use_direct_solver, Factory factory)
{
    // Only six selections get past this switch: UMFPACK, MUMPS, external, automatic direct, and
    // the two PARALUTION ones without the direct flag. The default branches of the factories rely
    // on that, so a back end accepted here also needs its own case there, or it silently gets the
    // CSC matrix and the UMFPACK solver.
    switch (solver) {
    case SolverUMFPACK:
    case SolverMUMPS:
    case SolverExternal:
    case SolverAutomaticDirect:
        return;
    case SolverParalutionIterative:
        if (use_direct_solver)
            throw Exception("The iterative solver PARALUTION selected as a direct solver.");
        return;
    case SolverParalutionAMG:
        // The text names the AMG solver only when the solver factory fails; the matrix and vector
        // factories report it as the iterative solver.
        if (use_direct_solver)
            throw Exception(factory == Factory::Solver
                                ? "The AMG solver PARALUTION selected as a direct solver."
                                : "The iterative solver PARALUTION selected as a direct solver.");
        return;
    case SolverPETSc:
        // This selection fails with or without the flag, which only decides the text.
        if (use_direct_solver)
            throw Exception("The iterative solver PETSc selected as a direct solver.");
        throw Exception("PETSc not installed.");
    case SolverSuperLU:
        throw Exception("SuperLU was not installed.");
    case SolverAmesos:
        throw Exception("Amesos not installed.");
    case SolverAztecOO:
        if (use_direct_solver)
            throw Exception("The iterative solver AztecOO selected as a direct solver.");
        throw Exception("AztecOO not installed.");
    default:
        // Also catches numbers outside the known selections; from create_vector the text ends in
        // "requested in create_vector()."
        throw Exception("Unknown matrix solver requested in %s().", factory_name(factory));
    }
}

/// The matrix or vector as the back end's kind.
template <typename Kind, typename Given> Kind* as_kind(Given* given, const char* what)
{
    // A null pointer also casts to null, so a missing matrix or vector gives the same message as
    // one of the wrong kind. Ownership does not change: the result is the caller's object under
    // another type.
    auto* kind = dynamic_cast<Kind*>(given);
    if (kind == nullptr)
        throw Exception("The %s given to create_linear_solver() was not made for the selected "
                        "matrix solver.",
                        what);
    return kind;
}

} // namespace

namespace Algebra
{

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> create_matrix(bool use_direct_solver)
{
    const int solver = selected_solver(use_direct_solver);
    check_available(solver, use_direct_solver, Factory::Matrix);
    switch (solver) {
    case SolverMUMPS:
        return std::make_unique<MumpsMatrix<Scalar>>();
    case SolverParalutionIterative:
    case SolverParalutionAMG:
        return std::make_unique<ParalutionMatrix<Scalar>>();
    // UMFPACK, external and automatic direct share the compressed-column matrix, which the solver
    // factory later casts back to.
    default:
        return std::make_unique<CSCMatrix<Scalar>>();
    }
}

template <typename Scalar> std::unique_ptr<Vector<Scalar>> create_vector(bool use_direct_solver)
{
    const int solver = selected_solver(use_direct_solver);
    check_available(solver, use_direct_solver, Factory::Vector);
    // MUMPS has a matrix class of its own but takes the plain vector, so only the two PARALUTION
    // selections differ here.
    if (solver == SolverParalutionIterative || solver == SolverParalutionAMG)
        return std::make_unique<ParalutionVector<Scalar>>();
    return std::make_unique<SimpleVector<Scalar>>();
}

template std::unique_ptr<SparseMatrix<double>> create_matrix<double>(bool);
template std::unique_ptr<Vector<double>> create_vector<double>(bool);

} // namespace Algebra

namespace Solvers
{

template <typename Scalar>
std::unique_ptr<LinearMatrixSolver<Scalar>> create_linear_solver(Algebra::Matrix<Scalar>* matrix,
                                                                 Algebra::Vector<Scalar>* rhs,
                                                                 bool use_direct_solver)
{
    const int solver = selected_solver(use_direct_solver);
    check_available(solver, use_direct_solver, Factory::Solver);
    switch (solver) {
    case SolverParalutionIterative:
        return std::make_unique<IterativeParalutionLinearMatrixSolver<Scalar>>(
            as_kind<Algebra::ParalutionMatrix<Scalar>>(matrix, "matrix"),
            as_kind<Algebra::ParalutionVector<Scalar>>(rhs, "right-hand side"));
    case SolverParalutionAMG:
        return std::make_unique<AMGParalutionLinearMatrixSolver<Scalar>>(
            as_kind<Algebra::ParalutionMatrix<Scalar>>(matrix, "matrix"),
            as_kind<Algebra::ParalutionVector<Scalar>>(rhs, "right-hand side"));
    case SolverMUMPS:
        return std::make_unique<MumpsSolver<Scalar>>(
            as_kind<Algebra::MumpsMatrix<Scalar>>(matrix, "matrix"),
            as_kind<Algebra::SimpleVector<Scalar>>(rhs, "right-hand side"));
    // The remaining three selections take the same two kinds, so their casts are done once below.
    default:
        break;
    }
    auto* csc = as_kind<Algebra::CSCMatrix<Scalar>>(matrix, "matrix");
    auto* vector = as_kind<Algebra::SimpleVector<Scalar>>(rhs, "right-hand side");
    // The hook throws until the application has installed its own, even though check_available
    // lets this selection through.
    if (solver == SolverExternal)
        return ExternalSolver<Scalar>::create_external_solver(csc, vector);
    if (solver == SolverAutomaticDirect)
        return std::make_unique<AutomaticDirectSolver<Scalar>>(csc, vector);
    // Only UMFPACK is left at this point, because check_available has thrown for every unknown
    // number.
    return std::make_unique<UMFPackLinearMatrixSolver<Scalar>>(csc, vector);
}

// The template bodies are visible only here, so another scalar type needs its own instantiation
// line, as for the matrix and vector factories.
template std::unique_ptr<LinearMatrixSolver<double>>
create_linear_solver<double>(Algebra::Matrix<double>*, Algebra::Vector<double>*, bool);

} // namespace Solvers

} // namespace Vosmek
