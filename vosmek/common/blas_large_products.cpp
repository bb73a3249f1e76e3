#include "common/blas_large_products.h"

#include "common/api.h"
#include "common/parallel_team.h"
#include "common/system_libraries.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace Vosmek::LargeProducts
{

namespace
{

/// The rows and columns of a tile. A tile of a rank update of some dozen columns is some
/// millions of operations: a few hundred microseconds, against the tens that waking a thread
/// takes.
constexpr int tile = 128;
/// The fewest multiply-adds that a call splits: some milliseconds of one core.
constexpr long large_work = 1L << 20;

using Gemm = void (*)(const char*, const char*, const int*, const int*, const int*, const double*,
                      const double*, const int*, const double*, const int*, const double*, double*,
                      const int*);
using Syrk = void (*)(const char*, const char*, const int*, const int*, const double*,
                      const double*, const int*, const double*, double*, const int*);
using Trsm = void (*)(const char*, const char*, const char*, const char*, const int*, const int*,
                      const double*, const double*, const int*, double*, const int*);
using Potrf = void (*)(const char*, const int*, double*, const int*, int*, std::size_t);

/// The BLAS's and LAPACK's own functions (not the engine's definitions of their names, which
/// hand large calls to this file).
struct Kernels {
    Gemm gemm = system_function<Gemm>(SystemLibraries::blas(), "dgemm_");
    Syrk syrk = system_function<Syrk>(SystemLibraries::blas(), "dsyrk_");
    Trsm trsm = system_function<Trsm>(SystemLibraries::blas(), "dtrsm_");
    Potrf potrf = system_function<Potrf>(SystemLibraries::lapack(), "dpotrf_");
};

const Kernels& kernels()
{
    static const Kernels functions;
    return functions;
}

int tiles(int size)
{
    return (size + tile - 1) / tile;
}

int tile_size(int size, int index)
{
    return std::min(tile, size - index * tile);
}

/// Calls body(t) once for each t below count, on the engine's threads.
template <typename Body> void run_tiles(int count, const Body& body)
{
    const int threads = VosmekCommonApi.get_integral_param_value(ThreadCount);
    std::atomic<int> next{0};
    run_team(std::min(count, std::max(1, threads)), [&](int) {
        for (int t = next++; t < count; t = next++)
            body(t);
    });
}

/// The tile (row, column) of a lower triangle of tiles, numbered column by column.
struct LowerTile {
    int row, column;
};

std::vector<LowerTile> lower_tiles(int size)
{
    std::vector<LowerTile> list;
    const int count = tiles(size);
    list.reserve(static_cast<std::size_t>(count) * (count + 1) / 2);
    for (int column = 0; column < count; column++)
        for (int row = column; row < count; row++)
            list.push_back({row, column});
    return list;
}

/// C = alpha A A^T + beta C on the lower triangle of the n x n matrix C, the n x k matrix A, by
/// tiles of C: the diagonal ones by rank updates, the others by products.
void rank_update_tiles(int n, int k, double alpha, const double* a, long lda, double beta,
                       double* c, long ldc)
{
    const Kernels& blas = kernels();
    const std::vector<LowerTile> list = lower_tiles(n);
    const int lda_int = static_cast<int>(lda), ldc_int = static_cast<int>(ldc);
    run_tiles(static_cast<int>(list.size()), [&](int t) {
        const int row = list[t].row * tile, column = list[t].column * tile;
        const int rows = tile_size(n, list[t].row), columns = tile_size(n, list[t].column);
        double* target = c + row + column * ldc;
        if (row == column)
            blas.syrk("L", "N", &rows, &k, &alpha, a + row, &lda_int, &beta, target, &ldc_int);
        else
            blas.gemm("N", "T", &rows, &columns, &k, &alpha, a + row, &lda_int, a + column,
                      &lda_int, &beta, target, &ldc_int);
    });
}

/// B = B L^-T for the m x n matrix B by tiles of its rows.
void solve_tiles(int m, int n, const double* l, long ldl, double* b, long ldb)
{
    const Kernels& blas = kernels();
    const double one = 1.0;
    const int ldl_int = static_cast<int>(ldl), ldb_int = static_cast<int>(ldb);
    run_tiles(tiles(m), [&](int t) {
        const int rows = tile_size(m, t);
        blas.trsm("R", "L", "T", "N", &rows, &n, &one, l, &ldl_int, b + t * tile, &ldb_int);
    });
}

} // namespace

bool is_large(long m, long n, long k)
{
    return (m > tile || n > tile) && m * n * k >= large_work;
}

void product_transposed(int m, int n, int k, const double* a, long lda, const double* b, long ldb,
                        double* c, long ldc)
{
    const Kernels& blas = kernels();
    const int row_tiles = tiles(m);
    const double one = 1.0, zero = 0.0;
    const int lda_int = static_cast<int>(lda), ldb_int = static_cast<int>(ldb),
              ldc_int = static_cast<int>(ldc);
    run_tiles(row_tiles * tiles(n), [&](int t) {
        const int row_tile = t % row_tiles, column_tile = t / row_tiles;
        const int rows = tile_size(m, row_tile), columns = tile_size(n, column_tile);
        const int row = row_tile * tile, column = column_tile * tile;
        blas.gemm("N", "T", &rows, &columns, &k, &one, a + row, &lda_int, b + column, &ldb_int,
                  &zero, c + row + column * ldc, &ldc_int);
    });
}

void lower_rank_update(int n, int k, const double* a, long lda, double* c, long ldc)
{
    rank_update_tiles(n, k, 1.0, a, lda, 0.0, c, ldc);
}

void solve_lower_transposed_right(int m, int n, const double* l, long ldl, double* b, long ldb)
{
    solve_tiles(m, n, l, ldl, b, ldb);
}

bool is_large_solve(long m, long n)
{
    return m > tile && m * n * n / 2 >= large_work;
}

bool is_large_cholesky(long n)
{
    return n >= 2 * tile;
}

int cholesky_lower(int n, double* a, long lda)
{
    // Right-looking by blocks of a tile's columns: the diagonal block is factorized on one
    // thread, the rows below it are solved by tiles of rows, and the matrix right of it is
    // updated by tiles of the lower triangle, which line up with the blocks still to come.
    const Kernels& blas = kernels();
    const int lda_int = static_cast<int>(lda);
    for (int first = 0; first < n; first += tile) {
        const int size = std::min(tile, n - first);
        double* diagonal = a + first + first * lda;
        int info = 0;
        blas.potrf("L", &size, diagonal, &lda_int, &info, 1);
        if (info != 0)
            return info > 0 ? first + info : info;
        const int rest = n - first - size;
        if (rest == 0)
            break;
        double* below = diagonal + size;
        solve_tiles(rest, size, diagonal, lda, below, lda);
        rank_update_tiles(rest, size, -1.0, below, lda, 1.0, below + size * lda, lda);
    }
    return 0;
}

} // namespace Vosmek::LargeProducts
