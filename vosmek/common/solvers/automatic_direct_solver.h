#pragma once

#include "common/solvers/direct_solver.h"

#include <memory>

namespace Vosmek::Algebra
{
template <typename Scalar> class CSCMatrix;
template <typename Scalar> class MumpsMatrix;
template <typename Scalar> class SimpleVector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

template <typename Scalar> class CholmodLinearMatrixSolver;
template <typename Scalar> class MumpsSolver;
template <typename Scalar> class UMFPackLinearMatrixSolver;

/// The direct solver of a field that names none: the back end that solves its matrix fastest.
/// - A symmetric matrix (values equal to round-off) is factorized by CHOLMOD's Cholesky
///   factorization, half the work of an LU factorization and no pivot search; one that proves
///   not positive definite is solved by LU from then on.
/// - Other matrices go to UMFPACK's LU up to lu_size_limit unknowns and to MUMPS above, where its
///   multifrontal factorization overtakes UMFPACK's (on the 5-point Laplacian UMFPACK takes half
///   MUMPS' time at 1e4 and 1e5 unknowns and three times as long at 1e6).
/// The choice is made again whenever the values may have changed (every reuse scheme short of
/// ReuseFactorization), and the reuse scheme goes on to the back end chosen, which keeps its
/// analysis and factors as its own reuse rules say. A back end's failure is this solver's.
template <typename Scalar> class AutomaticDirectSolver : public DirectSolver<Scalar>
{
public:
    /// The largest number of unknowns of an unsymmetric matrix that UMFPACK factorizes.
    static constexpr unsigned int lu_size_limit = 250000;

    enum class BackEnd { None, Cholesky, Umfpack, Mumps };

    /// Borrows the matrix and the right-hand side.
    AutomaticDirectSolver(Algebra::CSCMatrix<Scalar>* matrix, Algebra::SimpleVector<Scalar>* rhs);
    ~AutomaticDirectSolver() override;

    using DirectSolver<Scalar>::solve;
    /// Chooses the back end, solves by it and takes its solution.
    /// @throws Exceptions::LinearMatrixSolverException with the back end's reason when it fails.
    /// @throws Exceptions::LengthException when the right-hand side does not match the matrix.
    void solve() override;
    int get_matrix_size() override;

    /// The back end of the last solve (None before the first).
    BackEnd back_end() const { return used; }

    /// Whether the matrix equals its transpose: every stored entry's mirror is stored (or the
    /// entry is 0) and differs from it by at most a few units of round-off of the larger of the
    /// two and the geometric mean of their diagonal entries.
    static bool is_symmetric(const Algebra::CSCMatrix<Scalar>& matrix);

private:
    BackEnd choose() const;
    LinearMatrixSolver<Scalar>& back_end_solver(BackEnd kind);

    Algebra::CSCMatrix<Scalar>* m;
    Algebra::SimpleVector<Scalar>* rhs_vector;
    BackEnd used = BackEnd::None;
    /// Set when a Cholesky factorization found a pivot that is not positive.
    bool indefinite = false;
    std::unique_ptr<CholmodLinearMatrixSolver<Scalar>> cholesky;
    std::unique_ptr<UMFPackLinearMatrixSolver<Scalar>> lu;
    /// MUMPS reads its own copy of the matrix, made before each factorization.
    std::unique_ptr<Algebra::MumpsMatrix<Scalar>> mumps_matrix;
    std::unique_ptr<MumpsSolver<Scalar>> mumps;
};

} // namespace Vosmek::Solvers
