// The BLAS's matrix products and triangular solve, defined under their own names for the
// libraries the engine loads (MUMPS, UMFPACK, CHOLMOD, LAPACK): a product with one column and a
// triangular solve for one column are done as matrix-vector products and solves, the small
// products and solves of a supernodal Cholesky factorization by the engine's kernels
// (common/blas_small_products.h), its large ones by tiles on the engine's threads
// (common/blas_large_products.h), everything else by the BLAS's own function.
//
// A direct solver's solve with one right-hand side goes through the fronts of its factors with
// matrix products and triangular solves of one column: hundreds of thousands of them at 10^5
// unknowns, most of them on fronts of a few dozen rows. The optimised BLAS (OpenBLAS) packs the
// whole matrix into a buffer for each such product before it multiplies, so the factors are read
// twice and written once per solve, and each of its matrix-vector calls takes a lock to get a
// buffer. Small fronts are therefore done here, by the loops of the matrix-vector kernels, and
// large ones by the BLAS's matrix-vector functions. MUMPS' solve with kept factors of a P2 system
// takes about a third less time so at 10^4 unknowns, a fifth less at 10^5.
//
// The definitions are exported like the BLAS's own and come first in the process's lookup (the
// engine is loaded at the program's start, the BLAS when it is first called), so the loaded
// libraries' calls reach them. The results are those of the BLAS's kernels, to round-off (the
// small products' bit for bit).
#include "common/blas_one_column_products.h"

#include "common/blas_large_products.h"
#include "common/blas_small_products.h"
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

// Fronts up to these sizes are done by the loops below: the matrix of a product (rows times
// columns) and the order of a triangle.
constexpr long small_product = 64 * 64;
constexpr int small_triangle = 64;

/// y = alpha A x + beta y for the m x k matrix A (column-major, leading dimension lda), or
/// alpha A^T x + beta y for the k x m matrix A when transposed; y is contiguous. beta = 0 does not
/// read y.
void small_matrix_vector_product(bool transposed, int m, int k, double alpha, const double* a,
                                 long lda, const double* x, long x_step, double beta, double* y)
{
    if (transposed) {
        // Each entry is the dot product of a column of A with x.
        for (int i = 0; i < m; i++) {
            const double* column = a + i * lda;
            double sum = 0.0;
            for (int l = 0; l < k; l++)
                sum += column[l] * x[l * x_step];
            y[i] = beta == 0.0 ? alpha * sum : alpha * sum + beta * y[i];
        }
        return;
    }
    // The columns of A, each scaled by its entry of x, add up.
    if (beta == 0.0)
        for (int i = 0; i < m; i++)
            y[i] = 0.0;
    else if (beta != 1.0)
        for (int i = 0; i < m; i++)
            y[i] *= beta;
    for (int l = 0; l < k; l++) {
        const double factor = alpha * x[l * x_step];
        const double* column = a + l * lda;
        for (int i = 0; i < m; i++)
            y[i] += factor * column[i];
    }
}

/// y = alpha A^T x + beta y for the k x m matrix A and a contiguous x, each entry of y summed in
/// four parts, which the processor adds at once instead of one after the other.
void small_transposed_product(int m, int k, double alpha, const double* a, long lda,
                              const double* x, double beta, double* y)
{
    for (int i = 0; i < m; i++) {
        const double* column = a + i * lda;
        double parts[4] = {0.0, 0.0, 0.0, 0.0};
        int l = 0;
        for (; l + 4 <= k; l += 4)
            for (int p = 0; p < 4; p++)
                parts[p] += column[l + p] * x[l + p];
        for (; l < k; l++)
            parts[0] += column[l] * x[l];
        const double sum = (parts[0] + parts[1]) + (parts[2] + parts[3]);
        y[i] = beta == 0.0 ? alpha * sum : alpha * sum + beta * y[i];
    }
}

/// x = op(A)^-1 x for the triangle of the n x n matrix A (column-major, leading dimension lda)
/// that upper names; a unit diagonal is not read.
void small_triangular_solve(bool upper, bool transposed, bool unit, int n, const double* a,
                            long lda, double* x)
{
    const auto entry = [a, lda](int row, int column) { return a[column * lda + row]; };
    if (!transposed) {
        // By columns: each solved entry is taken off the entries still to solve.
        if (upper)
            for (int j = n - 1; j >= 0; j--) {
                if (!unit)
                    x[j] /= entry(j, j);
                const double value = x[j];
                for (int i = 0; i < j; i++)
                    x[i] -= value * entry(i, j);
            }
        else
            for (int j = 0; j < n; j++) {
                if (!unit)
                    x[j] /= entry(j, j);
                const double value = x[j];
                for (int i = j + 1; i < n; i++)
                    x[i] -= value * entry(i, j);
            }
        return;
    }
    // By rows of op(A), the columns of A: each entry less the dot product with the solved ones.
    if (upper)
        for (int j = 0; j < n; j++) {
            double value = x[j];
            for (int i = 0; i < j; i++)
                value -= entry(i, j) * x[i];
            x[j] = unit ? value : value / entry(j, j);
        }
    else
        for (int j = n - 1; j >= 0; j--) {
            double value = x[j];
            for (int i = j + 1; i < n; i++)
                value -= entry(i, j) * x[i];
            x[j] = unit ? value : value / entry(j, j);
        }
}

} // namespace

extern "C" {

/// C = alpha op(A) op(B) + beta C; with one column of C (n = 1), C = alpha op(A) b + beta C, b
/// being the column of op(B): B's first column, or its first row when B is transposed.
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc)
{
    // An empty sum scales C by beta, which the matrix-vector kernel would skip.
    if (*n == 1 && *m > 0 && *k > 0) {
        const bool transposed = !is(transa, 'N');
        const int b_step = is(transb, 'N') ? 1 : *ldb;
        if (long(*m) * *k <= small_product) {
            small_matrix_vector_product(transposed, *m, *k, *alpha, a, *lda, b, b_step, *beta, c);
            return;
        }
        static const auto product = blas_function<decltype(&dgemv_)>("dgemv_");
        const int c_step = 1;
        // A is stored m x k, or k x m when transposed.
        if (transposed)
            product("T", k, m, alpha, a, lda, b, &b_step, beta, c, &c_step);
        else
            product("N", m, k, alpha, a, lda, b, &b_step, beta, c, &c_step);
        return;
    }
    // C = A B^T alone, as a supernodal Cholesky factorization updates a supernode by another.
    if (*alpha == 1.0 && *beta == 0.0 && is(transa, 'N') && !is(transb, 'N') && *m > 0 && *n > 0 &&
        *k > 0 && SmallProducts::is_small(*m, *n, *k) && SmallProducts::available()) {
        SmallProducts::product_transposed(*m, *n, *k, a, *lda, b, *ldb, c, *ldc);
        return;
    }
    if (*alpha == 1.0 && *beta == 0.0 && is(transa, 'N') && !is(transb, 'N') && *m > 0 && *n > 0 &&
        *k > 0 && LargeProducts::is_large(*m, *n, *k)) {
        LargeProducts::product_transposed(*m, *n, *k, a, *lda, b, *ldb, c, *ldc);
        return;
    }
    static const auto function = blas_function<decltype(&dgemm_)>("dgemm_");
    function(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

/// C = alpha op(A) op(A)^T + beta C on the triangle of C that uplo names; the lower triangle of
/// A A^T alone, as a supernodal Cholesky factorization makes it, by the engine's kernels.
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* beta, double* c, const int* ldc)
{
    if (*alpha == 1.0 && *beta == 0.0 && is(uplo, 'L') && is(trans, 'N') && *n > 0 && *k > 0 &&
        SmallProducts::is_small(*n, *n, *k) && SmallProducts::available()) {
        SmallProducts::lower_rank_update(*n, *k, a, *lda, c, *ldc);
        return;
    }
    if (*alpha == 1.0 && *beta == 0.0 && is(uplo, 'L') && is(trans, 'N') && *n > 0 && *k > 0 &&
        LargeProducts::is_large(*n, *n, *k)) {
        LargeProducts::lower_rank_update(*n, *k, a, *lda, c, *ldc);
        return;
    }
    static const auto function = blas_function<decltype(&dsyrk_)>("dsyrk_");
    function(uplo, trans, n, k, alpha, a, lda, beta, c, ldc);
}

/// B = alpha op(A)^-1 B (side "L") or alpha B op(A)^-1 (side "R"), A triangular; with one column
/// of B on the left side, the triangular solve of that column after its scaling by alpha.
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb)
{
    if (is(side, 'L') && *n == 1 && *m > 0) {
        const int step = 1;
        if (*alpha == 0.0) {
            // The BLAS sets B to zero without reading it (a NaN in B does not stay).
            for (int i = 0; i < *m; i++)
                b[i] = 0.0;
            return;
        }
        if (*alpha != 1.0)
            for (int i = 0; i < *m; i++)
                b[i] *= *alpha;
        if (*m <= small_triangle) {
            small_triangular_solve(is(uplo, 'U'), !is(transa, 'N'), is(diag, 'U'), *m, a, *lda, b);
            return;
        }
        static const auto solve = blas_function<decltype(&dtrsv_)>("dtrsv_");
        solve(uplo, transa, diag, m, a, lda, b, &step);
        return;
    }
    // B = B L^-T alone, as a supernodal Cholesky factorization solves below a diagonal block.
    if (*alpha == 1.0 && is(side, 'R') && is(uplo, 'L') && !is(transa, 'N') && is(diag, 'N') &&
        *m > 0 && *n > 0 && SmallProducts::is_small_solve(*m, *n) && SmallProducts::available()) {
        SmallProducts::solve_lower_transposed_right(*m, *n, a, *lda, b, *ldb);
        return;
    }
    if (*alpha == 1.0 && is(side, 'R') && is(uplo, 'L') && !is(transa, 'N') && is(diag, 'N') &&
        *m > 0 && *n > 0 && LargeProducts::is_large_solve(*m, *n)) {
        LargeProducts::solve_lower_transposed_right(*m, *n, a, *lda, b, *ldb);
        return;
    }
    static const auto function = blas_function<decltype(&dtrsm_)>("dtrsm_");
    function(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
}

namespace Vosmek::VectorProducts
{

void matrix_vector_product(const char* trans, const int* m, const int* n, const double* alpha,
                           const double* a, const int* lda, const double* x, const int* incx,
                           const double* beta, double* y, const int* incy)
{
    if (*m > 0 && *n > 0 && *alpha != 0.0 && *incy == 1 && *incx > 0 &&
        long(*m) * *n <= small_product) {
        if (is(trans, 'N'))
            small_matrix_vector_product(false, *m, *n, *alpha, a, *lda, x, *incx, *beta, y);
        else if (*incx == 1)
            small_transposed_product(*n, *m, *alpha, a, *lda, x, *beta, y);
        else
            small_matrix_vector_product(true, *n, *m, *alpha, a, *lda, x, *incx, *beta, y);
        return;
    }
    static const auto function = blas_function<decltype(&::dgemv_)>("dgemv_");
    function(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
}

void triangular_solve(const char* uplo, const char* trans, const char* diag, const int* n,
                      const double* a, const int* lda, double* x, const int* incx)
{
    if (*n > 0 && *incx == 1 && *n <= small_triangle) {
        small_triangular_solve(is(uplo, 'U'), !is(trans, 'N'), is(diag, 'U'), *n, a, *lda, x);
        return;
    }
    static const auto function = blas_function<decltype(&::dtrsv_)>("dtrsv_");
    function(uplo, trans, diag, n, a, lda, x, incx);
}

} // namespace Vosmek::VectorProducts
