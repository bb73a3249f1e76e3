#pragma once

#include "common/solvers/direct_solver.h"

#include <memory>

namespace Vosmek::Algebra
{
template <typename Scalar> class CSCMatrix;
template <typename Scalar> class SimpleVector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

/// Direct solver over CHOLMOD's Cholesky factorization (double values, int indices) for
/// symmetric positive definite matrices in compressed columns, such as the systems of symmetric
/// elliptic weak forms with eliminated Dirichlet values. The matrix holds both triangles, as
/// the assembly stores it; the ordering reads the pattern of both, the factorization the values
/// of the upper one. A Cholesky factor needs half the work and memory of a general LU
/// factorization and no pivot search.
///
/// The fill-reducing ordering is the minimum degree ordering of the matrix's supervariables
/// (groups of columns with identical patterns, as hp spaces make them); CHOLMOD's analysis reads
/// a skeleton of the pattern that fills in to the same factor (see SupervariableOrdering).
///
/// The factorization runs on the calling thread: supernodal LL' (dense blocks through the BLAS)
/// where the factor is dense enough (supernodal_switch operations or more per entry of the
/// factor), as high orders make it, else simplicial LDL'; the large dense blocks of a supernodal
/// factorization are split into tiles for the engine's threads (common/blas_large_products.h),
/// and a large supernodal factor is solved by subtrees of its supernodes on them
/// (SupernodalTreeSolve), the same numbers on any number of threads. The analysis
/// (fill-reducing ordering and the factor's structure) and the factor are kept between solves,
/// and the reuse schemes skip work as for the other direct solvers:
/// - ReuseNothing: analysis and numeric factorization, then the solve;
/// - ReuseOrdering, ReuseOrderingAndScaling: numeric factorization on the kept analysis;
/// - ReuseFactorization: the solve only.
/// A scheme whose kept data is missing, or was made for another matrix size, falls back to
/// ReuseNothing for that solve.
template <typename Scalar> class CholmodLinearMatrixSolver : public DirectSolver<Scalar>
{
public:
    /// The operations per entry of the factor from which the factorization is supernodal.
    static constexpr double supernodal_switch = 20.0;

    /// Borrows the matrix and the right-hand side.
    CholmodLinearMatrixSolver(Algebra::CSCMatrix<Scalar>* matrix,
                              Algebra::SimpleVector<Scalar>* rhs);
    /// Releases the factor and CHOLMOD's workspace.
    ~CholmodLinearMatrixSolver() override;

    using DirectSolver<Scalar>::solve;
    /// Factorizes as the reuse scheme allows and solves A x = b into the solution.
    /// @throws Exceptions::LinearMatrixSolverException "Linear solver failed because: CHOLMOD
    ///         numeric factorization: matrix not positive definite (column <k>)" when a pivot is
    ///         not positive, "... CHOLMOD numeric factorization: numerically singular matrix
    ///         (reciprocal condition number <r>)" when the estimate is at most n times the machine
    ///         precision, "... AMD ordering failed (status <s>)" when the ordering runs out of
    ///         memory, and "... CHOLMOD <step> failed (status <s>)" for other failures; a failed
    ///         step keeps no factor.
    /// @throws Exceptions::LengthException when the right-hand side does not match the matrix.
    void solve() override;
    int get_matrix_size() override;

    /// Releases the analysis and the factor.
    void free_factorization_data();
    /// Whether the last solve failed because a pivot was not positive: the matrix is not
    /// positive definite, though it may be regular.
    bool not_positive_definite() const { return nonpositive_pivot; }

private:
    /// Orders the matrix by its supervariables and makes the symbolic factor.
    void analyze();
    /// Runs the factorization steps that the reuse scheme asks for.
    void factorize();

    struct Cholmod;
    Algebra::CSCMatrix<Scalar>* m;
    Algebra::SimpleVector<Scalar>* rhs_vector;
    std::unique_ptr<Cholmod> cholmod;
    bool nonpositive_pivot = false;
};

} // namespace Vosmek::Solvers
