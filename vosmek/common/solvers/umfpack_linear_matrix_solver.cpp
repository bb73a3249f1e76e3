#include "common/solvers/umfpack_linear_matrix_solver.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/solvers/blas_threads.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <umfpack.h>

namespace Vosmek::Solvers
{

namespace
{

/// The failure text of a UMFPACK status in one step ("UMFPACK numeric factorization" ...).
std::string status_text(const char* step, int status)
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
        std::snprintf(text, text_size, "%s: unknown error (%d)", step, status);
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
    umfpack_di_defaults(control);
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
        umfpack_di_free_symbolic(&symbolic);
    if (numeric != nullptr)
        umfpack_di_free_numeric(&numeric);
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
            umfpack_di_free_symbolic(&symbolic);
        symbolic = nullptr;
        std::fill(info, info + info_size, 0.0);
        const int status = umfpack_di_symbolic(n, n, m->get_Ap(), m->get_Ai(), m->get_Ax(),
                                               &symbolic, control, info);
        if (status != UMFPACK_OK) {
            if (symbolic != nullptr)
                umfpack_di_free_symbolic(&symbolic);
            symbolic = nullptr;
            throw Exceptions::LinearMatrixSolverException(
                "%s", status_text("UMFPACK symbolic factorization", status).c_str());
        }
        symbolic_pattern.keep(m->get_Ap(), std::size_t(n) + 1, m->get_Ai(), m->get_nnz());
    }
    if (scheme >= ReuseFactorization)
        return;

    if (numeric != nullptr)
        umfpack_di_free_numeric(&numeric);
    numeric = nullptr;
    std::fill(info, info + info_size, 0.0);
    const int status = umfpack_di_numeric(m->get_Ap(), m->get_Ai(), m->get_Ax(), symbolic, &numeric,
                                          control, info);
    if (status != UMFPACK_OK) {
        if (numeric != nullptr)
            umfpack_di_free_numeric(&numeric);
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
        umfpack_di_free_numeric(&numeric);
        numeric = nullptr;
        throw Exceptions::LinearMatrixSolverException(
            "UMFPACK numeric factorization: numerically singular matrix (reciprocal condition "
            "number %g)",
            rcond);
    }
    umfpack_di_report_info(control, info);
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

    const int status = umfpack_di_solve(UMFPACK_A, m->get_Ap(), m->get_Ai(), m->get_Ax(), this->sln,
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
