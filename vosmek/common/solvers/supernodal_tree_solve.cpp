#include "common/solvers/supernodal_tree_solve.h"

#include "common/api.h"
#include "common/blas_one_column_products.h"
#include "common/parallel_team.h"
#include "common/solvers/supernode_tree.h"

#include <algorithm>
#include <atomic>
#include <cholmod.h>
#include <memory>
#include <queue>

namespace Vosmek::Solvers
{

namespace
{

/// The team the cut is balanced for: the cut depends on the factor alone, never on the threads
/// that solve, so it is made for a team of this many (the cores of a desktop), and serves
/// smaller and larger teams as well.
constexpr int cut_team = 8;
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

/// Cuts the tree of `parent` (the supernodes in a postorder) into whole subtrees (the pieces, as
/// ranges of supernodes, increasing) and the supernodes above them (the top, increasing), so
/// that a team of `team` threads gets through them soonest: the top, solved one supernode after
/// the other, and the pieces, at once. From the roots, the heaviest subtree is split again and
/// again (its root goes to the top, its children's subtrees become pieces), and the cut kept is
/// the one of least estimated time, the top's weight plus the larger of the heaviest piece and
/// the pieces' share of one thread. A tree with a long trunk (the factor of a long strip) keeps
/// a short top so; a weight limit per piece would put the whole trunk above its pieces.
/// @return false, with nothing cut, when the supernodes are not in a postorder
bool balanced_cut(const std::vector<int>& parent, const std::vector<double>& weight, int team,
                  std::vector<std::pair<int, int>>& pieces, std::vector<int>& top)
{
    Subtrees subtrees;
    if (!subtrees_in_postorder(parent, weight, subtrees))
        return false;
    const int count = static_cast<int>(parent.size());
    const std::vector<int>& first = subtrees.first;
    const std::vector<double>& subtree = subtrees.weight;
    std::vector<int> child_count(count + 1, 0);
    for (int s = 0; s < count; s++)
        if (parent[s] >= 0)
            child_count[parent[s] + 1]++;
    std::vector<int> child_start(child_count);
    for (int s = 0; s < count; s++)
        child_start[s + 1] += child_start[s];
    std::vector<int> children(child_start[count]);
    std::vector<int> filled(child_start.begin(), child_start.end() - 1);
    for (int s = 0; s < count; s++)
        if (parent[s] >= 0)
            children[filled[parent[s]]++] = s;

    double total = 0.0;
    for (int s = 0; s < count; s++)
        total += weight[s];
    // The pieces by weight, the heaviest first (ties: the higher supernode).
    std::priority_queue<std::pair<double, int>> heaviest;
    for (int s = 0; s < count; s++)
        if (parent[s] < 0)
            heaviest.emplace(subtree[s], s);
    std::vector<int> split;
    double top_weight = 0.0, best_time = 0.0;
    std::size_t best_splits = 0;
    while (!heaviest.empty()) {
        const auto [piece_weight, root] = heaviest.top();
        const double time = top_weight + std::max(piece_weight, (total - top_weight) / team);
        if (split.empty() || time < best_time) {
            best_time = time;
            best_splits = split.size();
        }
        // Each further split adds to the top what it can take off the pieces at most.
        if (piece_weight <= (total - top_weight) / team ||
            child_start[root] == child_start[root + 1])
            break;
        heaviest.pop();
        split.push_back(root);
        top_weight += weight[root];
        for (int c = child_start[root]; c < child_start[root + 1]; c++)
            heaviest.emplace(subtree[children[c]], children[c]);
    }

    std::vector<char> in_top(count, 0);
    for (std::size_t k = 0; k < best_splits; k++)
        in_top[split[k]] = 1;
    for (int s = 0; s < count; s++) {
        if (in_top[s])
            top.push_back(s);
        else if (parent[s] < 0 || in_top[parent[s]])
            pieces.emplace_back(first[s], s + 1);
    }
    std::sort(pieces.begin(), pieces.end());
    return true;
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
    if (!balanced_cut(supernode_parents(l, n), weight, cut_team, pieces, top))
        return;
    // The team takes the heaviest pieces first, so that none is left alone at the end.
    std::vector<double> piece_weight(pieces.size(), 0.0);
    for (std::size_t p = 0; p < pieces.size(); p++)
        for (int s = pieces[p].first; s < pieces[p].second; s++)
            piece_weight[p] += weight[s];
    piece_order.resize(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); p++)
        piece_order[p] = static_cast<int>(p);
    std::stable_sort(piece_order.begin(), piece_order.end(),
                     [&](int a, int b) { return piece_weight[a] > piece_weight[b]; });
    double top_weight = 0.0;
    for (const int s : top)
        top_weight += weight[s];
    top_share = top_weight / entries;
    heaviest_piece_share = pieces.empty() ? 0.0 : piece_weight[piece_order[0]] / entries;
    is_usable = true;
}

void SupernodalTreeSolve::solve(const double* b, double* x) const
{
    const Supernodes l(factor);
    const int n = static_cast<int>(factor->n);
    const auto* permutation = static_cast<const int*>(factor->Perm);
    // y = P b and x = P^T y by supernodes: each piece gathers and scatters its own columns, the
    // thread of the top the top's, so that every entry of y is set before it is read.
    const std::unique_ptr<double[]> y(new double[n]);
    const auto gather = [&](int first, int end) {
        for (int k = l.first_column[first]; k < l.first_column[end]; k++)
            y[k] = b[permutation[k]];
    };
    const auto scatter = [&](int first, int end) {
        for (int k = l.first_column[first]; k < l.first_column[end]; k++)
            x[permutation[k]] = y[k];
    };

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
        for (int q = next++; q < piece_count; q = next++) {
            const int p = piece_order[q];
            const int end_column = l.first_column[pieces[p].second];
            gather(pieces[p].first, pieces[p].second);
            for (int s = pieces[p].first; s < pieces[p].second; s++)
                forward(l, s, y.get(), buffer, end_column, &outside[p]);
        }
    });
    for (const int s : top)
        gather(s, s + 1);
    for (const auto& list : outside)
        for (const auto& [row, update] : list)
            y[row] -= update;
    for (const int s : top)
        forward(l, s, y.get(), work[0].data(), n, nullptr);

    // Backward: the top from the root down, then the pieces at once.
    for (auto s = top.rbegin(); s != top.rend(); ++s)
        backward(l, *s, y.get(), work[0].data());
    for (const int s : top)
        scatter(s, s + 1);
    next = 0;
    run_team(team, [&](int member) {
        double* buffer = work[member].data();
        for (int q = next++; q < piece_count; q = next++) {
            const int p = piece_order[q];
            for (int s = pieces[p].second - 1; s >= pieces[p].first; s--)
                backward(l, s, y.get(), buffer);
            scatter(pieces[p].first, pieces[p].second);
        }
    });
}

} // namespace Vosmek::Solvers
