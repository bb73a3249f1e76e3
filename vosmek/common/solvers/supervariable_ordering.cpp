#include "common/solvers/supervariable_ordering.h"

#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "common/solvers/nested_dissection.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numeric>

namespace Vosmek::Solvers
{

namespace
{

/// Scrambles a row index, so that sums of the results tell patterns apart. Patterns that the
/// sums do not tell apart are compared entry by entry, so one multiplication is enough.
std::uint64_t scramble(std::uint64_t x)
{
    x = (x + 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
    return x ^ (x >> 31);
}

/// The supervariables split into ranges of consecutive ones, for passes whose ranges the
/// engine's threads take in turn: one range on one thread, else four per thread of about equal
/// numbers. Large graphs only: below some hundred thousand entries waking the threads costs
/// more than the work.
class Ranges
{
public:
    Ranges(int size, std::size_t entries, int threads)
        : team(team_size(entries, std::size_t(1) << 18, threads)),
          begins(static_cast<std::size_t>(team > 1 ? 4 * team : 1) + 1, size)
    {
        const int parts = static_cast<int>(begins.size()) - 1;
        for (int r = 0; r < parts; r++)
            begins[r] = static_cast<int>(static_cast<long long>(size) * r / parts);
    }

    int count() const { return static_cast<int>(begins.size()) - 1; }
    /// The first supervariable of range r; begin(count()) is the size.
    int begin(int r) const { return begins[r]; }

    /// Calls body(range, begin, end) once for each range.
    void run(const std::function<void(int, int, int)>& body) const
    {
        std::atomic<int> next{0};
        run_team(team, [&](int) {
            for (int r = next++; r < count(); r = next++)
                body(r, begins[r], begins[r + 1]);
        });
    }

private:
    int team;
    std::vector<int> begins;
};

/// From this many supervariables on, the graph is ordered by nested dissection, into pieces of
/// at most nested_dissection_piece supervariables. On the graph of a P2 mesh of 1.29e6 nodes its
/// factor holds fewer entries than AMD's (9.06e7 against 9.30e7) and takes 30 % fewer
/// operations (4.6e10 against 6.7e10), and the ordering takes 1.2 s on 8 threads where AMD took
/// 2.6 s on one. On smaller graphs AMD's factor holds fewer entries: 0.5 % at 4.1e5 nodes, 4 %
/// at 1.6e5.
constexpr int nested_dissection_size = 500000;
/// The columns whose patterns may be equal are found in 2^bucket_bits buckets of their hashes.
constexpr int bucket_bits = 10;
constexpr int buckets = 1 << bucket_bits;
constexpr int nested_dissection_piece = 8192;

} // namespace

SupervariableOrdering::SupervariableOrdering(int size, const int* col_starts, const int* rows)
    : n(size), threads(VosmekCommonApi.get_integral_param_value(ThreadCount))
{
    find_supervariables(col_starts, rows);
    build_supervariable_graph(col_starts, rows);
    order_supervariables();
    build_skeleton();
}

void SupervariableOrdering::find_supervariables(const int* col_starts, const int* rows)
{
    auto length = [&](int j) { return col_starts[j + 1] - col_starts[j]; };
    auto same_pattern = [&](int a, int b) {
        return std::equal(rows + col_starts[a], rows + col_starts[a + 1], rows + col_starts[b]);
    };
    // The unknowns of an edge or of an element are numbered together: most columns have the
    // pattern of the column before, which one comparison finds. Only the first column of each
    // run of equal neighbours is looked up among the others.
    std::vector<int> run_of(n);
    std::vector<int> heads;
    for (int j = 0; j < n; j++) {
        const bool continues = j > 0 && length(j) == length(j - 1) && same_pattern(j, j - 1);
        run_of[j] = continues ? run_of[j - 1] : j;
        if (!continues)
            heads.push_back(j);
    }

    // A hash of each pattern, independent of the row order, narrows the candidates to columns
    // of equal hash and length; those are then compared entry by entry.
    std::vector<std::uint64_t> hash(n, 0);
    const int head_total = static_cast<int>(heads.size());
    const Ranges head_ranges(head_total, col_starts[n], threads);
    head_ranges.run([&](int, int begin, int end) {
        for (int h = begin; h < end; h++) {
            const int j = heads[h];
            for (int k = col_starts[j]; k < col_starts[j + 1]; k++)
                hash[j] += scramble(static_cast<std::uint64_t>(rows[k]));
        }
    });
    // Candidates share their hash, so the heads are split into buckets by its leading bits,
    // each bucket keeping the heads in increasing order; the threads take the buckets in ranges
    // and sort each by hash and length, ties by the column, which lines the candidates up in
    // runs (the same runs and orders on any number of threads).
    const auto bucket_of = [&](int j) { return static_cast<int>(hash[j] >> (64 - bucket_bits)); };
    const int ranges_count = head_ranges.count();
    std::vector<int> bucket_starts(static_cast<std::size_t>(ranges_count) * buckets + 1, 0);
    // The place of range r's first head of bucket b follows bucket_starts[b * ranges + r].
    head_ranges.run([&](int r, int begin, int end) {
        for (int h = begin; h < end; h++)
            bucket_starts[std::size_t(bucket_of(heads[h])) * ranges_count + r + 1]++;
    });
    std::partial_sum(bucket_starts.begin(), bucket_starts.end(), bucket_starts.begin());
    std::vector<int> candidates(heads.size());
    head_ranges.run([&](int r, int begin, int end) {
        std::vector<int> next(buckets);
        for (int b = 0; b < buckets; b++)
            next[b] = bucket_starts[std::size_t(b) * ranges_count + r];
        for (int h = begin; h < end; h++)
            candidates[next[bucket_of(heads[h])]++] = heads[h];
    });
    std::vector<int>().swap(heads);

    // Within a run of candidates, each column joins the first earlier column of its pattern.
    // Runs hold one pattern but for hash collisions, so the search is short. The smallest
    // column of a pattern heads a run, so it represents the pattern as it would among all
    // columns.
    const auto before = [&](int a, int b) {
        if (hash[a] != hash[b])
            return hash[a] < hash[b];
        if (length(a) != length(b))
            return length(a) < length(b);
        return a < b;
    };
    std::vector<int> representative(n);
    const Ranges bucket_ranges(buckets, col_starts[n], threads);
    bucket_ranges.run([&](int, int first_bucket, int end_bucket) {
        std::vector<int> run_patterns;
        const int first = bucket_starts[std::size_t(first_bucket) * ranges_count];
        const int last = bucket_starts[std::size_t(end_bucket) * ranges_count];
        for (int b = first_bucket; b < end_bucket; b++)
            std::sort(candidates.begin() + bucket_starts[std::size_t(b) * ranges_count],
                      candidates.begin() + bucket_starts[std::size_t(b + 1) * ranges_count],
                      before);
        for (int begin = first; begin < last;) {
            const int head = candidates[begin];
            int end = begin + 1;
            while (end < last && hash[candidates[end]] == hash[head] &&
                   length(candidates[end]) == length(head))
                end++;
            run_patterns.clear();
            for (int k = begin; k < end; k++) {
                const int j = candidates[k];
                const auto known = std::find_if(run_patterns.begin(), run_patterns.end(),
                                                [&](int r) { return same_pattern(r, j); });
                representative[j] = known == run_patterns.end() ? j : *known;
                if (known == run_patterns.end())
                    run_patterns.push_back(j);
            }
            begin = end;
        }
    });
    for (int j = 0; j < n; j++)
        representative[j] = representative[run_of[j]];
    number_supervariables(representative);
}

void SupervariableOrdering::number_supervariables(const std::vector<int>& representative)
{
    // A representative is the smallest column of its supervariable, so one sweep numbers the
    // supervariables in the order of their first columns.
    supervariable_of.resize(n);
    int count = 0;
    for (int j = 0; j < n; j++)
        supervariable_of[j] =
            representative[j] == j ? count++ : supervariable_of[representative[j]];
    first_member.assign(count + 1, 0);
    for (int j = 0; j < n; j++)
        first_member[supervariable_of[j] + 1]++;
    std::partial_sum(first_member.begin(), first_member.end(), first_member.begin());
    members.resize(n);
    std::vector<int> next(first_member.begin(), first_member.end() - 1);
    for (int j = 0; j < n; j++)
        members[next[supervariable_of[j]]++] = j;
}

void SupervariableOrdering::build_supervariable_graph(const int* col_starts, const int* rows)
{
    // The columns of a supervariable share their pattern, so its first column gives its
    // neighbours. A stored pattern that is not symmetric gives a graph that is not; the union
    // with the transpose makes it symmetric, as AMD and the skeleton need. Every list comes out
    // sorted, whoever builds it: the graph is the same on any number of threads.
    const int count = supervariable_count();
    const Ranges ranges(count, col_starts[n], threads);
    std::vector<std::vector<int>> range_lists(ranges.count());
    std::vector<int> out_starts(count + 1, 0);
    ranges.run([&](int r, int begin, int end) {
        std::vector<int>& list = range_lists[r];
        for (int s = begin; s < end; s++) {
            const int column = members[first_member[s]];
            const std::size_t list_begin = list.size();
            // The rows of a neighbour (the functions of an edge) mostly follow one another: a
            // run of them is listed once, and the sort below has a few entries to order.
            int listed = s;
            for (int k = col_starts[column]; k < col_starts[column + 1]; k++) {
                const int t = supervariable_of[rows[k]];
                if (t != s && t != listed) {
                    list.push_back(t);
                    listed = t;
                }
            }
            std::sort(list.begin() + list_begin, list.end());
            list.erase(std::unique(list.begin() + list_begin, list.end()), list.end());
            out_starts[s + 1] = static_cast<int>(list.size() - list_begin);
        }
    });
    std::partial_sum(out_starts.begin(), out_starts.end(), out_starts.begin());
    std::vector<int> out(out_starts[count]);
    ranges.run([&](int r, int begin, int) {
        std::copy(range_lists[r].begin(), range_lists[r].end(), out.begin() + out_starts[begin]);
        std::vector<int>().swap(range_lists[r]);
    });

    // The transpose. One thread lists each supervariable's in-neighbours in increasing order;
    // several count and place them in any order, and each list is sorted at the end.
    std::vector<int> in_starts(count + 1, 0), in(out.size());
    if (ranges.count() == 1) {
        for (const int t : out)
            in_starts[t + 1]++;
        std::partial_sum(in_starts.begin(), in_starts.end(), in_starts.begin());
        std::vector<int> next(in_starts.begin(), in_starts.end() - 1);
        for (int s = 0; s < count; s++)
            for (int k = out_starts[s]; k < out_starts[s + 1]; k++)
                in[next[out[k]]++] = s;
    } else {
        std::vector<std::atomic<int>> next(count);
        ranges.run([&](int, int begin, int end) {
            for (int k = out_starts[begin]; k < out_starts[end]; k++)
                next[out[k]].fetch_add(1, std::memory_order_relaxed);
        });
        for (int t = 0; t < count; t++)
            in_starts[t + 1] = in_starts[t] + next[t].load(std::memory_order_relaxed);
        for (int t = 0; t < count; t++)
            next[t].store(in_starts[t], std::memory_order_relaxed);
        ranges.run([&](int, int begin, int end) {
            for (int s = begin; s < end; s++)
                for (int k = out_starts[s]; k < out_starts[s + 1]; k++)
                    in[next[out[k]].fetch_add(1, std::memory_order_relaxed)] = s;
        });
        ranges.run([&](int, int begin, int end) {
            for (int t = begin; t < end; t++)
                if (!std::is_sorted(in.begin() + in_starts[t], in.begin() + in_starts[t + 1]))
                    std::sort(in.begin() + in_starts[t], in.begin() + in_starts[t + 1]);
        });
    }

    // The in-neighbours come sorted. Where they are the out-neighbours,
    // as in every symmetric pattern, they are the list; else the list is the union.
    graph_starts.assign(count + 1, 0);
    ranges.run([&](int r, int begin, int end) {
        std::vector<int>& list = range_lists[r];
        for (int s = begin; s < end; s++) {
            const auto out_begin = out.begin() + out_starts[s],
                       out_end = out.begin() + out_starts[s + 1];
            const auto in_begin = in.begin() + in_starts[s], in_end = in.begin() + in_starts[s + 1];
            const std::size_t list_begin = list.size();
            if (out_end - out_begin == in_end - in_begin && std::equal(in_begin, in_end, out_begin))
                list.insert(list.end(), in_begin, in_end);
            else
                std::set_union(out_begin, out_end, in_begin, in_end, std::back_inserter(list));
            graph_starts[s + 1] = static_cast<int>(list.size() - list_begin);
        }
    });
    std::partial_sum(graph_starts.begin(), graph_starts.end(), graph_starts.begin());
    graph_neighbours.resize(graph_starts[count]);
    ranges.run([&](int r, int begin, int) {
        std::copy(range_lists[r].begin(), range_lists[r].end(),
                  graph_neighbours.begin() + graph_starts[begin]);
    });
}

void SupervariableOrdering::order_supervariables()
{
    const int count = supervariable_count();
    const std::vector<int> elimination =
        count >= nested_dissection_size
            ? nested_dissection_order(count, graph_starts.data(), graph_neighbours.data(),
                                      nested_dissection_piece, threads, &pieces)
            : minimum_degree_order(count, graph_starts.data(), graph_neighbours.data());

    position.resize(count);
    order.clear();
    order.reserve(n);
    for (int k = 0; k < count; k++) {
        const int s = elimination[k];
        position[s] = k;
        order.insert(order.end(), members.begin() + first_member[s],
                     members.begin() + first_member[s + 1]);
    }
}

void SupervariableOrdering::build_skeleton()
{
    // The columns of a supervariable take consecutive places, from the place after the columns
    // of the supervariables eliminated before it.
    const int count = supervariable_count();
    std::vector<int> by_position(count), first_place(count);
    for (int s = 0; s < count; s++)
        by_position[position[s]] = s;
    std::vector<int> position_place(count + 1);
    for (int k = 0, place = 0; k < count; k++) {
        const int s = by_position[k];
        first_place[s] = position_place[k] = place;
        place += first_member[s + 1] - first_member[s];
    }
    position_place[count] = n;
    // A piece's supervariables take consecutive places, and its neighbours outside it later ones.
    for (auto& [first, end] : pieces) {
        first = position_place[first];
        end = position_place[end];
    }

    // Every column of supervariable t holds the same rows above its diagonal: the first places
    // of the neighbours eliminated before t, increasing, and t's own first place (the diagonal
    // of t's first column).
    const Ranges ranges(count, graph_neighbours.size(), threads);
    std::vector<std::vector<int>> range_rows(ranges.count());
    std::vector<int> shared_starts(count + 1, 0);
    ranges.run([&](int r, int begin, int end) {
        std::vector<int>& rows = range_rows[r];
        for (int k = begin; k < end; k++) {
            const int t = by_position[k];
            const std::size_t rows_begin = rows.size();
            for (int e = graph_starts[t]; e < graph_starts[t + 1]; e++)
                if (position[graph_neighbours[e]] < k)
                    rows.push_back(first_place[graph_neighbours[e]]);
            std::sort(rows.begin() + rows_begin, rows.end());
            rows.push_back(first_place[t]);
            shared_starts[k + 1] = static_cast<int>(rows.size() - rows_begin);
        }
    });
    std::partial_sum(shared_starts.begin(), shared_starts.end(), shared_starts.begin());
    std::vector<int> shared_rows(shared_starts[count]);
    ranges.run([&](int r, int begin, int) {
        std::copy(range_rows[r].begin(), range_rows[r].end(),
                  shared_rows.begin() + shared_starts[begin]);
        std::vector<int>().swap(range_rows[r]);
    });

    // Column by column in places: the shared rows, then the diagonal of the columns after the
    // first. The columns of the supervariable in place k begin at entry_starts[k].
    std::vector<std::size_t> entry_starts(count + 1, 0);
    for (int k = 0; k < count; k++) {
        const int t = by_position[k];
        const std::size_t size = first_member[t + 1] - first_member[t];
        entry_starts[k + 1] =
            entry_starts[k] + size * (shared_starts[k + 1] - shared_starts[k]) + size - 1;
    }
    skeleton_starts.resize(n + 1);
    skeleton_row_indices.resize(entry_starts[count]);
    skeleton_starts[0] = 0;
    ranges.run([&](int, int begin, int end) {
        for (int k = begin; k < end; k++) {
            const int t = by_position[k];
            const int* rows_begin = shared_rows.data() + shared_starts[k];
            const int* rows_end = shared_rows.data() + shared_starts[k + 1];
            int* out = skeleton_row_indices.data() + entry_starts[k];
            int place = first_place[t];
            for (int m = first_member[t]; m < first_member[t + 1]; m++, place++) {
                out = std::copy(rows_begin, rows_end, out);
                if (m != first_member[t])
                    *out++ = place;
                skeleton_starts[place + 1] = static_cast<int>(out - skeleton_row_indices.data());
            }
        }
    });
}

} // namespace Vosmek::Solvers
