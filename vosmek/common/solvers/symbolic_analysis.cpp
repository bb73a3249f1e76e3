#include "common/solvers/symbolic_analysis.h"

#include "common/parallel_team.h"

#include <algorithm>
#include <atomic>
#include <cholmod.h>
#include <cstddef>
#include <functional>
#include <numeric>

namespace Vosmek::Solvers
{

namespace
{

/// The factor is taken as supernodal only from this multiple of CHOLMOD's switch on (operations
/// per entry of the factor): closer to the switch CHOLMOD's own estimate decides.
constexpr double supernodal_margin = 2.0;

/// Columns are handed to the threads in blocks of this many.
constexpr int column_block = 4096;

/// Calls body(j) for every column j below n on a team of threads, blocks of columns in turn.
void over_columns(int n, int team, const std::function<void(int)>& body)
{
    const int blocks = (n + column_block - 1) / column_block;
    std::atomic<int> next{0};
    run_team(team, [&](int) {
        for (int b = next++; b < blocks; b = next++)
            for (int j = b * column_block; j < std::min(n, (b + 1) * column_block); j++)
                body(j);
    });
}

/// A pattern in compressed columns with sorted rows.
struct Pattern {
    std::vector<int> starts, rows;

    cholmod_sparse view(int stype)
    {
        cholmod_sparse view{};
        view.nrow = view.ncol = starts.size() - 1;
        view.nzmax = rows.size();
        view.p = starts.data();
        view.i = rows.data();
        view.stype = stype;
        view.itype = CHOLMOD_INT;
        view.xtype = CHOLMOD_PATTERN;
        view.dtype = CHOLMOD_DOUBLE;
        view.sorted = 1;
        view.packed = 1;
        return view;
    }
};

/// The entries of the symmetric pattern A whose upper triangle is given, moved to the lower
/// (else the upper) triangle of P A P', P placing column i of A at place[i] (the identity when
/// place is null), on the calling thread: a column's rows come in the order of A's columns.
Pattern scattered(int n, const int* starts, const int* rows, const int* place, bool lower)
{
    const auto at = [place](int i) { return place != nullptr ? place[i] : i; };
    Pattern result;
    result.starts.assign(n + 1, 0);
    for (int j = 0; j < n; j++)
        for (int k = starts[j]; k < starts[j + 1]; k++) {
            const int a = at(rows[k]), b = at(j);
            result.starts[(lower ? std::min(a, b) : std::max(a, b)) + 1]++;
        }
    std::partial_sum(result.starts.begin(), result.starts.end(), result.starts.begin());
    std::vector<int> next(result.starts.begin(), result.starts.end() - 1);
    result.rows.resize(result.starts[n]);
    for (int j = 0; j < n; j++)
        for (int k = starts[j]; k < starts[j + 1]; k++) {
            const int a = at(rows[k]), b = at(j);
            result.rows[next[lower ? std::min(a, b) : std::max(a, b)]++] =
                lower ? std::max(a, b) : std::min(a, b);
        }
    return result;
}

/// The transpose of a triangle, its columns' rows sorted: each column takes the rows in the
/// order of the columns they come from.
Pattern transposed(const Pattern& triangle)
{
    const int n = static_cast<int>(triangle.starts.size()) - 1;
    Pattern result;
    result.starts.assign(n + 1, 0);
    for (const int row : triangle.rows)
        result.starts[row + 1]++;
    std::partial_sum(result.starts.begin(), result.starts.end(), result.starts.begin());
    std::vector<int> next(result.starts.begin(), result.starts.end() - 1);
    result.rows.resize(triangle.rows.size());
    for (int c = 0; c < n; c++)
        for (int k = triangle.starts[c]; k < triangle.starts[c + 1]; k++)
            result.rows[next[triangle.rows[k]]++] = c;
    return result;
}

/// The lower (else the upper) triangle of P A P' for the symmetric pattern A whose upper
/// triangle is given, P placing column i of A at place[i] (the identity when place is null),
/// rows sorted. A team counts and fills the columns in any order and sorts each column at the
/// end; one thread moves the entries to the other triangle and transposes that, as CHOLMOD
/// does, which sorts them on the way. The pattern is the same either way.
Pattern permuted_triangle(int n, const int* starts, const int* rows, const int* place, bool lower,
                          int team)
{
    if (team <= 1) {
        // The lower triangle of A itself comes sorted: column i takes its rows j in order.
        if (place == nullptr && lower)
            return scattered(n, starts, rows, place, lower);
        return transposed(scattered(n, starts, rows, place, !lower));
    }
    const auto at = [place](int i) { return place != nullptr ? place[i] : i; };
    const auto column_of = [lower](int a, int b) {
        return lower ? std::min(a, b) : std::max(a, b);
    };
    std::vector<std::atomic<int>> next(n);
    over_columns(n, team, [&](int j) {
        for (int k = starts[j]; k < starts[j + 1]; k++)
            next[column_of(at(rows[k]), at(j))].fetch_add(1, std::memory_order_relaxed);
    });
    Pattern result;
    result.starts.assign(n + 1, 0);
    for (int c = 0; c < n; c++)
        result.starts[c + 1] = result.starts[c] + next[c].load(std::memory_order_relaxed);
    for (int c = 0; c < n; c++)
        next[c].store(result.starts[c], std::memory_order_relaxed);
    result.rows.resize(result.starts[n]);
    over_columns(n, team, [&](int j) {
        for (int k = starts[j]; k < starts[j + 1]; k++) {
            const int a = at(rows[k]), b = at(j);
            const int row = lower ? std::max(a, b) : std::min(a, b);
            result.rows[next[column_of(a, b)].fetch_add(1, std::memory_order_relaxed)] = row;
        }
    });
    over_columns(n, team, [&](int c) {
        const auto first = result.rows.begin() + result.starts[c];
        const auto last = result.rows.begin() + result.starts[c + 1];
        if (!std::is_sorted(first, last))
            std::sort(first, last);
    });
    return result;
}

class Analysis
{
public:
    Analysis(const cholmod_sparse& upper, const std::vector<std::pair<int, int>>& candidates,
             int threads)
        : n(static_cast<int>(upper.ncol)), starts(static_cast<const int*>(upper.p)),
          rows(static_cast<const int*>(upper.i)),
          team(team_size(upper.nzmax, std::size_t(1) << 17, threads)), range_of(n, -1)
    {
        keep_closed_ranges(candidates);
    }

    /// The elimination tree: parent[j] is the first row below the diagonal of column j of the
    /// factor, -1 for a root. By Liu's algorithm with path compression, column after column:
    /// a range's columns reach only rows in the range, and the columns outside the ranges only
    /// rows before them, whose ranges are done.
    std::vector<int> elimination_tree() const
    {
        std::vector<int> parent(n, -1), ancestor(n, -1);
        const auto add_column = [&](int k) {
            for (int p = starts[k]; p < starts[k + 1] && rows[p] < k; p++) {
                int i = rows[p];
                while (ancestor[i] != -1 && ancestor[i] != k) {
                    const int next = ancestor[i];
                    ancestor[i] = k;
                    i = next;
                }
                if (ancestor[i] == -1) {
                    ancestor[i] = k;
                    parent[i] = k;
                }
            }
        };
        over_ranges([&](int first, int end) {
            for (int k = first; k < end; k++)
                add_column(k);
        });
        for (int k = 0; k < n; k++)
            if (range_of[k] < 0)
                add_column(k);
        return parent;
    }

    /// The number of entries of each column of the factor, its diagonal included, by the
    /// row-subtree method of Gilbert, Ng and Peyton: along a postorder, column j counts once
    /// for each row i of the lower triangle's column j of which it is a leaf of the row subtree,
    /// less once at the least common ancestor of it and the previous leaf; the counts are the
    /// sums of these over the subtrees. A row of a range is a row of that range's columns only,
    /// and the range's subtrees hold all their descendants: the ranges take their own rows at
    /// once, and the calling thread the other rows along the whole postorder.
    std::vector<int> column_counts(const std::vector<int>& parent, const std::vector<int>& post,
                                   const Pattern& lower) const
    {
        std::vector<int> first(n, -1), delta(n, 0);
        for (int k = 0; k < n; k++) {
            int j = post[k];
            delta[j] = first[j] == -1 ? 1 : 0;
            for (; j != -1 && first[j] == -1; j = parent[j])
                first[j] = k;
        }
        std::vector<int> max_first(n, -1), previous_leaf(n, -1), ancestor(n);
        std::iota(ancestor.begin(), ancestor.end(), 0);
        // Whether j is a leaf of row i's subtree, and then the ancestor at which the subtree's
        // path from the previous leaf joins j's.
        const auto count_entry = [&](int i, int j) {
            if (first[j] <= max_first[i])
                return;
            max_first[i] = first[j];
            const int previous = previous_leaf[i];
            previous_leaf[i] = j;
            delta[j]++;
            if (previous == -1)
                return;
            int q = previous;
            while (q != ancestor[q])
                q = ancestor[q];
            for (int s = previous; s != q;) {
                const int up = ancestor[s];
                ancestor[s] = q;
                s = up;
            }
            delta[q]--;
        };
        const int* lower_starts = lower.starts.data();
        const int* lower_rows = lower.rows.data();
        // The rows of column j after the diagonal, before and from `end`.
        const auto split = [&](int j, int end) {
            const int* begin = lower_rows + lower_starts[j];
            const int* last = lower_rows + lower_starts[j + 1];
            return std::lower_bound(begin, last, end);
        };
        std::vector<std::vector<int>> range_post(ranges.size());
        for (int k = 0; k < n; k++)
            if (range_of[post[k]] >= 0)
                range_post[range_of[post[k]]].push_back(post[k]);
        std::atomic<int> next{0};
        const int range_count = static_cast<int>(ranges.size());
        run_team(std::min(team, range_count), [&](int) {
            for (int r = next++; r < range_count; r = next++) {
                const int end = ranges[r].second;
                for (const int j : range_post[r]) {
                    const int* outside = split(j, end);
                    for (const int* p = lower_rows + lower_starts[j]; p != outside; p++)
                        if (*p > j)
                            count_entry(*p, j);
                    if (parent[j] != -1)
                        ancestor[j] = parent[j];
                }
            }
        });
        std::iota(ancestor.begin(), ancestor.end(), 0);
        for (int k = 0; k < n; k++) {
            const int j = post[k];
            if (parent[j] != -1)
                delta[parent[j]]--;
            const int r = range_of[j];
            const int* p = r >= 0 ? split(j, ranges[r].second) : lower_rows + lower_starts[j];
            for (; p != lower_rows + lower_starts[j + 1]; p++)
                if (*p > j)
                    count_entry(*p, j);
            if (parent[j] != -1)
                ancestor[j] = parent[j];
        }
        for (int j = 0; j < n; j++)
            if (parent[j] != -1)
                delta[parent[j]] += delta[j];
        return delta;
    }

    Pattern triangle(const int* place, bool lower) const
    {
        return permuted_triangle(n, starts, rows, place, lower, team);
    }

    int size() const { return n; }
    int team_members() const { return team; }

private:
    /// Keeps the candidate ranges that lie in order within the columns and whose columns hold
    /// no row before the range.
    void keep_closed_ranges(const std::vector<std::pair<int, int>>& candidates)
    {
        int last_end = 0;
        std::vector<std::pair<int, int>> ordered;
        for (const auto& [first, end] : candidates)
            if (first >= last_end && first < end && end <= n) {
                ordered.emplace_back(first, end);
                last_end = end;
            }
        std::vector<char> closed(ordered.size(), 0);
        std::atomic<int> next{0};
        const int count = static_cast<int>(ordered.size());
        run_team(std::min(team, count), [&](int) {
            for (int r = next++; r < count; r = next++) {
                const auto [first, end] = ordered[r];
                closed[r] = 1;
                for (int j = first; j < end && closed[r]; j++)
                    closed[r] = starts[j] == starts[j + 1] || rows[starts[j]] >= first;
            }
        });
        for (int r = 0; r < count; r++)
            if (closed[r]) {
                const int id = static_cast<int>(ranges.size());
                ranges.push_back(ordered[r]);
                std::fill(range_of.begin() + ordered[r].first, range_of.begin() + ordered[r].second,
                          id);
            }
    }

    /// Calls body(first, end) for each kept range on the team.
    void over_ranges(const std::function<void(int, int)>& body) const
    {
        std::atomic<int> next{0};
        const int count = static_cast<int>(ranges.size());
        run_team(std::min(team, count), [&](int) {
            for (int r = next++; r < count; r = next++)
                body(ranges[r].first, ranges[r].second);
        });
    }

    const int n;
    const int* starts;
    const int* rows;
    const int team;
    std::vector<std::pair<int, int>> ranges;
    /// The kept range of each column, -1 outside them.
    std::vector<int> range_of;
};

} // namespace

cholmod_factor* analyze_supernodal(const cholmod_sparse& upper,
                                   const std::vector<std::pair<int, int>>& ranges, int threads,
                                   cholmod_common& common)
{
    if (common.supernodal < CHOLMOD_AUTO || !common.postorder || common.nmethods != 1 ||
        common.method[0].ordering != CHOLMOD_NATURAL || upper.stype <= 0 ||
        upper.itype != CHOLMOD_INT || !upper.packed || !upper.sorted || upper.nrow != upper.ncol)
        return nullptr;
    const Analysis analysis(upper, ranges, threads);
    const int n = analysis.size();
    std::vector<int> parent = analysis.elimination_tree();
    std::vector<int> post(n);
    if (cholmod_postorder(parent.data(), n, nullptr, post.data(), &common) != n)
        return nullptr;
    const std::vector<int> counts =
        analysis.column_counts(parent, post, analysis.triangle(nullptr, /* lower = */ true));

    // CHOLMOD takes a factor as supernodal from supernodal_switch operations per entry on.
    double entries = 0.0, operations = 0.0;
    for (const int c : counts) {
        entries += c;
        operations += double(c) * c;
    }
    if (common.supernodal == CHOLMOD_AUTO &&
        operations < supernodal_margin * common.supernodal_switch * entries)
        return nullptr;

    // The order of the factor: the postorder weighted by the counts, as CHOLMOD's analysis
    // follows the given order with it; the tree and the counts renumbered in it.
    if (cholmod_postorder(parent.data(), n, const_cast<int*>(counts.data()), post.data(),
                          &common) != n)
        return nullptr;
    std::vector<int> place(n), ordered_parent(n), ordered_counts(n);
    for (int k = 0; k < n; k++)
        place[post[k]] = k;
    for (int k = 0; k < n; k++) {
        const int p = parent[post[k]];
        ordered_parent[k] = p < 0 ? -1 : place[p];
        ordered_counts[k] = counts[post[k]];
    }
    std::vector<int>().swap(parent);
    Pattern ordered = analysis.triangle(place.data(), /* lower = */ false);
    cholmod_sparse view = ordered.view(1);

    cholmod_factor* factor = cholmod_allocate_factor(n, &common);
    if (factor == nullptr)
        return nullptr;
    std::copy(post.begin(), post.end(), static_cast<int*>(factor->Perm));
    std::copy(ordered_counts.begin(), ordered_counts.end(), static_cast<int*>(factor->ColCount));
    factor->ordering = CHOLMOD_POSTORDERED;
    if (!cholmod_super_symbolic(&view, nullptr, ordered_parent.data(), factor, &common)) {
        cholmod_free_factor(&factor, &common);
        return nullptr;
    }
    return factor;
}

} // namespace Vosmek::Solvers
