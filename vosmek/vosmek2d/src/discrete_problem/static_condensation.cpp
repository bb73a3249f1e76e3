#include "discrete_problem/static_condensation.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "common/lapack_factorizations.h"
#include "common/parallel_team.h"
#include "mesh/mesh.h"
#include "space/space.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <atomic>
#include <cblas.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Whether the n x n matrix `a` equals its transpose entry for entry.
template <typename Scalar> bool is_symmetric(int n, const Scalar* a)
{
    for (int c = 1; c < n; c++)
        for (int r = 0; r < c; r++)
            if (a[std::size_t(c) * n + r] != a[std::size_t(r) * n + c])
                return false;
    return true;
}

/// Whether the coupling blocks of a condensation are each other's transpose: `bi` (nb x ni) and
/// the first nb columns of `ib` (ni x nb), both column-major.
template <typename Scalar>
bool couplings_symmetric(int ni, int nb, const Scalar* bi, const Scalar* ib)
{
    for (int c = 0; c < ni; c++)
        for (int r = 0; r < nb; r++)
            if (bi[std::size_t(c) * nb + r] != ib[std::size_t(r) * ni + c])
                return false;
    return true;
}

/// Four doubles, operated on lane by lane as the scalar operations would be.
using Lanes = double __attribute__((vector_size(32)));

// By reference: a vector of four doubles returned by value takes a register only under AVX.
[[gnu::always_inline]] inline void load_lanes(Lanes& v, const double* p)
{
    std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline void store_lanes(double* p, const Lanes& v)
{
    std::memcpy(p, &v, sizeof v);
}

/// dst[j * dst_stride + i] = src[i][j] for i, j < 4: four runs of four values become four runs
/// across them.
[[gnu::always_inline]] inline void transpose_tile(const double* const* src, double* dst,
                                                  std::size_t dst_stride)
{
    using Order = long long __attribute__((vector_size(32)));
    Lanes a, b, c, d;
    load_lanes(a, src[0]);
    load_lanes(b, src[1]);
    load_lanes(c, src[2]);
    load_lanes(d, src[3]);
    const Lanes ab_even = __builtin_shuffle(a, b, Order{0, 4, 2, 6});
    const Lanes ab_odd = __builtin_shuffle(a, b, Order{1, 5, 3, 7});
    const Lanes cd_even = __builtin_shuffle(c, d, Order{0, 4, 2, 6});
    const Lanes cd_odd = __builtin_shuffle(c, d, Order{1, 5, 3, 7});
    store_lanes(dst, __builtin_shuffle(ab_even, cd_even, Order{0, 1, 4, 5}));
    store_lanes(dst + dst_stride, __builtin_shuffle(ab_odd, cd_odd, Order{0, 1, 4, 5}));
    store_lanes(dst + 2 * dst_stride, __builtin_shuffle(ab_even, cd_even, Order{2, 3, 6, 7}));
    store_lanes(dst + 3 * dst_stride, __builtin_shuffle(ab_odd, cd_odd, Order{2, 3, 6, 7}));
}

/// Copies the lower triangle of the column-major n x n matrix A into its upper one: A^T's upper
/// triangle column by column is then A's lower one row by row.
// Four by four tiles at multiples of four below the diagonal's are transposed in registers (on
// processors with AVX2 in a second build of this function, chosen once at load time, one
// register per run); the entries they leave, one by one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void mirror_lower(int n, double* A)
{
    const std::size_t stride = static_cast<std::size_t>(n);
    const int tiled = n - n % 4;
    for (int c = 0; c < n; c++) {
        // Column c's rows in the diagonal's tile, and those below the last tile.
        const int block_end = std::min(n, c / 4 * 4 + 4);
        for (int r = c + 1; r < block_end; r++)
            A[r * stride + c] = A[c * stride + r];
        if (c < tiled)
            for (int r = std::max(tiled, block_end); r < n; r++)
                A[r * stride + c] = A[c * stride + r];
    }
    for (int c = 0; c + 4 <= tiled; c += 4)
        for (int r = c + 4; r + 4 <= tiled; r += 4) {
            const double* columns[4] = {A + c * stride + r, A + (c + 1) * stride + r,
                                        A + (c + 2) * stride + r, A + (c + 3) * stride + r};
            transpose_tile(columns, A + r * stride + c, stride);
        }
}

/// The largest magnitude in the lower triangle of the column-major n x n matrix A (0 for none;
/// a NaN is passed over, as std::max passes it over).
// Four entries per comparison (on processors with AVX2 in a second build of this function, chosen
// once at load time, in one register).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
double
largest_lower(int n, const double* A)
{
    using Bits = long long __attribute__((vector_size(32)));
    const Bits magnitude_bits = {LLONG_MAX, LLONG_MAX, LLONG_MAX, LLONG_MAX};
    Lanes largest = {0.0, 0.0, 0.0, 0.0};
    double tail = 0.0;
    for (int c = 0; c < n; c++) {
        const double* column = A + std::size_t(c) * n;
        int r = c;
        for (; r + 4 <= n; r += 4) {
            Lanes v;
            load_lanes(v, column + r);
            v = reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & magnitude_bits);
            largest = v > largest ? v : largest;
        }
        for (; r < n; r++)
            tail = std::max(tail, std::fabs(column[r]));
    }
    return std::max(std::max(std::max(tail, largest[0]), std::max(largest[1], largest[2])),
                    largest[3]);
}

/// The pivots [first, first + Count) of a triangular solve, Count at most 4, for the columns
/// b[0..Columns): each pivot's unknown (times the inverse of the pivot) and its multiples taken
/// from the later pivots of the group, then from the rows [rows_first, rows_last) (a multiple of
/// four of them) four rows at a time. Every row takes the multiples of the pivots one by one in
/// the order of the pivots, as a solve pivot by pivot does.
template <int Columns, int Count, bool Forward>
[[gnu::always_inline]] inline void eliminate_pivots(int n, const double* T,
                                                    const double* inverse_pivots, int first,
                                                    int rows_first, int rows_last, double* const* b)
{
    // The i-th pivot of the group in the order of elimination.
    auto pivot = [&](int i) { return Forward ? first + i : first + Count - 1 - i; };
    // The group's rows of each column become its unknowns.
    double x[Columns][Count];
#pragma GCC unroll 4
    for (int j = 0; j < Columns; j++)
#pragma GCC unroll 4
        for (int i = 0; i < Count; i++)
            x[j][i] = b[j][pivot(i)];
#pragma GCC unroll 4
    for (int i = 0; i < Count; i++) {
        const int k = pivot(i);
        const double* column = T + std::size_t(k) * n;
#pragma GCC unroll 4
        for (int j = 0; j < Columns; j++) {
            x[j][i] *= inverse_pivots[k];
#pragma GCC unroll 4
            for (int later = i + 1; later < Count; later++)
                x[j][later] -= column[pivot(later)] * x[j][i];
        }
    }
#pragma GCC unroll 4
    for (int j = 0; j < Columns; j++)
#pragma GCC unroll 4
        for (int i = 0; i < Count; i++)
            b[j][pivot(i)] = x[j][i];
    for (int r = rows_first; r < rows_last; r += 4) {
        Lanes multipliers[Count];
#pragma GCC unroll 4
        for (int i = 0; i < Count; i++)
            load_lanes(multipliers[i], T + std::size_t(pivot(i)) * n + r);
#pragma GCC unroll 4
        for (int j = 0; j < Columns; j++) {
            Lanes v;
            load_lanes(v, b[j] + r);
#pragma GCC unroll 4
            for (int i = 0; i < Count; i++)
                v -= multipliers[i] * x[j][i];
            store_lanes(b[j] + r, v);
        }
    }
}

/// A triangular solve for the columns b[0..Columns), the pivots in groups of four but the first
/// (n % 4 of them), so that the rows each group updates are a multiple of four.
template <int Columns, bool Forward>
[[gnu::always_inline]] inline void solve_columns(int n, const double* T,
                                                 const double* inverse_pivots, double* const* b)
{
    const int head = n % 4;
    // The first group: the first pivots and the rows after them, or the last pivots and the rows
    // before them.
    const int first = Forward ? 0 : n - head;
    const int rows_first = Forward ? head : 0;
    const int rows_last = Forward ? n : n - head;
    if (head == 1)
        eliminate_pivots<Columns, 1, Forward>(n, T, inverse_pivots, first, rows_first, rows_last,
                                              b);
    else if (head == 2)
        eliminate_pivots<Columns, 2, Forward>(n, T, inverse_pivots, first, rows_first, rows_last,
                                              b);
    else if (head == 3)
        eliminate_pivots<Columns, 3, Forward>(n, T, inverse_pivots, first, rows_first, rows_last,
                                              b);
    if (Forward)
        for (int group = head; group < n; group += 4)
            eliminate_pivots<Columns, 4, true>(n, T, inverse_pivots, group, group + 4, n, b);
    else
        for (int group = n - head - 4; group >= 0; group -= 4)
            eliminate_pivots<Columns, 4, false>(n, T, inverse_pivots, group, 0, group, b);
}

/// Solves T X = B in place of B for a triangular T that is L (lower, `forward`) or the upper
/// triangle U = L^T, column-major n x n, and m columns of B (leading dimension ldb): column k of
/// T holds the pivot k on its diagonal and the multipliers of the rows after it (L) or before it
/// (U); `inverse_pivots` has room for n entries. Each column of B takes the operations of a
/// solve pivot by pivot, by itself: the same numbers whichever group of columns it is in.
// The BLAS spends most of a solve of a few dozen rows on its packing and blocking; here each row
// of B takes four pivots per pass and four rows share an instruction (on processors with AVX2 a
// second build of this function, chosen once at load time, holds them in one register). Not FMA:
// each row rounds as the loop of one column does.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void solve_triangular(int n, const double* T, bool forward, int m, double* B, int ldb,
                      double* inverse_pivots)
{
    for (int k = 0; k < n; k++)
        inverse_pivots[k] = 1.0 / T[std::size_t(k) * n + k];
    int j = 0;
    for (; j + 2 <= m; j += 2) {
        double* b[2] = {B + std::size_t(j) * ldb, B + std::size_t(j + 1) * ldb};
        if (forward)
            solve_columns<2, true>(n, T, inverse_pivots, b);
        else
            solve_columns<2, false>(n, T, inverse_pivots, b);
    }
    for (; j < m; j++) {
        double* b[1] = {B + std::size_t(j) * ldb};
        if (forward)
            solve_columns<1, true>(n, T, inverse_pivots, b);
        else
            solve_columns<1, false>(n, T, inverse_pivots, b);
    }
}

/// The pivots [first, first + Count) of a Cholesky factorization, Count at most 4: each pivot's
/// column of L (below the diagonal times the inverse of the pivot's root) and its multiples taken
/// from the later columns of the group; the rows after the group (a multiple of four of them)
/// four at a time.
/// @return false, at a pivot that is not positive
template <int Count>
[[gnu::always_inline]] inline bool factor_pivots(int n, double* A, int first,
                                                 double* inverse_pivots)
{
    const int panel = first + Count;
#pragma GCC unroll 4
    for (int i = 0; i < Count; i++) {
        const int k = first + i;
        double* column = A + std::size_t(k) * n;
        if (!(column[k] > 0.0))
            return false;
        column[k] = std::sqrt(column[k]);
        const double inverse = 1.0 / column[k];
        inverse_pivots[k] = inverse;
        for (int r = k + 1; r < panel; r++)
            column[r] *= inverse;
        for (int r = panel; r < n; r += 4) {
            Lanes v;
            load_lanes(v, column + r);
            store_lanes(column + r, v * inverse);
        }
#pragma GCC unroll 4
        for (int later = i + 1; later < Count; later++) {
            const int c = first + later;
            double* target = A + std::size_t(c) * n;
            const double x = column[c];
            for (int r = c; r < panel; r++)
                target[r] -= column[r] * x;
            for (int r = panel; r < n; r += 4) {
                Lanes v, multipliers;
                load_lanes(v, target + r);
                load_lanes(multipliers, column + r);
                store_lanes(target + r, v - multipliers * x);
            }
        }
    }
    // Each later column takes the multiples of the group's pivots one by one, in their order. Its
    // rows from the diagonal down go in fours from the last one up: the few rows above the
    // diagonal that this takes along are of the upper triangle, which the factor leaves as it
    // may.
    // Two columns at a time share the loads of the group's columns, from the first row of the
    // left one.
    int c = panel;
    for (; c + 1 < n; c += 2) {
        double x[2][Count];
#pragma GCC unroll 4
        for (int i = 0; i < Count; i++) {
            x[0][i] = A[std::size_t(first + i) * n + c];
            x[1][i] = A[std::size_t(first + i) * n + c + 1];
        }
        double* left = A + std::size_t(c) * n;
        double* right = left + n;
        for (int r = n - (n - c + 3) / 4 * 4; r < n; r += 4) {
            Lanes multipliers[Count];
#pragma GCC unroll 4
            for (int i = 0; i < Count; i++)
                load_lanes(multipliers[i], A + std::size_t(first + i) * n + r);
            Lanes v, w;
            load_lanes(v, left + r);
            load_lanes(w, right + r);
#pragma GCC unroll 4
            for (int i = 0; i < Count; i++) {
                v -= multipliers[i] * x[0][i];
                w -= multipliers[i] * x[1][i];
            }
            store_lanes(left + r, v);
            store_lanes(right + r, w);
        }
    }
    for (; c < n; c++) {
        double x[Count];
#pragma GCC unroll 4
        for (int i = 0; i < Count; i++)
            x[i] = A[std::size_t(first + i) * n + c];
        double* target = A + std::size_t(c) * n;
        for (int r = n - (n - c + 3) / 4 * 4; r < n; r += 4) {
            Lanes v;
            load_lanes(v, target + r);
#pragma GCC unroll 4
            for (int i = 0; i < Count; i++) {
                Lanes multipliers;
                load_lanes(multipliers, A + std::size_t(first + i) * n + r);
                v -= multipliers * x[i];
            }
            store_lanes(target + r, v);
        }
    }
    return true;
}

/// The Cholesky factor L of a symmetric positive definite matrix A = L L^T, column-major n x n,
/// into the lower triangle of A from the lower triangle of A, as LAPACK's factorization gives it
/// up to round-off; the upper triangle is left undefined. `inverse_pivots` (room for n) takes the
/// inverse of each diagonal entry of L.
/// @return false when A is not positive definite (a pivot not positive): L is then unfinished
// The pivots go in groups of four but the first (n % 4 of them), so that the rows each group
// updates below itself are a multiple of four, as in the triangular solves; on processors with
// AVX2 a second build of this function (chosen once at load time) holds four rows in one
// register. Not FMA: each entry rounds as in a factorization pivot by pivot.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
bool factor_cholesky(int n, double* A, double* inverse_pivots)
{
    const int head = n % 4;
    if (head == 1 && !factor_pivots<1>(n, A, 0, inverse_pivots))
        return false;
    if (head == 2 && !factor_pivots<2>(n, A, 0, inverse_pivots))
        return false;
    if (head == 3 && !factor_pivots<3>(n, A, 0, inverse_pivots))
        return false;
    for (int group = head; group < n; group += 4)
        if (!factor_pivots<4>(n, A, group, inverse_pivots))
            return false;
    return true;
}

/// y -= Z x for the n x m matrix Z, column-major: each y[r] takes its m terms in the order of the
/// columns, four columns to a pass over y.
// On processors with AVX2 a second build of this function (chosen once at load time) updates four
// rows per instruction. Not FMA: each term rounds as in the loop of one column.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void subtract_product(std::size_t n, std::size_t m, const double* __restrict Z,
                      const double* __restrict x, double* __restrict y)
{
    std::size_t c = 0;
    for (; c + 4 <= m; c += 4) {
        const double* __restrict z0 = Z + c * n;
        const double* __restrict z1 = z0 + n;
        const double* __restrict z2 = z1 + n;
        const double* __restrict z3 = z2 + n;
        const double x0 = x[c], x1 = x[c + 1], x2 = x[c + 2], x3 = x[c + 3];
        for (std::size_t r = 0; r < n; r++)
            y[r] = y[r] - z0[r] * x0 - z1[r] * x1 - z2[r] * x2 - z3[r] * x3;
    }
    for (; c < m; c++) {
        const double* __restrict z = Z + c * n;
        const double xc = x[c];
        for (std::size_t r = 0; r < n; r++)
            y[r] -= z[r] * xc;
    }
}

} // namespace

template <typename Scalar>
void StaticCondensation<Scalar>::reset(std::size_t count,
                                       const Vosmek::vector<std::shared_ptr<Space<Scalar>>>& spaces,
                                       const std::vector<std::vector<char>>& split)
{
    elements.clear();
    elements.resize(count);

    reduced_index.assign(Space<Scalar>::get_num_dofs(spaces), 0);
    for (std::size_t s = 0; s < spaces.size(); s++) {
        const std::shared_ptr<Space<Scalar>>& space = spaces[s];
        Mesh* mesh = space->get_mesh().get();
        const std::vector<char>* cut = s < split.size() && !split[s].empty() ? &split[s] : nullptr;
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            const Element* e = mesh->get_element_fast(id);
            if (e == nullptr || !e->used || !e->active)
                continue;
            if (cut != nullptr && id < static_cast<int>(cut->size()) && (*cut)[id])
                continue;
            const int bubbles = space->get_bubble_count(e);
            for (int k = 0; k < bubbles; k++)
                reduced_index.at(space->edata[id].bdof + k) = -1;
        }
    }
    reduced_size = 0;
    for (int& index : reduced_index)
        if (index == 0)
            index = reduced_size++;
}

template <typename Scalar>
std::shared_ptr<const typename StaticCondensation<Scalar>::Block>
StaticCondensation<Scalar>::condense(std::size_t element, unsigned int n, const Scalar* K,
                                     bool upper, const Scalar* f, const int* dofs,
                                     const unsigned char* interior,
                                     Algebra::SparseMatrix<Scalar>* mat,
                                     Algebra::Vector<Scalar>* rhs, Workspace& scratch)
{
    std::vector<int>& in = scratch.interior;
    std::vector<int>& bd = scratch.boundary;
    in.clear();
    bd.clear();
    for (unsigned int p = 0; p < n; p++)
        if (dofs[p] >= 0)
            (interior[p] ? in : bd).push_back(static_cast<int>(p));
    const int ni = static_cast<int>(in.size());
    const int nb = static_cast<int>(bd.size());

    // Column-major blocks for LAPACK and the BLAS: K_ii, [K_ib | f_i], K_bi and [K_bb | f_b].
    auto made = std::make_shared<Block>();
    const int width = nb + 1;
    auto& ii = scratch.interior_block;
    typename Block::Entries& solved = made->solved;
    auto& bi = scratch.coupling_block;
    auto& schur = scratch.schur;
    ii.resize(std::size_t(ni) * ni);
    solved.resize(std::size_t(ni) * width);
    schur.resize(std::size_t(nb) * width);
    // Entry (r, c) of a system given by its upper triangle.
    auto symmetric_entry = [&](int r, int c) {
        return r <= c ? K[std::size_t(r) * n + c] : K[std::size_t(c) * n + r];
    };
    // K is read row by row, each row in order; the blocks, small enough to stay in the cache,
    // take the entries column by column.
    auto gather_interior_block = [&] {
        if (upper) {
            for (int c = 0; c < ni; c++)
                for (int r = 0; r < ni; r++)
                    ii[std::size_t(c) * ni + r] = symmetric_entry(in[r], in[c]);
            return;
        }
        for (int r = 0; r < ni; r++) {
            const Scalar* row = K + std::size_t(in[r]) * n;
            for (int c = 0; c < ni; c++)
                ii[std::size_t(c) * ni + r] = row[in[c]];
        }
    };
    // Of a symmetric system only the lower triangle of K_ii and the upper one of K_bb are read,
    // and K_bi is not: the column c of each block is row c of the upper triangle. The positions
    // of each list ascend, so that those entries of K_ii and K_bb lie in the upper triangle as
    // they are, and an entry of K_ib lies in the column of its boundary position when its
    // interior position comes first, in the row of its boundary position otherwise.
    bool schur_upper = upper;
    Scalar largest = 0;
    if (upper) {
        // The entries [from, ni) of the interior positions of a row of K; the interior positions
        // are mostly one run (the bubbles last in the list of their space), read as it lies.
        const bool interior_run = ni > 0 && in[ni - 1] - in[0] == ni - 1;
        auto take_interior = [&](const Scalar* row, int from, Scalar* column) {
            if (interior_run)
                std::copy(row + in[0] + from, row + in[0] + ni, column + from);
            else
                for (int r = from; r < ni; r++)
                    column[r] = row[in[r]];
        };
        for (int c = 0; c < ni; c++)
            take_interior(K + std::size_t(in[c]) * n, c, ii.data() + std::size_t(c) * ni);
        largest = largest_lower(ni, ii.data());
        int before = 0;
        for (int c = 0; c < nb; c++) {
            Scalar* column = solved.data() + std::size_t(c) * ni;
            while (before < ni && in[before] < bd[c])
                before++;
            for (int r = 0; r < before; r++)
                column[r] = K[std::size_t(in[r]) * n + bd[c]];
            take_interior(K + std::size_t(bd[c]) * n, before, column);
            for (int r = 0; r <= c; r++)
                schur[std::size_t(c) * nb + r] = K[std::size_t(bd[r]) * n + bd[c]];
        }
    } else {
        bi.resize(std::size_t(nb) * ni);
        gather_interior_block();
        for (int r = 0; r < ni; r++) {
            const Scalar* row = K + std::size_t(in[r]) * n;
            for (int c = 0; c < nb; c++)
                solved[std::size_t(c) * ni + r] = row[bd[c]];
        }
        for (int r = 0; r < nb; r++) {
            const Scalar* row = K + std::size_t(bd[r]) * n;
            for (int c = 0; c < ni; c++)
                bi[std::size_t(c) * nb + r] = row[in[c]];
            for (int c = 0; c < nb; c++)
                schur[std::size_t(c) * nb + r] = row[bd[c]];
        }
    }
    for (int r = 0; r < ni; r++)
        solved[std::size_t(nb) * ni + r] = f[in[r]];
    for (int r = 0; r < nb; r++)
        schur[std::size_t(nb) * nb + r] = f[bd[r]];

    // Whether the condensed block came from the symmetric update.
    bool schur_done = false;
    if (ni > 0) {
        // [K_ib | f_i] becomes [Z | z].
        if (!upper)
            for (int c = 0; c < ni; c++)
                for (int r = 0; r < ni; r++)
                    largest = std::max(largest, std::fabs(ii[std::size_t(c) * ni + r]));
        // A pivot this small against the block's entries is round-off of a zero.
        const Scalar negligible_pivot = largest * ni * std::numeric_limits<Scalar>::epsilon();
        int info = 0;
        const char lower = 'L';
        // The interior block of a symmetric form is symmetric, and mostly positive definite: a
        // Cholesky factor costs half an LU factorization and its solves no row exchanges. A
        // factor that fails or has a pivot (the square of a diagonal entry) that small leaves
        // the block to the LU factorization, which judges it as it judges any other.
        bool factored = upper || is_symmetric(ni, ii.data());
        if (factored) {
            scratch.inverse_pivots.resize(ni);
            factored = factor_cholesky(ni, ii.data(), scratch.inverse_pivots.data());
            for (int k = 0; k < ni && factored; k++) {
                const Scalar diagonal = ii[std::size_t(k) * ni + k];
                factored = diagonal * diagonal > negligible_pivot;
            }
            if (factored && nb > 0 &&
                (upper || (couplings_symmetric(ni, nb, bi.data(), solved.data()) &&
                           is_symmetric(nb, schur.data())))) {
                // The whole element system symmetric: with W = L^-1 [K_ib | f_i] the condensed
                // matrix is K_bb - W_b^T W_b, a symmetric update of half the products of
                // K_bi Z, and Z = L^-T W.
                solve_triangular(ni, ii.data(), /* forward = */ true, width, solved.data(), ni,
                                 scratch.inverse_pivots.data());
                cblas_dsyrk(CblasColMajor, CblasUpper, CblasTrans, nb, ni, -1.0, solved.data(), ni,
                            1.0, schur.data(), nb);
                cblas_dgemv(CblasColMajor, CblasTrans, ni, nb, -1.0, solved.data(), ni,
                            solved.data() + std::size_t(nb) * ni, 1, 1.0,
                            schur.data() + std::size_t(nb) * nb, 1);
                // L^T column by column: the rows of L, into the upper triangle L leaves.
                mirror_lower(ni, ii.data());
                solve_triangular(ni, ii.data(), /* forward = */ false, width, solved.data(), ni,
                                 scratch.inverse_pivots.data());
                schur_upper = true;
                schur_done = true;
            } else if (factored) {
                dpotrs_(&lower, &ni, &width, ii.data(), &ni, solved.data(), &ni, &info, 1);
            } else {
                gather_interior_block();
            }
        }
        if (!factored) {
            // Of a symmetric system the LU factorization's road needs K_bi and all of K_bb.
            if (upper) {
                bi.resize(std::size_t(nb) * ni);
                for (int c = 0; c < ni; c++)
                    for (int r = 0; r < nb; r++)
                        bi[std::size_t(c) * nb + r] = solved[std::size_t(r) * ni + c];
                for (int c = 0; c < nb; c++)
                    for (int r = c + 1; r < nb; r++)
                        schur[std::size_t(c) * nb + r] = schur[std::size_t(r) * nb + c];
                schur_upper = false;
            }
            scratch.pivots.resize(ni);
            dgetrf_(&ni, &ni, ii.data(), &ni, scratch.pivots.data(), &info);
            bool singular = info != 0;
            for (int k = 0; k < ni && !singular; k++)
                singular = !(std::fabs(ii[std::size_t(k) * ni + k]) > negligible_pivot);
            if (singular)
                throw Exceptions::Exception(
                    "Static condensation: the interior block of element %d is singular.",
                    static_cast<int>(element));
            const char no_transpose = 'N';
            dgetrs_(&no_transpose, &ni, &width, ii.data(), &ni, scratch.pivots.data(),
                    solved.data(), &ni, &info, 1);
        }
        // [K_bb - K_bi Z | f_b - K_bi z].
        if (nb > 0 && !schur_done)
            cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, nb, width, ni, -1.0, bi.data(),
                        nb, solved.data(), ni, 1.0, schur.data(), nb);
    }

    // The matrix takes blocks by rows. A symmetric block is kept as its upper triangle, half the
    // memory of the blocks a store keeps from one assembly to the next.
    made->symmetric = schur_upper;
    if (schur_upper) {
        made->schur.resize(std::size_t(nb) * (nb + 1) / 2);
        Scalar* upper_rows = made->schur.data();
        for (int r = 0; r < nb; r++)
            for (int c = r; c < nb; c++)
                *upper_rows++ = schur[std::size_t(c) * nb + r];
    } else {
        made->schur.resize(std::size_t(nb) * nb);
        for (int r = 0; r < nb; r++)
            for (int c = 0; c < nb; c++)
                made->schur[std::size_t(r) * nb + c] = schur[std::size_t(c) * nb + r];
    }
    made->schur_rhs.assign(schur.begin() + std::size_t(nb) * nb, schur.end());
    add(element, made, n, dofs, interior, mat, rhs, scratch);
    return made;
}

template <typename Scalar>
void StaticCondensation<Scalar>::add(std::size_t element, std::shared_ptr<const Block> block,
                                     unsigned int n, const int* dofs, const unsigned char* interior,
                                     Algebra::SparseMatrix<Scalar>* mat,
                                     Algebra::Vector<Scalar>* rhs, Workspace& scratch)
{
    Condensed& kept = elements.at(element);
    kept.interior_dofs.clear();
    kept.boundary_dofs.clear();
    // Each slot is new in each assembly: one allocation of its size for each list.
    unsigned int interior_count = 0, boundary_count = 0;
    for (unsigned int p = 0; p < n; p++)
        if (dofs[p] >= 0)
            (interior[p] ? interior_count : boundary_count)++;
    kept.interior_dofs.reserve(interior_count);
    kept.boundary_dofs.reserve(boundary_count);
    for (unsigned int p = 0; p < n; p++) {
        if (dofs[p] < 0)
            continue;
        if (interior[p])
            kept.interior_dofs.push_back(dofs[p]);
        else
            kept.boundary_dofs.push_back(reduced_index[dofs[p]]);
    }
    const int nb = static_cast<int>(kept.boundary_dofs.size());
    VOSMEK_ASSERT(block->schur_rhs.size() == std::size_t(nb) &&
                  block->solved.size() == kept.interior_dofs.size() * std::size_t(nb + 1) &&
                  block->schur.size() ==
                      (block->symmetric ? std::size_t(nb) * (nb + 1) / 2 : std::size_t(nb) * nb));
    const Scalar* schur = block->schur.data();
    if (block->symmetric) {
        // The whole block from its upper triangle, each entry below the diagonal the one it
        // mirrors.
        auto& full = scratch.schur_rows;
        full.resize(std::size_t(nb) * nb);
        const Scalar* upper = block->schur.data();
        for (int r = 0; r < nb; r++)
            for (int c = r; c < nb; c++)
                full[std::size_t(r) * nb + c] = full[std::size_t(c) * nb + r] = *upper++;
        schur = full.data();
    }
    mat->add_dense_block(nb, nb, schur, kept.boundary_dofs.data(), kept.boundary_dofs.data(), nb);
    for (int k = 0; k < nb; k++)
        rhs->add(static_cast<unsigned int>(kept.boundary_dofs[k]), block->schur_rhs[k]);
    kept.block = std::move(block);
}

template <typename Scalar>
void StaticCondensation<Scalar>::complete(const Scalar* reduced, Scalar* full,
                                          int thread_count) const
{
    const long count = static_cast<long>(elements.size());
    const long n = static_cast<long>(reduced_index.size());
    // Below this many multiply-adds, waking the threads costs more than the work: a completion
    // is one pass over the coupling of each element, read from memory once, and the threads
    // gain little on it until it takes a couple of milliseconds.
    constexpr std::size_t parallel_work = std::size_t(1) << 20;
    std::size_t work = static_cast<std::size_t>(n);
    for (long e = 0; e < count && work < parallel_work; e++)
        work += elements[e].interior_dofs.size() * (elements[e].boundary_dofs.size() + 1);
    const int threads = team_size(work, parallel_work, thread_count);
    // The DOFs of the reduced system, then the elements, in chunks taken by whichever thread is
    // free.
    constexpr long dof_chunk = 4096, element_chunk = 64;
    const long dof_chunks = (n + dof_chunk - 1) / dof_chunk;
    const long chunks = dof_chunks + (count + element_chunk - 1) / element_chunk;
    std::atomic<long> next_chunk{0};
    run_team(threads, [&](int) {
        // x_i = z - Z x_b, Z and z column-major: the columns of Z are subtracted one after the
        // other, so that each is read in order (each x_i takes its terms in the order of the
        // boundary DOFs all the same).
        std::vector<Scalar> interior, boundary;
        for (long chunk = next_chunk++; chunk < chunks; chunk = next_chunk++) {
            if (chunk < dof_chunks) {
                const long end = std::min(n, (chunk + 1) * dof_chunk);
                for (long d = chunk * dof_chunk; d < end; d++)
                    if (reduced_index[d] >= 0)
                        full[d] = reduced[reduced_index[d]];
                continue;
            }
            const long first = (chunk - dof_chunks) * element_chunk;
            const long end = std::min(count, first + element_chunk);
            for (long e = first; e < end; e++) {
                const Condensed& element = elements[e];
                const std::size_t ni = element.interior_dofs.size();
                const std::size_t nb = element.boundary_dofs.size();
                const Scalar* solved = element.block->solved.data();
                interior.assign(solved + nb * ni, solved + (nb + 1) * ni);
                boundary.resize(nb);
                for (std::size_t c = 0; c < nb; c++)
                    boundary[c] = reduced[element.boundary_dofs[c]];
                subtract_product(ni, nb, solved, boundary.data(), interior.data());
                for (std::size_t r = 0; r < ni; r++)
                    full[element.interior_dofs[r]] = interior[r];
            }
        }
    });
}

template <typename Scalar>
void CondensedElementStore<Scalar>::begin(std::size_t count, const WeakForm<Scalar>* weak_form)
{
    const double now = weak_form->get_current_time();
    const double step = weak_form->get_current_time_step();
    if (weak_form != this->weak_form || now != time || step != time_step)
        blocks.clear();
    this->weak_form = weak_form;
    time = now;
    time_step = step;
    fresh.clear();
    fresh.resize(count);
}

template <typename Scalar>
std::shared_ptr<const typename CondensedElementStore<Scalar>::Block>
CondensedElementStore<Scalar>::find_in(const std::vector<Kept>& kept, const Key& key,
                                       std::size_t key_hash)
{
    auto found = std::lower_bound(kept.begin(), kept.end(), key_hash,
                                  [](const Kept& k, std::size_t h) { return k.hash < h; });
    for (; found != kept.end() && found->hash == key_hash; ++found)
        if (found->key == key)
            return found->block;
    return nullptr;
}

template <typename Scalar>
std::shared_ptr<const typename CondensedElementStore<Scalar>::Block>
CondensedElementStore<Scalar>::find(const Key& key, std::size_t key_hash) const
{
    std::shared_ptr<const Block> block = find_in(blocks, key, key_hash);
    // The companion's blocks hold for this assembly only when they were made with the same forms
    // at the same time.
    if (block == nullptr && companion != nullptr && companion != this &&
        companion->weak_form == weak_form && companion->time == time &&
        companion->time_step == time_step)
        block = find_in(companion->blocks, key, key_hash);
    return block;
}

template <typename Scalar>
void CondensedElementStore<Scalar>::keep(std::size_t slot, const Key& key, std::size_t key_hash,
                                         std::shared_ptr<const Block> block, bool reused)
{
    Kept& kept = fresh.at(slot);
    kept.key.assign(key.begin(), key.end());
    kept.hash = key_hash;
    kept.block = std::move(block);
    kept.reused = reused;
}

template <typename Scalar> void CondensedElementStore<Scalar>::end()
{
    last_count = fresh.size();
    last_reused = 0;
    // Slots without a block (elements that were not keyed) drop out; the rest are found by
    // bisection over their hashes.
    std::size_t count = 0;
    for (Kept& kept : fresh) {
        if (kept.block == nullptr)
            continue;
        last_reused += kept.reused ? 1 : 0;
        if (&fresh[count] != &kept)
            fresh[count] = std::move(kept);
        count++;
    }
    fresh.resize(count);
    std::sort(fresh.begin(), fresh.end(),
              [](const Kept& a, const Kept& b) { return a.hash < b.hash; });
    blocks = std::move(fresh);
    fresh.clear();
}

template <typename Scalar> void CondensedElementStore<Scalar>::abandon()
{
    fresh.clear();
}

template <typename Scalar> std::size_t CondensedElementStore<Scalar>::hash(const Key& key)
{
    // Each word joins by a multiplication, whose high bits the shift folds into the low ones;
    // the finalizer of splitmix64 then spreads every bit over the whole hash, so that keys that
    // differ in the high bits of a coordinate differ in every bit of it. (Keys are compared
    // whole wherever their hashes agree.)
    std::uint64_t h = key.size() * 0x9e3779b97f4a7c15ull;
    for (const std::uint64_t word : key) {
        h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    }
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return static_cast<std::size_t>(h);
}

template class StaticCondensation<double>;
template class CondensedElementStore<double>;

} // namespace Vosmek::Vosmek2D
