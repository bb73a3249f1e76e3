#include "weakform/gradient_products.h"

#include "shapeset/tensor_factors.h"

#include <algorithm>
#include <cblas.h>
#include <cmath>
#include <cstring>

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

/// Points whose terms the fixed-size blocks below form side by side, in one vector for a pair.
constexpr int point_chunk = 4;

/// point_chunk values side by side; one AVX register, two SSE2 registers.
using Chunk = double __attribute__((vector_size(point_chunk * sizeof(double))));

/// The terms w (x a + y b) of one pair at the point_chunk points from k on; the ones after the
/// first Skip are added to sum in the order of the points.
template <int Skip>
[[gnu::always_inline]] inline void add_terms(const double* wt, const double* x, const double* y,
                                             const double* a, const double* b, int k, double& sum)
{
    Chunk w, xk, yk, ak, bk;
    std::memcpy(&w, wt + k, sizeof(Chunk));
    std::memcpy(&xk, x + k, sizeof(Chunk));
    std::memcpy(&yk, y + k, sizeof(Chunk));
    std::memcpy(&ak, a + k, sizeof(Chunk));
    std::memcpy(&bk, b + k, sizeof(Chunk));
    const Chunk terms = w * (xk * ak + yk * bk);
    for (int j = Skip; j < point_chunk; j++)
        sum += terms[j];
}

/// The terms of every pair of an Nu x Nv block (the upper triangle with Upper) at the
/// point_chunk points from k on, the first Skip of them left out of the sums.
template <int Nu, int Nv, bool Upper, int Skip = 0>
[[gnu::always_inline]] inline void
add_pair_terms(const double* wt, const double* const (&x)[Nu], const double* const (&y)[Nu],
               const double* const (&a)[Nv], const double* const (&b)[Nv], int k,
               double (&sums)[Nv][Nu])
{
#pragma GCC unroll 4
    for (int r = 0; r < Nv; r++)
#pragma GCC unroll 4
        for (int c = Upper ? r : 0; c < Nu; c++)
            add_terms<Skip>(wt, x[c], y[c], a[r], b[r], k, sums[r][c]);
}

/// A block of a size known here (the lowest orders): the derivatives' addresses are read once,
/// the sums stay in registers and the terms of point_chunk points are formed side by side; the
/// last chunk ends at the last point and leaves out the points summed already. Fewer points than
/// a chunk (the one-point rule of linear triangles) are summed one by one, every pair unrolled.
/// Each entry still sums its points in order, so it is bit for bit the loop over the points of
/// its pair. With Same, the test functions are the basis functions (a form of one space with
/// itself) and each derivative is read once.
template <int Nu, int Nv, bool Upper, bool Same>
[[gnu::always_inline]] inline void fixed_gradient_products(int n, const double* wt,
                                                           Func<double>* const* u,
                                                           Func<double>* const* v, double* block)
{
    static_assert(!Same || Nu == Nv, "the same functions on both sides make a square block");
    const double* x[Nu];
    const double* y[Nu];
    const double* a[Nv];
    const double* b[Nv];
    for (int c = 0; c < Nu; c++) {
        x[c] = u[c]->dx;
        y[c] = u[c]->dy;
    }
    for (int r = 0; r < Nv; r++) {
        a[r] = Same ? x[r] : v[r]->dx;
        b[r] = Same ? y[r] : v[r]->dy;
    }
    double sums[Nv][Nu] = {};
    if (n < point_chunk) {
        for (int k = 0; k < n; k++) {
            const double w = wt[k];
#pragma GCC unroll 4
            for (int r = 0; r < Nv; r++)
#pragma GCC unroll 4
                for (int c = Upper ? r : 0; c < Nu; c++)
                    sums[r][c] += w * (x[c][k] * a[r][k] + y[c][k] * b[r][k]);
        }
        for (int r = 0; r < Nv; r++)
            for (int c = Upper ? r : 0; c < Nu; c++)
                block[std::size_t(r) * Nu + c] = sums[r][c];
        return;
    }
    int k = 0;
    for (; k + point_chunk <= n; k += point_chunk)
        add_pair_terms<Nu, Nv, Upper>(wt, x, y, a, b, k, sums);
    switch (n - k) {
    case 1:
        add_pair_terms<Nu, Nv, Upper, 3>(wt, x, y, a, b, n - point_chunk, sums);
        break;
    case 2:
        add_pair_terms<Nu, Nv, Upper, 2>(wt, x, y, a, b, n - point_chunk, sums);
        break;
    case 3:
        add_pair_terms<Nu, Nv, Upper, 1>(wt, x, y, a, b, n - point_chunk, sums);
        break;
    default:
        break;
    }
    for (int r = 0; r < Nv; r++)
        for (int c = Upper ? r : 0; c < Nu; c++)
            block[std::size_t(r) * Nu + c] = sums[r][c];
}

/// fixed_gradient_products for an N x N block, chosen by whether only the upper triangle is
/// needed and whether both sides hold the same functions.
template <int N>
[[gnu::always_inline]] inline void
square_gradient_products(int n, const double* wt, Func<double>* const* u, Func<double>* const* v,
                         bool upper, double* block)
{
    if (u == v) {
        if (upper)
            fixed_gradient_products<N, N, true, true>(n, wt, u, v, block);
        else
            fixed_gradient_products<N, N, false, true>(n, wt, u, v, block);
    } else if (upper) {
        fixed_gradient_products<N, N, true, false>(n, wt, u, v, block);
    } else {
        fixed_gradient_products<N, N, false, false>(n, wt, u, v, block);
    }
}

/// Blocks with at least this many pairs times points go to the BLAS matrix product, which runs
/// at several times the speed of the tiles below once the block is large (high orders); below
/// it the packing and the call cost about what they save.
constexpr long blas_threshold = 4096;

/// The block as one matrix product: row r of the left factor holds the weighted derivatives of
/// test function r (all dx, then all dy), row c of the right factor those of basis function c,
/// unweighted. The sums run over the 2 n terms in the BLAS's order: equal to the pairwise loop
/// up to round-off.
void blas_gradient_products(int n, const double* wt, int nu, Func<double>* const* u, int nv,
                            Func<double>* const* v, double* block, std::vector<double>& scratch)
{
    const std::size_t width = 2 * std::size_t(n);
    const std::size_t size = width * (std::size_t(nu) + nv);
    if (scratch.size() < size)
        scratch.resize(size);
    double* left = scratch.data();
    double* right = left + width * nv;
    for (int r = 0; r < nv; r++) {
        double* row = left + width * r;
        const double* dx = v[r]->dx;
        const double* dy = v[r]->dy;
        for (int k = 0; k < n; k++) {
            row[k] = wt[k] * dx[k];
            row[n + k] = wt[k] * dy[k];
        }
    }
    for (int c = 0; c < nu; c++) {
        double* row = right + width * c;
        std::memcpy(row, u[c]->dx, sizeof(double) * n);
        std::memcpy(row + n, u[c]->dy, sizeof(double) * n);
    }
    cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasTrans, nv, nu, static_cast<int>(width), 1.0, left,
                static_cast<int>(width), right, static_cast<int>(width), 0.0, block, nu);
}

/// The upper triangle of the block of one set of functions with itself, as a symmetric rank-2n
/// update: row r of the factor holds the derivatives of function r times the square roots of the
/// weights, and the BLAS forms half the products of the general matrix product. Equal to the
/// pairwise loop up to round-off.
/// @return false, having done nothing, when a weight is negative (its square root is not real)
bool blas_symmetric_gradient_products(int n, const double* wt, int nu, Func<double>* const* u,
                                      double* block, std::vector<double>& scratch)
{
    for (int k = 0; k < n; k++)
        if (!(wt[k] >= 0.0))
            return false;
    const std::size_t width = 2 * std::size_t(n);
    const std::size_t size = width * (std::size_t(nu) + 1);
    if (scratch.size() < size)
        scratch.resize(size);
    double* roots = scratch.data();
    double* factor = roots + width;
    for (int k = 0; k < n; k++)
        roots[k] = std::sqrt(wt[k]);
    for (int c = 0; c < nu; c++) {
        double* row = factor + width * c;
        const double* dx = u[c]->dx;
        const double* dy = u[c]->dy;
        for (int k = 0; k < n; k++) {
            row[k] = roots[k] * dx[k];
            row[n + k] = roots[k] * dy[k];
        }
    }
    cblas_dsyrk(CblasRowMajor, CblasUpper, CblasNoTrans, nu, static_cast<int>(width), 1.0, factor,
                static_cast<int>(width), 0.0, block, nu);
    return true;
}

/// The integral over [-1, 1] of the product of two Lobatto combinations under `table` (the
/// functions' or their derivatives' products).
double combination_integral(const double (&table)[lobatto_max_index + 1][lobatto_max_index + 1],
                            int na, const int* ia, const double* ca, int nb, const int* ib,
                            const double* cb)
{
    double sum = 0.0;
    for (int s = 0; s < na; s++) {
        double row = 0.0;
        for (int t = 0; t < nb; t++)
            row += cb[t] * table[ia[s]][ib[t]];
        sum += ca[s] * row;
    }
    return sum;
}

/// The entry of a pair of combinations (constrained edge functions).
double combined_gradient_product(double weight_x, double weight_y, const TensorFactors& basis,
                                 const TensorFactors& test)
{
    const LobattoProducts& products = lobatto_products();
    auto along_x = [&](const auto& table) {
        return combination_integral(table, basis.x_count, basis.x_index, basis.x_coef, test.x_count,
                                    test.x_index, test.x_coef);
    };
    auto along_y = [&](const auto& table) {
        return combination_integral(table, basis.y_count, basis.y_index, basis.y_coef, test.y_count,
                                    test.y_index, test.y_coef);
    };
    return weight_x * along_x(products.derivatives) * along_y(products.values) +
           weight_y * along_x(products.values) * along_y(products.derivatives);
}

/// The integrals of a combination's factors against every Lobatto function: of the derivatives
/// and of the values, in x and in y; a view of combination_rows_size values.
struct CombinationRows {
    explicit CombinationRows(double* storage)
        : x_derivatives(storage), x_values(storage + lobatto_max_index + 1),
          y_derivatives(storage + 2 * (lobatto_max_index + 1)),
          y_values(storage + 3 * (lobatto_max_index + 1))
    {
    }
    double* x_derivatives;
    double* x_values;
    double* y_derivatives;
    double* y_values;
};

constexpr std::size_t combination_rows_size = 4 * (lobatto_max_index + 1);

void combination_rows(const TensorFactors& f, const CombinationRows& rows)
{
    const LobattoProducts& products = lobatto_products();
    for (int k = 0; k <= lobatto_max_index; k++) {
        double dx = 0.0, vx = 0.0, dy = 0.0, vy = 0.0;
        for (int t = 0; t < f.x_count; t++) {
            dx += f.x_coef[t] * products.derivatives[k][f.x_index[t]];
            vx += f.x_coef[t] * products.values[k][f.x_index[t]];
        }
        for (int t = 0; t < f.y_count; t++) {
            dy += f.y_coef[t] * products.derivatives[k][f.y_index[t]];
            vy += f.y_coef[t] * products.values[k][f.y_index[t]];
        }
        rows.x_derivatives[k] = dx;
        rows.x_values[k] = vx;
        rows.y_derivatives[k] = dy;
        rows.y_values[k] = vy;
    }
}

/// The entry of a shape function (single factors) with a combination, from its rows.
double single_with_combination(double weight_x, double weight_y, const TensorFactors& single,
                               const CombinationRows& rows)
{
    const int x = single.x_index[0], y = single.y_index[0];
    const double cx = single.x_coef[0], cy = single.y_coef[0];
    return weight_x * (cx * rows.x_derivatives[x]) * (cy * rows.y_values[y]) +
           weight_y * (cx * rows.x_values[x]) * (cy * rows.y_derivatives[y]);
}

} // namespace

void tensor_gradient_products(double weight_x, double weight_y, int nu,
                              const TensorFactors* const* u, int nv, const TensorFactors* const* v,
                              bool upper, double* block, TensorProductsScratch& scratch)
{
    const LobattoProducts& products = lobatto_products();
    const auto& values = products.values;
    const auto& derivatives = products.derivatives;
    constexpr int count_1d = lobatto_max_index + 1;

    // The basis functions that are single products by the indices of their factors: first[x][y]
    // the first position of l_x(x) l_y(y) (-1: none), next[c] the next position of the same
    // pair (a constrained vertex lists its function more than once), last[x][y] the last one,
    // bit y of present[x] set where there is one; the combinations apart, each with its rows.
    int first[count_1d][count_1d];
    int last[count_1d][count_1d];
    unsigned int present[count_1d] = {};
    std::fill(&first[0][0], &first[0][0] + count_1d * count_1d, -1);
    if (scratch.lists.size() < 2 * std::size_t(nu))
        scratch.lists.resize(2 * std::size_t(nu));
    int* next = scratch.lists.data();
    int* combined = next + nu;
    int combined_count = 0;
    for (int c = nu; c-- > 0;) {
        const TensorFactors& basis = *u[c];
        if (basis.single()) {
            int& head = first[basis.x_index[0]][basis.y_index[0]];
            if (head < 0)
                last[basis.x_index[0]][basis.y_index[0]] = c;
            next[c] = head;
            head = c;
            present[basis.x_index[0]] |= 1u << basis.y_index[0];
        }
    }
    for (int c = 0; c < nu; c++)
        if (!u[c]->single())
            combined[combined_count++] = c;
    const std::size_t rows_values = (std::size_t(combined_count) + 1) * combination_rows_size;
    if (scratch.rows.size() < rows_values)
        scratch.rows.resize(rows_values);
    auto rows_of = [&](int k) {
        return CombinationRows(scratch.rows.data() + std::size_t(k) * combination_rows_size);
    };
    for (int k = 0; k < combined_count; k++)
        combination_rows(*u[combined[k]], rows_of(k));
    const CombinationRows test_rows = rows_of(combined_count);

    for (int r = 0; r < nv; r++) {
        const TensorFactors& test = *v[r];
        double* row = block + std::size_t(r) * nu;
        const int first_column = upper ? r : 0;
        // Most pairs of shape functions have a factor orthogonal to the other's (and its
        // derivative to the other's): only the basis functions whose indices lie in the patterns
        // of the test function's give entries that are not zero.
        std::fill(row + first_column, row + nu, 0.0);
        if (!test.single()) {
            // A combination's pattern is that of its terms together.
            combination_rows(test, test_rows);
            unsigned int x_pattern = 0, y_pattern = 0;
            for (int t = 0; t < test.x_count; t++)
                x_pattern |= products.pattern[test.x_index[t]];
            for (int t = 0; t < test.y_count; t++)
                y_pattern |= products.pattern[test.y_index[t]];
            for (unsigned int xs = x_pattern; xs != 0; xs &= xs - 1) {
                const int xu = __builtin_ctz(xs);
                for (unsigned int ys = y_pattern & present[xu]; ys != 0; ys &= ys - 1)
                    for (int c = first[xu][__builtin_ctz(ys)]; c >= 0; c = next[c])
                        if (c >= first_column)
                            row[c] = single_with_combination(weight_x, weight_y, *u[c], test_rows);
            }
            for (int k = 0; k < combined_count; k++) {
                const int c = combined[k];
                if (c >= first_column)
                    row[c] = combined_gradient_product(weight_x, weight_y, *u[c], test);
            }
            continue;
        }
        const int xv = test.x_index[0], yv = test.y_index[0];
        const double test_scale = test.x_coef[0] * test.y_coef[0];
        for (unsigned int xs = products.pattern[xv]; xs != 0; xs &= xs - 1) {
            const int xu = __builtin_ctz(xs);
            // Only the y indices whose integral meets one that is not zero in x.
            const unsigned int y_pattern =
                (derivatives[xu][xv] != 0.0 ? products.value_pattern[yv] : 0u) |
                (values[xu][xv] != 0.0 ? products.derivative_pattern[yv] : 0u);
            for (unsigned int ys = y_pattern & present[xu]; ys != 0; ys &= ys - 1) {
                const int yu = __builtin_ctz(ys);
                // Of the upper triangle, the functions left of the diagonal are not needed.
                if (last[xu][yu] < first_column)
                    continue;
                const double entry = weight_x * derivatives[xu][xv] * values[yu][yv] +
                                     weight_y * values[xu][xv] * derivatives[yu][yv];
                for (int c = first[xu][yu]; c >= 0; c = next[c]) {
                    if (c < first_column)
                        continue;
                    const TensorFactors& basis = *u[c];
                    row[c] = basis.x_coef[0] * basis.y_coef[0] * test_scale * entry;
                }
            }
        }
        for (int k = 0; k < combined_count; k++) {
            const int c = combined[k];
            if (c >= first_column)
                row[c] = single_with_combination(weight_x, weight_y, test, rows_of(k));
        }
    }
}

// The sums are most of the work of a high-order stiffness matrix: on processors with AVX2 a
// second build of this function (chosen once at load time) does four of them per instruction
// instead of two. Not FMA: the tiles round as the loop over the points of one pair does.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void gradient_products(int n, const double* wt, int nu, Func<double>* const* u, int nv,
                       Func<double>* const* v, bool upper, double* block,
                       std::vector<double>& scratch)
{
    // The square blocks of linear triangles and bilinear quadrilaterals.
    if (nu == 3 && nv == 3) {
        square_gradient_products<3>(n, wt, u, v, upper, block);
        return;
    }
    if (nu == 4 && nv == 4) {
        square_gradient_products<4>(n, wt, u, v, upper, block);
        return;
    }

    // Any other block that fits one tile is summed straight from the functions: the copy below
    // would cost more than the sums.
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

    if (long(nu) * nv * n >= blas_threshold) {
        if (upper && u == v && nu == nv &&
            blas_symmetric_gradient_products(n, wt, nu, u, block, scratch))
            return;
        blas_gradient_products(n, wt, nu, u, nv, v, block, scratch);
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
