#include "common/solvers/supernodal_factorization.h"

#include "common/blas_one_column_products.h"
#include "common/lapack_factorizations.h"
#include "common/parallel_team.h"
#include "common/solvers/supernode_tree.h"

#include <algorithm>
#include <atomic>
#include <cholmod.h>
#include <vector>

namespace Vosmek::Solvers
{

namespace
{

/// A piece holds at most this share of the factorization's work (estimated by rows times
/// columns squared of each supernode): enough pieces for the threads to balance.
constexpr int pieces_per_factor = 64;
/// The rows of a top supernode that one member of a team updates at a time.
constexpr int block_rows = 256;
/// The fewest entries of a factor that the engine factorizes.
constexpr double engine_entries = 4e7;
/// Whether tests have the engine factorize every supernodal factor.
std::atomic<bool> every_factor{false};

using Supernodes = SupernodeArrays<double>;

class Factorization
{
public:
    Factorization(const cholmod_sparse& lower, cholmod_factor* factor, int threads)
        : n(static_cast<int>(factor->n)), l(factor), threads(threads),
          a_starts(static_cast<const int*>(lower.p)), a_rows(static_cast<const int*>(lower.i)),
          a_values(static_cast<const double*>(lower.x))
    {
    }

    int run()
    {
        find_updaters();
        cut();
        const int piece_count = static_cast<int>(pieces.size());
        const int team = std::max(1, std::min(piece_count, threads));
        std::vector<Workspace> work(team);
        std::vector<int> failed(piece_count, n);
        std::atomic<int> next{0};
        run_team(team, [&](int member) {
            for (int p = next++; p < piece_count; p = next++)
                for (int s = pieces[p].first; s < pieces[p].second; s++) {
                    make_rows(s, 0, l.row_count(s), work[member]);
                    failed[p] = finish(s);
                    if (failed[p] < n)
                        break;
                }
        });
        int first_failure = *std::min_element(failed.begin(), failed.end());

        // The top by heights: supernodes of one height are not each other's ancestors. Each
        // pass makes the blocks of rows of one height's supernodes, then their diagonal blocks
        // are factorized (the only one of its height on the calling thread, whose products
        // take the threads themselves). A failed pivot leaves its ancestors meaningless but
        // stops nothing: the first failure in the supernodes' order is the one reported, as a
        // factorization one supernode after the other finds it.
        for (const std::vector<int>& level : top_levels) {
            std::vector<std::pair<int, int>> blocks;
            std::size_t entries = 0;
            for (const int s : level) {
                for (int b = 0; b * block_rows < l.row_count(s); b++)
                    blocks.emplace_back(s, b);
                entries += std::size_t(l.row_count(s)) * l.columns(s);
            }
            const int block_count = static_cast<int>(blocks.size());
            const int block_team =
                std::min(block_count, team_size(entries, std::size_t(1) << 14, threads));
            std::vector<Workspace> block_work(std::max(block_team, 1));
            std::atomic<int> next_block{0};
            run_team(block_team, [&](int member) {
                for (int b = next_block++; b < block_count; b = next_block++) {
                    const auto [s, block] = blocks[b];
                    const int first_row = block * block_rows;
                    make_rows(s, first_row, std::min(l.row_count(s), first_row + block_rows),
                              block_work[member]);
                }
            });
            const int count = static_cast<int>(level.size());
            std::vector<int> level_failed(count, n);
            std::atomic<int> next_finish{0};
            run_team(count > 1 ? std::min(count, std::max(block_team, 1)) : 1, [&](int) {
                for (int i = next_finish++; i < count; i = next_finish++)
                    level_failed[i] = finish(level[i]);
            });
            for (const int failure : level_failed)
                first_failure = std::min(first_failure, failure);
        }
        return first_failure;
    }

private:
    struct Workspace {
        /// The places among the rows of the supernode being made of the rows of an update.
        std::vector<int> places;
        /// The product of an update.
        std::vector<double> product;
    };

    /// For each supernode, the supernodes that have rows in its columns, increasing.
    void find_updaters()
    {
        std::vector<int> supernode_of(n);
        for (int s = 0; s < l.count; s++)
            std::fill(supernode_of.begin() + l.first_column[s],
                      supernode_of.begin() + l.first_column[s + 1], s);
        updater_starts.assign(l.count + 1, 0);
        // The rows of a supernode are sorted, so the rows in one supernode's columns follow
        // each other.
        const auto for_each_updated = [&](int d, auto&& body) {
            int last = -1;
            for (int q = l.row_start[d] + l.columns(d); q < l.row_start[d + 1]; q++) {
                const int t = supernode_of[l.rows[q]];
                if (t != last)
                    body(t);
                last = t;
            }
        };
        for (int d = 0; d < l.count; d++)
            for_each_updated(d, [&](int t) { updater_starts[t + 1]++; });
        for (int s = 0; s < l.count; s++)
            updater_starts[s + 1] += updater_starts[s];
        updaters.resize(updater_starts[l.count]);
        std::vector<int> fill(updater_starts.begin(), updater_starts.end() - 1);
        for (int d = 0; d < l.count; d++)
            for_each_updated(d, [&](int t) { updaters[fill[t]++] = d; });
        parent = supernode_parents(l, n);
    }

    /// The pieces: the largest subtrees of at most a share of the work, whose supernodes are
    /// ranges in a postorder. Without a postorder every supernode is in the top.
    void cut()
    {
        std::vector<double> weight(l.count);
        for (int s = 0; s < l.count; s++)
            weight[s] = double(l.row_count(s)) * l.columns(s) * l.columns(s);
        SubtreeCut found;
        if (!cut_into_subtrees(parent, std::move(weight), pieces_per_factor, found)) {
            for (int s = 0; s < l.count; s++) {
                top.push_back(s);
                top_levels.push_back({s});
            }
            return;
        }
        pieces = std::move(found.pieces);
        top = std::move(found.top);
        group_top();
    }

    /// The top's supernodes by their heights above the pieces (children come first).
    void group_top()
    {
        std::vector<int> height(l.count, 0);
        std::vector<char> in_top(l.count, 0);
        for (const int s : top)
            in_top[s] = 1;
        for (int s = 0; s < l.count; s++)
            if (parent[s] >= 0)
                height[parent[s]] = std::max(height[parent[s]], height[s] + in_top[s]);
        for (const int s : top) {
            if (height[s] >= static_cast<int>(top_levels.size()))
                top_levels.resize(height[s] + 1);
            top_levels[height[s]].push_back(s);
        }
    }

    /// The rows [first_row, end_row) of supernode s's block: its columns of the matrix less the
    /// updates of the supernodes with rows in them, in the order of those supernodes.
    void make_rows(int s, int first_row, int end_row, Workspace& work) const
    {
        load(s, first_row, end_row);
        for (int u = updater_starts[s]; u < updater_starts[s + 1]; u++)
            update(s, updaters[u], first_row, end_row, work);
    }

    /// The rows [first_row, end_row) of supernode s's block: its columns of the matrix.
    void load(int s, int first_row, int end_row) const
    {
        const int rows = l.row_count(s), k1 = l.first_column[s];
        const int* s_row = l.rows + l.row_start[s];
        double* block = l.block(s);
        for (int j = 0; j < l.columns(s); j++) {
            double* column = block + std::size_t(j) * rows;
            std::fill(column + first_row, column + end_row, 0.0);
            // The matrix's rows of the column are among the supernode's, both sorted.
            const int* a_end = a_rows + a_starts[k1 + j + 1];
            const int* a = std::lower_bound(a_rows + a_starts[k1 + j], a_end, s_row[first_row]);
            for (int i = first_row; a != a_end; a++, i++) {
                if (s_row[i] != *a)
                    i = static_cast<int>(std::lower_bound(s_row + i, s_row + rows, *a) - s_row);
                if (i >= end_row)
                    break;
                column[i] = a_values[a - a_rows];
            }
        }
    }

    /// Subtracts from the rows [first_row, end_row) of supernode s's block the update of
    /// supernode d: L_d(rows in block) L_d(rows in s's columns)^T, below the diagonal.
    void update(int s, int d, int first_row, int end_row, Workspace& work) const
    {
        const int k1 = l.first_column[s], k2 = l.first_column[s + 1];
        const int rows = l.row_count(s);
        const int* s_row = l.rows + l.row_start[s];
        const int d_rows = l.row_count(d), d_columns = l.columns(d);
        const int* d_row = l.rows + l.row_start[d];
        const double* d_block = l.block(d);
        // d's rows in s's columns are [p1, p2); from p1 on they are among s's rows, and those
        // in the block are [qa, qb).
        const auto from = [&](int begin, int row) {
            return static_cast<int>(std::lower_bound(d_row + begin, d_row + d_rows, row) - d_row);
        };
        const int p1 = from(d_columns, k1), p2 = from(p1, k2);
        const int qa = first_row == 0 ? p1 : from(p1, s_row[first_row]);
        const int qb = end_row == rows ? d_rows : from(qa, s_row[end_row]);
        if (qa >= qb)
            return;
        // The columns of the update before the block's end: only they reach the block below
        // the diagonal.
        const int m = qb - qa, columns = std::min(p2, qb) - p1;
        work.product.resize(std::size_t(m) * columns);
        double* product = work.product.data();
        const double one = 1.0, zero = 0.0;
        if (qa == p1) {
            // The block's top is the update's diagonal block, of which the lower triangle
            // counts.
            dsyrk_("L", "N", &columns, &d_columns, &one, d_block + p1, &d_rows, &zero, product, &m);
            const int below = m - columns;
            if (below > 0)
                dgemm_("N", "T", &below, &columns, &d_columns, &one, d_block + p1 + columns,
                       &d_rows, d_block + p1, &d_rows, &zero, product + columns, &m);
        } else {
            dgemm_("N", "T", &m, &columns, &d_columns, &one, d_block + qa, &d_rows, d_block + p1,
                   &d_rows, &zero, product, &m);
        }
        // The places of d's rows among s's rows, which often follow each other.
        work.places.resize(m);
        for (int ii = 0, i = first_row; ii < m; ii++, i++) {
            if (s_row[i] != d_row[qa + ii])
                i = static_cast<int>(std::lower_bound(s_row + i, s_row + end_row, d_row[qa + ii]) -
                                     s_row);
            work.places[ii] = i;
        }
        double* block = l.block(s);
        for (int jj = 0; jj < columns; jj++) {
            double* target = block + std::size_t(d_row[p1 + jj] - k1) * rows;
            const double* source = product + std::size_t(jj) * m;
            // The rows before the column's own lie above the diagonal.
            for (int ii = std::max(0, p1 + jj - qa); ii < m; ii++)
                target[work.places[ii]] -= source[ii];
        }
    }

    /// The Cholesky factorization of supernode s's diagonal block and the solve of its rows
    /// below; the first column whose pivot is not positive, else n.
    int finish(int s) const
    {
        const int rows = l.row_count(s), columns = l.columns(s);
        double* block = l.block(s);
        int info = 0;
        dpotrf_("L", &columns, block, &rows, &info, 1);
        if (info != 0)
            return l.first_column[s] + info - 1;
        const int below = rows - columns;
        const double one = 1.0;
        if (below > 0)
            dtrsm_("R", "L", "T", "N", &below, &columns, &one, block, &rows, block + columns,
                   &rows);
        return n;
    }

    const int n;
    const Supernodes l;
    const int threads;
    const int* a_starts;
    const int* a_rows;
    const double* a_values;
    std::vector<int> updater_starts, updaters, parent;
    std::vector<std::pair<int, int>> pieces;
    /// The supernodes in no piece, increasing, and grouped by height.
    std::vector<int> top;
    std::vector<std::vector<int>> top_levels;
};

} // namespace

int factorize_supernodes(const cholmod_sparse& lower, cholmod_factor* factor, int threads)
{
    return Factorization(lower, factor, threads).run();
}

bool factorized_by_engine(const cholmod_factor* factor)
{
    return factor->is_super && (every_factor || double(factor->xsize) >= engine_entries);
}

namespace Testing
{

EngineFactorizesSupernodes::EngineFactorizesSupernodes()
{
    every_factor = true;
}

EngineFactorizesSupernodes::~EngineFactorizesSupernodes()
{
    every_factor = false;
}

} // namespace Testing

} // namespace Vosmek::Solvers
