#pragma once
// The small matrix products of a supernodal Cholesky factorization, done by the engine's own
// kernels instead of the BLAS's.
//
// CHOLMOD updates each supernode by each of its descendants with a symmetric rank-k update and a
// matrix product, C = L1 L1^T and C = L2 L1^T, of a few dozen rows and columns, and solves for
// the rows below each supernode's diagonal block with a triangular solve, B = B L^-T: thousands
// of calls per factorization of an hp system. The BLAS (OpenBLAS) packs both matrices into buffers
// and checks its threads at every call, which for these sizes takes longer than the products
// themselves. The kernels below keep tiles of C in registers and read A and B in place.
//
// Each entry of C is summed as OpenBLAS's AVX2 (Haswell) kernels sum it: one fused multiply-add
// after the other along k, starting from zero, except the last column of a product with an odd
// number of columns, whose whole blocks of four rows take four partial sums over the products in
// blocks of eight, the products left over on the first, added as (s0 + s1) + (s2 + s3). The
// triangular solve follows the BLAS's blocks of columns (eights, then a four, a two and a one) and
// of rows (fours, then the rows left over), with their different roundings (see solve_tile). Where
// the BLAS runs those kernels (as OPENBLAS_CORETYPE=Haswell makes it on AVX-512 processors too),
// the numbers are its own on a single thread, bit for bit, for the sizes taken here; its other
// kernels give them to round-off.

namespace Vosmek::SmallProducts
{

/// Whether the processor runs the kernels (AVX2 with fused multiply-add); without them the
/// products stay with the BLAS.
bool available();

/// Whether the solve of m rows on a triangle of order n is small enough for the kernels: n at
/// most 128 and m n^2 at most 64 24^2.
bool is_small_solve(long m, long n);

/// Whether a product of these sizes is small enough for the kernels: m n k at most 64^3 and k at
/// most 256, below the sizes at which the BLAS splits the sums or the work.
bool is_small(long m, long n, long k);

/// C = A B^T for the m x k matrix A and the n x k matrix B (column-major, leading dimensions lda,
/// ldb), C m x n with leading dimension ldc; C is not read. Requires available(), m, n, k >= 1.
void product_transposed(int m, int n, int k, const double* a, long lda, const double* b, long ldb,
                        double* c, long ldc);

/// The lower triangle (diagonal included) of C = A A^T for the n x k matrix A; C's strict upper
/// triangle is neither read nor written. Requires available(), n, k >= 1.
void lower_rank_update(int n, int k, const double* a, long lda, double* c, long ldc);

/// B = B L^-T for the m x n matrix B (leading dimension ldb) and the lower triangle of the n x n
/// matrix L (leading dimension ldl, its strict upper triangle not read), as CHOLMOD solves for
/// the rows of a supernode below its diagonal block. Requires available(), m >= 1,
/// 1 <= n <= 128.
void solve_lower_transposed_right(int m, int n, const double* l, long ldl, double* b, long ldb);

} // namespace Vosmek::SmallProducts
