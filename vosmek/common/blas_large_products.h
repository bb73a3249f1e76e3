#pragma once
// The large products, rank updates, triangular solves and Cholesky factorizations of a
// supernodal Cholesky factorization, split into tiles that the engine's threads take.
//
// CHOLMOD factorizes the large supernodes at the top of the elimination tree (the separators of a
// mesh, some thousands of columns for a million unknowns) by a few BLAS calls each, which hold
// most of its operations. The BLAS runs on the calling thread (the program sets it so: its own
// threads spin on the cores the assembly and other programs need), so those calls used one core.
// Here each such call is cut into tiles of fixed size, each a call of the BLAS on one thread,
// and the engine's threads take the tiles in turn. The tiles depend on the sizes alone, never on
// the number of threads, so a factorization gives the same numbers, bit for bit, on any number
// of threads; they are those of one BLAS call to round-off.

namespace Vosmek::LargeProducts
{

/// Whether a product of an m x k by a k x n matrix is large enough to be split into tiles.
bool is_large(long m, long n, long k);

/// C = A B^T for the m x k matrix A and the n x k matrix B (column-major, leading dimensions lda,
/// ldb), C m x n with leading dimension ldc; C is not read. m, n, k >= 1.
void product_transposed(int m, int n, int k, const double* a, long lda, const double* b, long ldb,
                        double* c, long ldc);

/// The lower triangle (diagonal included) of C = A A^T for the n x k matrix A; C's strict upper
/// triangle is neither read nor written. n, k >= 1.
void lower_rank_update(int n, int k, const double* a, long lda, double* c, long ldc);

/// Whether the solve of m rows on a triangle of order n is large enough to be split into tiles.
bool is_large_solve(long m, long n);

/// B = B L^-T for the m x n matrix B (leading dimension ldb) and the lower triangle of the n x n
/// matrix L (its strict upper triangle not read). m, n >= 1.
void solve_lower_transposed_right(int m, int n, const double* l, long ldl, double* b, long ldb);

/// Whether the Cholesky factorization of an n x n matrix is large enough to be split into tiles.
bool is_large_cholesky(long n);

/// The Cholesky factor L of A = L L^T in the lower triangle of the n x n matrix A (leading
/// dimension lda), by blocks of columns, as LAPACK's dpotrf with uplo "L"; the strict upper
/// triangle is neither read nor written. Returns 0, or the (1-based) order of the first leading
/// minor that is not positive definite, as LAPACK's info. n >= 1.
int cholesky_lower(int n, double* a, long lda);

} // namespace Vosmek::LargeProducts
