#pragma once

#include "common/solvers/analysed_pattern.h"
#include "common/solvers/direct_solver.h"

namespace Vosmek::Algebra
{
template <typename Scalar> class CSCMatrix;
template <typename Scalar> class SimpleVector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

/// Direct solver over UMFPACK (double values) on a compressed-column matrix. UMFPACK is called
/// with 64-bit indices: with int indices it keeps its factors in one block of at most 2 GB and
/// fails as out of memory beyond, wherever memory is free. The symbolic and numeric
/// factorizations are kept between solves, so the reuse schemes can skip work when the same
/// pattern or the same matrix is solved again:
/// - ReuseNothing: symbolic and numeric factorization, then the solve;
/// - ReuseOrdering, ReuseOrderingAndScaling: numeric factorization on the kept symbolic one;
/// - ReuseFactorization: the solve only.
/// A scheme whose kept factorization is missing, or was made on another pattern, falls back to
/// ReuseNothing for that solve.
///
/// A matrix whose pattern is symmetric is ordered on that pattern (UMFPACK's symmetric strategy)
/// also where zeros fill part of its diagonal, as the pressure block of a saddle-point system
/// does: UMFPACK's own choice orders any matrix with a tenth of its diagonal empty by its
/// columns alone, and a saddle-point system of a flow then takes factors several times larger.
template <typename Scalar> class UMFPackLinearMatrixSolver : public DirectSolver<Scalar>
{
public:
    /// Borrows the matrix and the right-hand side; UMFPACK's default controls.
    UMFPackLinearMatrixSolver(Algebra::CSCMatrix<Scalar>* matrix,
                              Algebra::SimpleVector<Scalar>* rhs);
    /// Releases the factorizations, then (in the base) the solution.
    ~UMFPackLinearMatrixSolver() override;

    using DirectSolver<Scalar>::solve;
    /// Factorizes as the reuse scheme allows and solves A x = b into the solution.
    /// @throws Exceptions::LinearMatrixSolverException "Linear solver failed because: <step>:
    ///         <UMFPACK status>" when a step fails (a singular matrix included), and
    ///         "... UMFPACK numeric factorization: numerically singular matrix (reciprocal
    ///         condition number <r>)" when UMFPACK's estimate (smallest over largest pivot) is
    ///         at most n times the machine precision; a failed step leaves no factorization of
    ///         its own behind.
    /// @throws Exceptions::LengthException when the right-hand side does not match the matrix.
    void solve() override;
    int get_matrix_size() override;

    /// Releases the symbolic and the numeric factorization.
    virtual void free_factorization_data();
    /// UMFPACK's print level: 2 prints its statistics after each factorization, 0 nothing.
    void set_print_level(double print_level);
    /// Releases the factorizations (run by the checked allocation when memory runs out).
    void free();

protected:
    /// Sizes of UMFPACK's information and control arrays.
    static constexpr int info_size = 90;
    static constexpr int control_size = 20;

    /// Runs the factorization steps that the reuse scheme asks for.
    void factorize();
    /// The symbolic factorization of the kept pattern by the strategy.
    void analyse(int strategy);

    /// A pattern at least this symmetric, with at least this share of its diagonal entries
    /// there, is ordered symmetrically.
    static constexpr double symmetric_pattern = 0.9;
    static constexpr double filled_diagonal = 0.5;

    Algebra::CSCMatrix<Scalar>* m;
    Algebra::SimpleVector<Scalar>* rhs_vector;
    void* symbolic = nullptr;
    void* numeric = nullptr;
    /// The pattern of the symbolic factorization, in the indices UMFPACK is called with.
    BasicAnalysedPattern<long> symbolic_pattern;
    double info[info_size] = {};
    double control[control_size] = {};
};

} // namespace Vosmek::Solvers
