#include "common/solvers/supernodal_tree_solve.h"

#include "common/api.h"
#include "common/blas_one_column_products.h"
#include "common/parallel_team.h"
#include "common/solvers/supernode_tree.h"

#include <algorithm>
#include <atomic>
#include <cholmod.h>

namespace Vosmek::Solvers
{

namespace
{

/// A piece holds at most this share of the factor's entries: enough pieces for the threads to
/// balance, few enough that their lists of updates stay short.
constexpr int pieces_per_factor = 64;
/// The fewest entries of a factor solved by pieces: below, waking the threads costs more than the
/// solve (some tenths of a millisecond).
constexpr double parallel_entries = 1e6;

using Supernodes = SupernodeArrays<const double>;

/// y = L^-1 y on the supernode's columns, then its rows below: those below `inside_end` less
/// their update in y, the others' updates appended to `outside` (when null, all go to y).
void forward(const Supernodes& l, int s, double* y, double* work, int inside_end,
             std::vector<std::pair<int, double>>* outside)
{
    const int k1 = l.first_column[s], columns = l.columns(s), rows = l.row_count(s);
    const double* block = l.values + l.value_start[s];
    const int one = 1;
    VectorProducts::triangular_solve("L", "N", "N", &columns, block, &rows, y + k1, &one);
    const int below = rows - columns;
    if (below == 0)
        return;
    const double alpha = 1.0, beta = 0.0;
    VectorProducts::matrix_vector_product("N", &below, &columns, &alpha, block + columns, &rows,
                                          y + k1, &one, &beta, work, &one);
    const int* below_rows = l.rows + l.row_start[s] + columns;
    for (int i = 0; i < below; i++) {
        if (outside == nullptr || below_rows[i] < inside_end)
            y[below_rows[i]] -= work[i];
        else
            outside->emplace_back(below_rows[i], work[i]);
    }
}

/// x = L^-T (x less the products of the rows below with their solved entries) on the
/// supernode's columns.
void backward(const Supernodes& l, int s, double* x, double* work)
{
    const int k1 = l.first_column[s], columns = l.columns(s), rows = l.row_count(s);
    const double* block = l.values + l.value_start[s];
    const int one = 1;
    const int below = rows - columns;
    if (below > 0) {
        const int* below_rows = l.rows + l.row_start[s] + columns;
        for (int i = 0; i < below; i++)
            work[i] = x[below_rows[i]];
        const double alpha = -1.0, beta = 1.0;
        VectorProducts::matrix_vector_product("T", &below, &columns, &alpha, block + columns, &rows,
                                              work, &one, &beta, x + k1, &one);
    }
    VectorProducts::triangular_solve("L", "T", "N", &columns, block, &rows, x + k1, &one);
}

} // namespace

SupernodalTreeSolve::SupernodalTreeSolve(const cholmod_factor* factor) : factor(factor)
{
    if (factor == nullptr || !factor->is_super || !factor->is_ll || factor->xtype != CHOLMOD_REAL ||
        factor->dtype != CHOLMOD_DOUBLE || factor->itype != CHOLMOD_INT || factor->nsuper < 2)
        return;
    const Supernodes l(factor);
    const int n = static_cast<int>(factor->n);
    double entries = 0.0;
    for (int s = 0; s < l.count; s++) {
        entries += double(l.row_count(s)) * l.columns(s);
        most_rows = std::max(most_rows, l.row_count(s));
    }
    if (entries < parallel_entries)
        return;

    std::vector<double> weight(l.count);
    for (int s = 0; s < l.count; s++)
        weight[s] = double(l.row_count(s)) * l.columns(s);
    SubtreeCut cut;
    if (!cut_into_subtrees(supernode_parents(l, n), std::move(weight), pieces_per_factor, cut))
        return;
    pieces = std::move(cut.pieces);
    top = std::move(cut.top);
    is_usable = true;
}

void SupernodalTreeSolve::solve(const double* b, double* x) const
{
    const Supernodes l(factor);
    const int n = static_cast<int>(factor->n);
    const auto* permutation = static_cast<const int*>(factor->Perm);
    std::vector<double> y(n);
    for (int k = 0; k < n; k++)
        y[k] = b[permutation[k]];

    const int threads = team_size(static_cast<std::size_t>(n), 0,
                                  VosmekCommonApi.get_integral_param_value(ThreadCount));
    const int piece_count = static_cast<int>(pieces.size());
    const int team = std::max(1, std::min(threads, piece_count));
    std::vector<std::vector<double>> work(team, std::vector<double>(most_rows));

    // Forward: the pieces at once, each appending its updates of the rows above it; the lists in
    // the order of the pieces; then the top.
    std::vector<std::vector<std::pair<int, double>>> outside(piece_count);
    std::atomic<int> next{0};
    run_team(team, [&](int member) {
        double* buffer = work[member].data();
        for (int p = next++; p < piece_count; p = next++) {
            const int end_column = l.first_column[pieces[p].second];
            for (int s = pieces[p].first; s < pieces[p].second; s++)
                forward(l, s, y.data(), buffer, end_column, &outside[p]);
        }
    });
    for (const auto& list : outside)
        for (const auto& [row, update] : list)
            y[row] -= update;
    for (const int s : top)
        forward(l, s, y.data(), work[0].data(), n, nullptr);

    // Backward: the top from the root down, then the pieces at once.
    for (auto s = top.rbegin(); s != top.rend(); ++s)
        backward(l, *s, y.data(), work[0].data());
    next = 0;
    run_team(team, [&](int member) {
        double* buffer = work[member].data();
        for (int p = next++; p < piece_count; p = next++)
            for (int s = pieces[p].second - 1; s >= pieces[p].first; s--)
                backward(l, s, y.data(), buffer);
    });

    for (int k = 0; k < n; k++)
        x[permutation[k]] = y[k];
}

} // namespace Vosmek::Solvers
