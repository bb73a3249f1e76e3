#include "common/solvers/umfpack_linear_matrix_solver.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/solvers/blas_threads.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <umfpack.h>

namespace Vosmek::Solvers
{

namespace
{

/// The failure text of a UMFPACK status in one step ("UMFPACK numeric factorization" ...).
std::string status_text(const char* step, long status)
{
    // The messages fit in a buffer of this size; longer ones are cut.
    constexpr int text_size = 100;
    char text[text_size];
    switch (status) {
    case UMFPACK_WARNING_singular_matrix:
        std::snprintf(text, text_size, "%s: UMFPACK_WARNING_singular_matrix!", step);
        break;
    case UMFPACK_ERROR_out_of_memory:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_out_of_memory!", step);
        break;
    case UMFPACK_ERROR_invalid_Numeric_object:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_invalid_Numeric_object", step);
        break;
    case UMFPACK_ERROR_invalid_Symbolic_object:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_invalid_Symbolic_object", step);
        break;
    case UMFPACK_ERROR_argument_missing:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_argument_missing", step);
        break;
    case UMFPACK_ERROR_n_nonpositive:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_n_nonpositive", step);
        break;
    case UMFPACK_ERROR_invalid_matrix:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_invalid_matrix", step);
        break;
    case UMFPACK_ERROR_different_pattern:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_different_pattern", step);
        break;
    case UMFPACK_ERROR_invalid_system:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_invalid_system", step);
        break;
    case UMFPACK_ERROR_internal_error:
        std::snprintf(text, text_size, "%s: UMFPACK_ERROR_internal_error", step);
        break;
    default:
        std::snprintf(text, text_size, "%s: unknown error (%ld)", step, status);
        break;
    }
    return text;
}

} // namespace

template <typename Scalar>
UMFPackLinearMatrixSolver<Scalar>::UMFPackLinearMatrixSolver(Algebra::CSCMatrix<Scalar>* matrix,
                                                             Algebra::SimpleVector<Scalar>* rhs)
    : DirectSolver<Scalar>(matrix, rhs), m(matrix), rhs_vector(rhs)
{
    static_assert(info_size == UMFPACK_INFO && control_size == UMFPACK_CONTROL,
                  "UMFPACK's array sizes");
    static_assert(std::is_same_v<SuiteSparse_long, long>, "UMFPACK's 64-bit index type");
    umfpack_dl_defaults(control);
}

template <typename Scalar> UMFPackLinearMatrixSolver<Scalar>::~UMFPackLinearMatrixSolver()
{
    free_factorization_data();
}

template <typename Scalar> int UMFPackLinearMatrixSolver<Scalar>::get_matrix_size()
{
    return static_cast<int>(m->get_size());
}

template <typename Scalar> void UMFPackLinearMatrixSolver<Scalar>::free_factorization_data()
{
    if (symbolic != nullptr)
        umfpack_dl_free_symbolic(&symbolic);
    if (numeric != nullptr)
        umfpack_dl_free_numeric(&numeric);
    symbolic = nullptr;
    numeric = nullptr;
    symbolic_pattern.forget();
}

template <typename Scalar> void UMFPackLinearMatrixSolver<Scalar>::free()
{
    free_factorization_data();
}

template <typename Scalar>
void UMFPackLinearMatrixSolver<Scalar>::set_print_level(double print_level)
{
    control[UMFPACK_PRL] = print_level;
}

template <typename Scalar> void UMFPackLinearMatrixSolver<Scalar>::analyse(int strategy)
{
    const long n = static_cast<long>(m->get_size());
    std::fill(info, info + info_size, 0.0);
    control[UMFPACK_STRATEGY] = strategy;
    const bool given = m->get_Ap() != nullptr && m->get_Ai() != nullptr;
    const long status = umfpack_dl_symbolic(n, n, given ? symbolic_pattern.first() : nullptr,
                                            given ? symbolic_pattern.second() : nullptr,
                                            m->get_Ax(), &symbolic, control, info);
    if (status != UMFPACK_OK) {
        if (symbolic != nullptr)
            umfpack_dl_free_symbolic(&symbolic);
        symbolic = nullptr;
        symbolic_pattern.forget();
        throw Exceptions::LinearMatrixSolverException(
            "%s", status_text("UMFPACK symbolic factorization", status).c_str());
    }
}

template <typename Scalar> void UMFPackLinearMatrixSolver<Scalar>::factorize()
{
    // What the scheme keeps must exist; otherwise this solve starts from scratch (the scheme
    // itself stays for later solves).
    ReuseScheme scheme = this->reuse_scheme;
    const int n = static_cast<int>(m->get_size());
    const bool pattern_fits =
        symbolic_pattern.matches(m->get_Ap(), std::size_t(n) + 1, m->get_Ai(), m->get_nnz());
    if ((scheme == ReuseOrdering || scheme == ReuseOrderingAndScaling) &&
        (symbolic == nullptr || !pattern_fits))
        scheme = ReuseNothing;
    if (scheme >= ReuseFactorization && (numeric == nullptr || !pattern_fits))
        scheme = ReuseNothing;

    if (scheme == ReuseNothing) {
        if (symbolic != nullptr)
            umfpack_dl_free_symbolic(&symbolic);
        symbolic = nullptr;
        // A matrix never allocated has no arrays; UMFPACK names what is missing.
        if (m->get_Ap() != nullptr && m->get_Ai() != nullptr)
            symbolic_pattern.keep(m->get_Ap(), std::size_t(n) + 1, m->get_Ai(), m->get_nnz());
        else
            symbolic_pattern.forget();
        analyse(UMFPACK_STRATEGY_AUTO);
        // UMFPACK's own choice takes its symmetric strategy only when nine in ten of the
        // diagonal entries are there, so a saddle-point system (a flow's velocity and pressure,
        // whose pressure block is zero) is ordered by its columns alone, with factors several
        // times those of the symmetric ordering of its pattern. The zero block's pivots come
        // from off the diagonal as the numeric factorization finds them.
        if (info[UMFPACK_STRATEGY_USED] == UMFPACK_STRATEGY_UNSYMMETRIC &&
            info[UMFPACK_PATTERN_SYMMETRY] >= symmetric_pattern &&
            info[UMFPACK_NZDIAG] >= filled_diagonal * info[UMFPACK_N2]) {
            umfpack_dl_free_symbolic(&symbolic);
            symbolic = nullptr;
            analyse(UMFPACK_STRATEGY_SYMMETRIC);
        }
    }
    if (scheme >= ReuseFactorization)
        return;

    if (numeric != nullptr)
        umfpack_dl_free_numeric(&numeric);
    numeric = nullptr;
    std::fill(info, info + info_size, 0.0);
    const long status = umfpack_dl_numeric(symbolic_pattern.first(), symbolic_pattern.second(),
                                           m->get_Ax(), symbolic, &numeric, control, info);
    if (status != UMFPACK_OK) {
        if (numeric != nullptr)
            umfpack_dl_free_numeric(&numeric);
        numeric = nullptr;
        throw Exceptions::LinearMatrixSolverException(
            "%s", status_text("UMFPACK numeric factorization", status).c_str());
    }
    // A zero pivot that round-off made tiny instead of zero leaves no warning, and a solution of
    // such factors carries no correct digit. The factors of an n x n matrix are exact for a
    // matrix within n * epsilon of it (relative to the pivots' size), so a ratio of the smallest
    // to the largest pivot (UMFPACK's reciprocal condition number estimate) below that cannot be
    // told from zero. A NaN says that the matrix holds no numbers.
    const double rcond = info[UMFPACK_RCOND];
    if (!(rcond > n * std::numeric_limits<double>::epsilon())) {
        umfpack_dl_free_numeric(&numeric);
        numeric = nullptr;
        throw Exceptions::LinearMatrixSolverException(
            "UMFPACK numeric factorization: numerically singular matrix (reciprocal condition "
            "number %g)",
            rcond);
    }
    umfpack_dl_report_info(control, info);
}

template <typename Scalar> void UMFPackLinearMatrixSolver<Scalar>::solve()
{
    if (rhs_vector->get_size() != m->get_size())
        throw Exceptions::LengthException(2, rhs_vector->get_size(), m->get_size());
    this->tick();
    const SingleThreadedBlas single_threaded_blas;
    factorize();

    delete[] this->sln;
    this->sln = nullptr;
    this->sln = calloc_with_check<Scalar>(m->get_size(), this);

    const long status = umfpack_dl_solve(UMFPACK_A, symbolic_pattern.first(),
                                         symbolic_pattern.second(), m->get_Ax(), this->sln,
                                         rhs_vector->get_c_array(), numeric, nullptr, nullptr);
    if (status != UMFPACK_OK) {
        free_factorization_data();
        // A failed solve leaves no solution rather than Inf and NaN.
        delete[] this->sln;
        this->sln = nullptr;
        throw Exceptions::LinearMatrixSolverException(
            "%s", status_text("UMFPACK solution", status).c_str());
    }
    this->tick();
}

template class UMFPackLinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
