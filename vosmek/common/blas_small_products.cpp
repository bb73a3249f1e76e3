#include "common/blas_small_products.h"

#include <immintrin.h>

namespace Vosmek::SmallProducts
{

namespace
{

// Tiles of C: eight rows (two registers) by four columns, or four rows by one column.
constexpr int tile_rows = 8;
constexpr int tile_columns = 4;

/// The lanes of the first `rows` of a register of four rows (all four from four rows on).
__attribute__((target("avx2,fma"))) inline __m256i row_mask(int rows)
{
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(rows), _mm256_set_epi64x(3, 2, 1, 0));
}

/// C = A B^T for `rows` <= 8 rows of A and C and four rows of B (four columns of C), each entry
/// one chain of fused multiply-adds along k. `whole`: eight rows, no mask.
template <bool whole>
__attribute__((target("avx2,fma"))) inline void
tile_8x4(int rows, int k, const double* a, long lda, const double* b, long ldb, double* c, long ldc)
{
    const __m256i upper_mask = whole ? _mm256_set1_epi64x(-1) : row_mask(rows);
    const __m256i lower_mask = whole ? upper_mask : row_mask(rows - 4);
    __m256d sums[2][tile_columns];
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
        for (int t = 0; t < tile_columns; t++) {
            const __m256d factor = _mm256_broadcast_sd(row + t);
            sums[0][t] = _mm256_fmadd_pd(upper, factor, sums[0][t]);
            sums[1][t] = _mm256_fmadd_pd(lower, factor, sums[1][t]);
        }
    }
    for (int t = 0; t < tile_columns; t++) {
        double* column = c + t * ldc;
        if (whole) {
            _mm256_storeu_pd(column, sums[0][t]);
            _mm256_storeu_pd(column + 4, sums[1][t]);
        } else {
            _mm256_maskstore_pd(column, upper_mask, sums[0][t]);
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

/// The rows `first` ... m - 1 of four columns of C = A B^T.
__attribute__((target("avx2,fma"))) void column_block(int first, int m, int k, const double* a,
                                                      long lda, const double* b, long ldb,
                                                      double* c, long ldc)
{
    int i = first;
    for (; i + tile_rows <= m; i += tile_rows)
        tile_8x4<true>(tile_rows, k, a + i, lda, b, ldb, c + i, ldc);
    if (i < m)
        tile_8x4<false>(m - i, k, a + i, lda, b, ldb, c + i, ldc);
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

} // namespace

bool available()
{
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported;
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
    for (; j < n; j++)
        single_column(0, m, j == chained, k, a, lda, b + j, ldb, c + j * ldc);
}

__attribute__((target("avx2,fma"))) void lower_rank_update(int n, int k, const double* a, long lda,
                                                           double* c, long ldc)
{
    int j = 0;
    for (; j + tile_columns <= n; j += tile_columns) {
        // The first eight rows from the diagonal go to a tile of their own, whose entries above
        // the diagonal are not C's to write; the rows below them are a product.
        double tile[tile_rows * tile_columns];
        const int rows = n - j < tile_rows ? n - j : tile_rows;
        tile_8x4<false>(rows, k, a + j, lda, a + j, lda, tile, tile_rows);
        for (int t = 0; t < tile_columns; t++)
            for (int i = t; i < rows; i++)
                c[(j + t) * ldc + j + i] = tile[t * tile_rows + i];
        column_block(j + tile_rows, n, k, a, lda, a + j, lda, c + j * ldc, ldc);
    }
    for (; j < n; j++)
        single_column(j, n, false, k, a, lda, a + j, lda, c + j * ldc);
}

} // namespace Vosmek::SmallProducts
