// The BLAS's matrix product and triangular solve, defined under their own names for the
// libraries the engine loads (MUMPS, UMFPACK, CHOLMOD, LAPACK): a product with one column and a
// triangular solve for one column are handed to the matrix-vector kernels, everything else to
// the BLAS's own function.
//
// A direct solver's solve with one right-hand side goes through the fronts of its factors with
// matrix products and triangular solves of one column: hundreds of thousands of them at 10^5
// unknowns. The optimised BLAS (OpenBLAS) packs the whole matrix into a buffer for each such
// product before it multiplies, so the factors are read twice and written once per solve; the
// matrix-vector kernel reads them once. MUMPS' solve with kept factors of a P2 system of 10^5
// unknowns takes about a fifth less time so.
//
// The definitions are exported like the BLAS's own and come first in the process's lookup (the
// engine is loaded at the program's start, the BLAS when it is first called), so the loaded
// libraries' calls reach them. The results are those of the BLAS's kernels, to round-off.
#include "common/system_libraries.h"

namespace
{

using namespace Vosmek;

template <typename Function> Function blas_function(const char* name)
{
    return system_function<Function>(SystemLibraries::blas(), name);
}

bool is(const char* option, char upper_case)
{
    return *option == upper_case || *option == upper_case - 'A' + 'a';
}

} // namespace

extern "C" {

// Fortran's calling convention: every argument by address. Fortran callers pass the lengths of
// the character arguments after the others, C callers do not; the BLAS reads only the first
// character, so the lengths are neither read nor handed on.
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y,
            const int* incy);
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb);
void dtrsv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a,
            const int* lda, double* x, const int* incx);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);

/// C = alpha op(A) op(B) + beta C; with one column of C (n = 1), C = alpha op(A) b + beta C, b
/// being the column of op(B): B's first column, or its first row when B is transposed.
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc)
{
    // An empty sum scales C by beta, which the matrix-vector kernel would skip.
    if (*n == 1 && *m > 0 && *k > 0) {
        static const auto product = blas_function<decltype(&dgemv_)>("dgemv_");
        const int b_step = is(transb, 'N') ? 1 : *ldb;
        const int c_step = 1;
        // A is stored m x k, or k x m when transposed.
        if (is(transa, 'N'))
            product("N", m, k, alpha, a, lda, b, &b_step, beta, c, &c_step);
        else
            product("T", k, m, alpha, a, lda, b, &b_step, beta, c, &c_step);
        return;
    }
    static const auto function = blas_function<decltype(&dgemm_)>("dgemm_");
    function(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

/// B = alpha op(A)^-1 B (side "L") or alpha B op(A)^-1 (side "R"), A triangular; with one column
/// of B on the left side, the triangular solve of that column after its scaling by alpha.
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb)
{
    if (is(side, 'L') && *n == 1 && *m > 0) {
        const int step = 1;
        if (*alpha != 1.0) {
            static const auto scale = blas_function<decltype(&dscal_)>("dscal_");
            if (*alpha == 0.0) {
                // The BLAS sets B to zero without reading it (a NaN in B does not stay).
                for (int i = 0; i < *m; i++)
                    b[i] = 0.0;
                return;
            }
            scale(m, alpha, b, &step);
        }
        static const auto solve = blas_function<decltype(&dtrsv_)>("dtrsv_");
        solve(uplo, transa, diag, m, a, lda, b, &step);
        return;
    }
    static const auto function = blas_function<decltype(&dtrsm_)>("dtrsm_");
    function(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
}
