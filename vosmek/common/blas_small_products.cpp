#include "common/blas_small_products.h"

#include <immintrin.h>

namespace Vosmek::SmallProducts
{

namespace
{

// Tiles of C: eight rows (two registers) by four columns, or four rows by one column.
constexpr int tile_rows = 8;
constexpr int tile_columns = 4;
// The largest triangle the solve takes.
constexpr int largest_triangle = 128;

/// The lanes of the first `rows` of a register of four rows (all four from four rows on).
__attribute__((target("avx2,fma"))) inline __m256i row_mask(int rows)
{
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(rows), _mm256_set_epi64x(3, 2, 1, 0));
}

/// C = A B^T for `rows` <= 8 rows of A and C and `columns` (four or two) rows of B, the columns
/// of C, each entry one chain of fused multiply-adds along k. `whole`: eight rows, no mask;
/// `diagonal`: the tile starts on C's diagonal, whose upper side it leaves.
template <bool whole, bool diagonal = false, int columns = tile_columns>
__attribute__((target("avx2,fma"))) inline void
tile_8x4(int rows, int k, const double* a, long lda, const double* b, long ldb, double* c, long ldc)
{
    const __m256i upper_mask = whole ? _mm256_set1_epi64x(-1) : row_mask(rows);
    const __m256i lower_mask = whole ? upper_mask : row_mask(rows - 4);
    __m256d sums[2][columns];
    for (auto& half : sums)
        for (__m256d& sum : half)
            sum = _mm256_setzero_pd();
    for (int l = 0; l < k; l++) {
        const double* column = a + l * lda;
        const double* row = b + l * ldb;
        const __m256d upper =
            whole ? _mm256_loadu_pd(column) : _mm256_maskload_pd(column, upper_mask);
        const __m256d lower =
            whole ? _mm256_loadu_pd(column + 4) : _mm256_maskload_pd(column + 4, lower_mask);
        for (int t = 0; t < columns; t++) {
            const __m256d factor = _mm256_broadcast_sd(row + t);
            sums[0][t] = _mm256_fmadd_pd(upper, factor, sums[0][t]);
            sums[1][t] = _mm256_fmadd_pd(lower, factor, sums[1][t]);
        }
    }
    for (int t = 0; t < columns; t++) {
        double* column = c + t * ldc;
        if (whole) {
            _mm256_storeu_pd(column, sums[0][t]);
            _mm256_storeu_pd(column + 4, sums[1][t]);
        } else {
            // On the diagonal, column t's first t rows lie above it.
            const __m256i below =
                _mm256_cmpgt_epi64(_mm256_set_epi64x(3, 2, 1, 0), _mm256_set1_epi64x(t - 1));
            _mm256_maskstore_pd(column, diagonal ? _mm256_and_si256(upper_mask, below) : upper_mask,
                                sums[0][t]);
            _mm256_maskstore_pd(column + 4, lower_mask, sums[1][t]);
        }
    }
}

/// C = A b^T for `rows` <= 4 rows of A and C and one row b of B. `split`: four partial sums over
/// the products in blocks of eight, the rest on the first, as the BLAS sums the last column of an
/// odd count; else one chain.
__attribute__((target("avx2,fma"))) inline void tile_4x1(int rows, bool split, int k,
                                                         const double* a, long lda, const double* b,
                                                         long ldb, double* c)
{
    const __m256i mask = row_mask(rows);
    __m256d sums[4];
    for (__m256d& sum : sums)
        sum = _mm256_setzero_pd();
    int l = 0;
    if (split)
        for (; l + 8 <= k; l += 8)
            for (int t = 0; t < 8; t++)
                sums[t % 4] = _mm256_fmadd_pd(_mm256_maskload_pd(a + (l + t) * lda, mask),
                                              _mm256_broadcast_sd(b + (l + t) * ldb), sums[t % 4]);
    for (; l < k; l++)
        sums[0] = _mm256_fmadd_pd(_mm256_maskload_pd(a + l * lda, mask),
                                  _mm256_broadcast_sd(b + l * ldb), sums[0]);
    const __m256d sum =
        split ? _mm256_add_pd(_mm256_add_pd(sums[0], sums[1]), _mm256_add_pd(sums[2], sums[3]))
              : sums[0];
    _mm256_maskstore_pd(c, mask, sum);
}

/// The rows `first` ... m - 1 of `columns` (four or two) columns of C = A B^T.
template <int columns = tile_columns>
__attribute__((target("avx2,fma"))) void column_block(int first, int m, int k, const double* a,
                                                      long lda, const double* b, long ldb,
                                                      double* c, long ldc)
{
    int i = first;
    for (; i + tile_rows <= m; i += tile_rows)
        tile_8x4<true, false, columns>(tile_rows, k, a + i, lda, b, ldb, c + i, ldc);
    if (i < m)
        tile_8x4<false, false, columns>(m - i, k, a + i, lda, b, ldb, c + i, ldc);
}

/// The rows `first` ... m - 1 of one column of C = A b^T.
__attribute__((target("avx2,fma"))) void single_column(int first, int m, bool split, int k,
                                                       const double* a, long lda, const double* b,
                                                       long ldb, double* c)
{
    int i = first;
    for (; i + 4 <= m; i += 4)
        tile_4x1(4, split, k, a + i, lda, b, ldb, c + i);
    // The rows after the last whole block of four: one chain also in the split column.
    if (i < m)
        tile_4x1(m - i, false, k, a + i, lda, b, ldb, c + i);
}

/// Four rows of a column, or the lanes of the mask alone.
__attribute__((target("avx2,fma"))) inline __m256d load_rows(bool whole, __m256i mask,
                                                             const double* column)
{
    return whole ? _mm256_loadu_pd(column) : _mm256_maskload_pd(column, mask);
}

/// `registers` x 4 rows (`rows` <= 4 of them for one register) of B = B L^-T for the columns
/// `first` ... first + width - 1, those before them solved already: each column takes off the
/// products of the solved ones, then the columns are solved one after the other, each multiplied
/// by the inverse of its pivot and taken off the later ones. `blocked`: whole blocks of four
/// rows, summed as the BLAS's kernels sum its blocks of four rows (the products of a block of
/// eight columns taken off fused, the sums of a lone last column in four parts); else as its
/// loops for the rows left over.
template <int width, int registers>
__attribute__((target("avx2,fma"))) inline void
solve_tile(int rows, bool blocked, int first, const double* l, long ldl,
           const double* inverse_pivots, double* b, long ldb)
{
    const __m256i mask = row_mask(rows);
    // The products of the solved columns, each column's in one chain; a lone column's sums of
    // whole rows in four parts.
    __m256d sums[registers][width];
    for (auto& rows_sums : sums)
        for (__m256d& sum : rows_sums)
            sum = _mm256_setzero_pd();
    if (width == 1 && blocked) {
        __m256d parts[registers][4];
        for (auto& rows_parts : parts)
            for (__m256d& part : rows_parts)
                part = _mm256_setzero_pd();
        int k = 0;
        for (; k + 8 <= first; k += 8)
            for (int u = 0; u < 8; u++) {
                const __m256d entry = _mm256_broadcast_sd(l + (k + u) * ldl + first);
                for (int r = 0; r < registers; r++)
                    parts[r][u % 4] = _mm256_fmadd_pd(_mm256_loadu_pd(b + (k + u) * ldb + 4 * r),
                                                      entry, parts[r][u % 4]);
            }
        for (; k < first; k++) {
            const __m256d entry = _mm256_broadcast_sd(l + k * ldl + first);
            for (int r = 0; r < registers; r++)
                parts[r][0] =
                    _mm256_fmadd_pd(_mm256_loadu_pd(b + k * ldb + 4 * r), entry, parts[r][0]);
        }
        for (int r = 0; r < registers; r++)
            sums[r][0] = _mm256_add_pd(_mm256_add_pd(parts[r][0], parts[r][1]),
                                       _mm256_add_pd(parts[r][2], parts[r][3]));
    } else {
        for (int k = 0; k < first; k++) {
            __m256d solved[registers];
            for (int r = 0; r < registers; r++)
                solved[r] = load_rows(blocked, mask, b + k * ldb + 4 * r);
            for (int t = 0; t < width; t++) {
                const __m256d entry = _mm256_broadcast_sd(l + k * ldl + first + t);
                for (int r = 0; r < registers; r++)
                    sums[r][t] = _mm256_fmadd_pd(solved[r], entry, sums[r][t]);
            }
        }
    }
    __m256d column[registers][width];
    for (int t = 0; t < width; t++)
        for (int r = 0; r < registers; r++)
            column[r][t] =
                _mm256_sub_pd(load_rows(blocked, mask, b + (first + t) * ldb + 4 * r), sums[r][t]);
    const bool fused = width == 8 && blocked;
    for (int t = 0; t < width; t++) {
        const int i = first + t;
        const __m256d inverse_pivot = _mm256_broadcast_sd(inverse_pivots + i);
        for (int r = 0; r < registers; r++)
            column[r][t] = _mm256_mul_pd(column[r][t], inverse_pivot);
        for (int u = t + 1; u < width; u++) {
            const __m256d entry = _mm256_broadcast_sd(l + i * ldl + first + u);
            for (int r = 0; r < registers; r++) {
                if (fused) {
                    column[r][u] = _mm256_fnmadd_pd(column[r][t], entry, column[r][u]);
                    continue;
                }
                // The product is rounded before it is taken off: the compiler must not fuse the
                // two.
                __m256d product = _mm256_mul_pd(column[r][t], entry);
                __asm__("" : "+x"(product));
                column[r][u] = _mm256_sub_pd(column[r][u], product);
            }
        }
        for (int r = 0; r < registers; r++)
            if (blocked)
                _mm256_storeu_pd(b + i * ldb + 4 * r, column[r][t]);
            else
                _mm256_maskstore_pd(b + i * ldb, mask, column[r][t]);
    }
}

/// Columns `first` ... first + width - 1 of every row of B = B L^-T: eight rows at a time, then
/// four, then the rows left over.
template <int width>
__attribute__((target("avx2,fma"))) void solve_columns(int m, int first, const double* l, long ldl,
                                                       const double* inverse_pivots, double* b,
                                                       long ldb)
{
    int i = 0;
    for (; i + 8 <= m; i += 8)
        solve_tile<width, 2>(8, true, first, l, ldl, inverse_pivots, b + i, ldb);
    for (; i + 4 <= m; i += 4)
        solve_tile<width, 1>(4, true, first, l, ldl, inverse_pivots, b + i, ldb);
    if (i < m)
        solve_tile<width, 1>(m - i, false, first, l, ldl, inverse_pivots, b + i, ldb);
}

} // namespace

bool available()
{
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported;
}

bool is_small_solve(long m, long n)
{
    // Beyond about 64 rows on a triangle of 24 the BLAS's packed kernels are as fast.
    constexpr long largest_solve = 64L * 24 * 24;
    return n <= largest_triangle && m * n * n <= largest_solve;
}

bool is_small(long m, long n, long k)
{
    constexpr long largest_product = 64L * 64 * 64;
    constexpr long longest_sum = 256;
    return k <= longest_sum && m * n * k <= largest_product;
}

__attribute__((target("avx2,fma"))) void product_transposed(int m, int n, int k, const double* a,
                                                            long lda, const double* b, long ldb,
                                                            double* c, long ldc)
{
    // An odd count leaves its last column to the split sums.
    const int chained = n % 2 == 1 ? n - 1 : n;
    int j = 0;
    for (; j + tile_columns <= chained; j += tile_columns)
        column_block(0, m, k, a, lda, b + j, ldb, c + j * ldc, ldc);
    if (j + 2 <= chained) {
        column_block<2>(0, m, k, a, lda, b + j, ldb, c + j * ldc, ldc);
        j += 2;
    }
    for (; j < n; j++)
        single_column(0, m, j == chained, k, a, lda, b + j, ldb, c + j * ldc);
}

__attribute__((target("avx2,fma"))) void lower_rank_update(int n, int k, const double* a, long lda,
                                                           double* c, long ldc)
{
    int j = 0;
    for (; j + tile_columns <= n; j += tile_columns) {
        // The first eight rows from the diagonal make a tile whose entries above the diagonal
        // are not C's to write; the rows below them are a product.
        const int rows = n - j < tile_rows ? n - j : tile_rows;
        tile_8x4<false, true>(rows, k, a + j, lda, a + j, lda, c + j * ldc + j, ldc);
        column_block(j + tile_rows, n, k, a, lda, a + j, lda, c + j * ldc, ldc);
    }
    for (; j < n; j++)
        single_column(j, n, false, k, a, lda, a + j, lda, c + j * ldc);
}

__attribute__((target("avx2,fma"))) void solve_lower_transposed_right(int m, int n, const double* l,
                                                                      long ldl, double* b, long ldb)
{
    double inverse_pivots[largest_triangle];
    for (int j = 0; j < n; j++)
        inverse_pivots[j] = 1.0 / l[j * ldl + j];
    // Blocks of eight columns, then one each of four, two and one as the count leaves them.
    int first = 0;
    for (; first + 8 <= n; first += 8)
        solve_columns<8>(m, first, l, ldl, inverse_pivots, b, ldb);
    if (n - first >= 4) {
        solve_columns<4>(m, first, l, ldl, inverse_pivots, b, ldb);
        first += 4;
    }
    if (n - first >= 2) {
        solve_columns<2>(m, first, l, ldl, inverse_pivots, b, ldb);
        first += 2;
    }
    if (n - first == 1)
        solve_columns<1>(m, first, l, ldl, inverse_pivots, b, ldb);
}

} // namespace Vosmek::SmallProducts
