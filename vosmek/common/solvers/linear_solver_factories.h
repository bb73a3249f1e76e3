#pragma once

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/solvers/linear_matrix_solver.h"
#include "common/solvers/matrix_solver_type.h"

#include <memory>

namespace Vosmek
{

/// The fastest direct back end that is right for the matrix (Solvers::AutomaticDirectSolver):
/// what a field that names no solver is solved by. A value of the parameter table only, never
/// stored in settings or files.
constexpr MatrixSolverType SolverAutomaticDirect = static_cast<MatrixSolverType>(9);

} // namespace Vosmek

namespace Vosmek::Algebra
{

/// The matrix kind of the back end selected in the common parameter table: DirectLinearSolverType
/// when a direct solver is demanded, else LinearSolverType. The caller owns the result.
/// @throws Exceptions::Exception when that back end is not available (the text says why).
template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> create_matrix(bool use_direct_solver = false);

/// The vector kind of the selected back end, as create_matrix() chooses it.
template <typename Scalar>
std::unique_ptr<Vector<Scalar>> create_vector(bool use_direct_solver = false);

} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

/// The linear solver of the selected back end over a matrix and a right-hand side that
/// create_matrix() and create_vector() made under the same setting; the solver borrows them.
/// For SolverExternal it returns what ExternalSolver::create_external_solver creates.
/// @throws Exceptions::Exception when the back end is not available, or when the matrix or
///         the vector is not of the back end's kind.
template <typename Scalar>
std::unique_ptr<LinearMatrixSolver<Scalar>> create_linear_solver(Algebra::Matrix<Scalar>* matrix,
                                                                 Algebra::Vector<Scalar>* rhs,
                                                                 bool use_direct_solver = false);

} // namespace Vosmek::Solvers
