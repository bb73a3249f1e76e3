#include "weakform/gradient_products.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Rows and columns of the tiles whose sums stay in registers while the points go by: each
/// derivative loaded serves a whole column of the tile, each test value a whole row.
constexpr int tile_rows = 4;
constexpr int tile_columns = 4;

/// Sums of one tile: rows r0.. of the test functions against the transposed basis derivatives
/// from column c0 on (stride nu). `Rows` and `Columns` fixed lets the compiler unroll and
/// vectorise; the sizes of a partial tile at the border are the run-time bounds. Inlined, so
/// that each build of gradient_products has its own.
template <int Rows, int Columns>
[[gnu::always_inline]] inline void
tile_sums(int n, const double* wt, const double* udx, const double* udy, int nu, int c0,
          Func<double>* const* v, int r0, int rows, int columns, double (&sums)[Rows][Columns])
{
    for (int r = 0; r < Rows; r++)
        for (int c = 0; c < Columns; c++)
            sums[r][c] = 0.0;
    const double* vdx[Rows];
    const double* vdy[Rows];
    for (int r = 0; r < rows; r++) {
        vdx[r] = v[r0 + r]->dx;
        vdy[r] = v[r0 + r]->dy;
    }
    if (rows == Rows && columns == Columns) {
        for (int k = 0; k < n; k++) {
            const double w = wt[k];
            const double* x = udx + std::size_t(k) * nu + c0;
            const double* y = udy + std::size_t(k) * nu + c0;
            for (int r = 0; r < Rows; r++) {
                const double a = vdx[r][k];
                const double b = vdy[r][k];
                for (int c = 0; c < Columns; c++)
                    sums[r][c] += w * (x[c] * a + y[c] * b);
            }
        }
        return;
    }
    for (int k = 0; k < n; k++) {
        const double w = wt[k];
        const double* x = udx + std::size_t(k) * nu + c0;
        const double* y = udy + std::size_t(k) * nu + c0;
        for (int r = 0; r < rows; r++) {
            const double a = vdx[r][k];
            const double b = vdy[r][k];
            for (int c = 0; c < columns; c++)
                sums[r][c] += w * (x[c] * a + y[c] * b);
        }
    }
}

} // namespace

// The sums are most of the work of a high-order stiffness matrix: on processors with AVX2 a
// second build of this function (chosen once at load time) does four of them per instruction
// instead of two. Not FMA: fused products would round differently from the loop over the points
// of one pair.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void gradient_products(int n, const double* wt, int nu, Func<double>* const* u, int nv,
                       Func<double>* const* v, bool upper, double* block,
                       std::vector<double>& scratch)
{
    // A block that fits one tile (the lowest orders) is summed straight from the functions: the
    // copy below would cost more than the sums.
    if (nu <= tile_columns && nv <= tile_rows) {
        for (int r = 0; r < nv; r++) {
            const double* a = v[r]->dx;
            const double* b = v[r]->dy;
            for (int c = upper ? r : 0; c < nu; c++) {
                const double* x = u[c]->dx;
                const double* y = u[c]->dy;
                double sum = 0.0;
                for (int k = 0; k < n; k++)
                    sum += wt[k] * (x[k] * a[k] + y[k] * b[k]);
                block[std::size_t(r) * nu + c] = sum;
            }
        }
        return;
    }

    // The basis functions' derivatives point by point, the functions side by side.
    const std::size_t size = std::size_t(n) * nu;
    if (scratch.size() < 2 * size)
        scratch.resize(2 * size);
    double* udx = scratch.data();
    double* udy = udx + size;
    for (int c = 0; c < nu; c++)
        for (int k = 0; k < n; k++) {
            udx[std::size_t(k) * nu + c] = u[c]->dx[k];
            udy[std::size_t(k) * nu + c] = u[c]->dy[k];
        }

    // Each entry sums its points in order, as a loop over the points of one pair does.
    double sums[tile_rows][tile_columns];
    for (int r0 = 0; r0 < nv; r0 += tile_rows) {
        const int rows = std::min(tile_rows, nv - r0);
        // Tiles wholly below the diagonal are not needed in the upper triangle.
        const int first_column = upper ? r0 - r0 % tile_columns : 0;
        for (int c0 = first_column; c0 < nu; c0 += tile_columns) {
            const int columns = std::min(tile_columns, nu - c0);
            tile_sums(n, wt, udx, udy, nu, c0, v, r0, rows, columns, sums);
            for (int r = 0; r < rows; r++)
                for (int c = 0; c < columns; c++)
                    block[std::size_t(r0 + r) * nu + c0 + c] = sums[r][c];
        }
    }
}

} // namespace Vosmek::Vosmek2D
