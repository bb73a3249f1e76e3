#include "common/algebra/sparse_matrix.h"

#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>

namespace Vosmek::Algebra
{

template <typename Scalar> SparseMatrix<Scalar>::SparseMatrix() : Matrix<Scalar>(0) {}

template <typename Scalar> SparseMatrix<Scalar>::~SparseMatrix() = default;

template <typename Scalar> void SparseMatrix<Scalar>::begin_pattern(unsigned int n)
{
    this->size = n;
    forget_pattern();
    pattern_started = true;
    structure_mark = 0;
}

template <typename Scalar> void SparseMatrix<Scalar>::forget_pattern()
{
    std::vector<PatternEntry>().swap(pattern);
    std::vector<int>().swap(block_indices);
    std::vector<PatternBlock>().swap(blocks);
}

template <typename Scalar>
void SparseMatrix<Scalar>::pattern_add(unsigned int row, unsigned int col)
{
    pattern_add_outer_inner(col, row);
}

template <typename Scalar>
void SparseMatrix<Scalar>::pattern_add_block(const int* rows, unsigned int nr, const int* cols,
                                             unsigned int nc)
{
    pattern_add_block_outer_inner(cols, nc, rows, nr);
}

template <typename Scalar>
void SparseMatrix<Scalar>::pattern_add_outer_inner(unsigned int outer, unsigned int inner)
{
    if (outer >= this->size || inner >= this->size)
        throw Exceptions::Exception(
            "Sparse matrix pattern entry (outer %u, inner %u) outside a matrix of size %u.", outer,
            inner, this->size);
    pattern.push_back({static_cast<int>(outer), static_cast<int>(inner)});
}

namespace
{

/// The first non-negative index of a list, or -1.
int first_index(const int* list, unsigned int count)
{
    for (unsigned int k = 0; k < count; k++)
        if (list[k] >= 0)
            return list[k];
    return -1;
}

} // namespace

namespace
{

/// Appends the non-negative indices of a list to `indices`; returns their count.
/// @param other_first an index of the other list of the block, for the failure text
unsigned int append_block_list(std::vector<int>& indices, unsigned int size, const int* list,
                               unsigned int count, bool outer, int other_first)
{
    unsigned int kept = 0;
    for (unsigned int k = 0; k < count; k++) {
        if (list[k] < 0)
            continue;
        if (static_cast<unsigned int>(list[k]) >= size) {
            const unsigned int index = static_cast<unsigned int>(list[k]);
            const unsigned int other = static_cast<unsigned int>(other_first);
            throw Exceptions::Exception(
                "Sparse matrix pattern entry (outer %u, inner %u) outside a matrix of size %u.",
                outer ? index : other, outer ? other : index, size);
        }
        indices.push_back(list[k]);
        kept++;
    }
    return kept;
}

/// Records the block of every outer index of `outer` with every inner index of `inner`
/// (negative ones skipped) for a matrix of the given size.
void append_block(std::vector<int>& indices, std::vector<PatternBlockLists>& blocks,
                  unsigned int size, const int* outer, unsigned int n_outer, const int* inner,
                  unsigned int n_inner)
{
    // A block without an entry (every index of one side eliminated) announces nothing.
    const int outer_first = first_index(outer, n_outer);
    const int inner_first = first_index(inner, n_inner);
    if (outer_first < 0 || inner_first < 0)
        return;
    const std::size_t mark = indices.size();
    PatternBlockLists block{mark, mark, 0, 0};
    try {
        block.n_outer = append_block_list(indices, size, outer, n_outer, true, inner_first);
        if (inner == outer && n_inner == n_outer) {
            block.n_inner = block.n_outer;
        } else {
            block.inner = indices.size();
            block.n_inner = append_block_list(indices, size, inner, n_inner, false, outer_first);
        }
    } catch (...) {
        indices.resize(mark);
        throw;
    }
    blocks.push_back(block);
}

} // namespace

void PatternBlocks::add(const int* rows, unsigned int nr, const int* cols, unsigned int nc)
{
    if (rows_outer)
        append_block(indices, blocks, size, rows, nr, cols, nc);
    else
        append_block(indices, blocks, size, cols, nc, rows, nr);
}

template <typename Scalar>
void SparseMatrix<Scalar>::pattern_add_block_outer_inner(const int* outer, unsigned int n_outer,
                                                         const int* inner, unsigned int n_inner)
{
    append_block(block_indices, blocks, this->size, outer, n_outer, inner, n_inner);
}

template <typename Scalar> void SparseMatrix<Scalar>::pattern_add_blocks(PatternBlocks& part)
{
    const std::size_t offset = block_indices.size();
    block_indices.insert(block_indices.end(), part.indices.begin(), part.indices.end());
    blocks.reserve(blocks.size() + part.blocks.size());
    for (PatternBlockLists block : part.blocks) {
        block.outer += offset;
        block.inner += offset;
        blocks.push_back(block);
    }
    std::vector<int>().swap(part.indices);
    std::vector<PatternBlockLists>().swap(part.blocks);
}

namespace
{

/// The gathering work (inner indices read) worth a thread of its own, about half a millisecond:
/// below twice this the pattern is compressed on one thread, as waking others would cost more.
constexpr std::size_t thread_work = 1 << 18;

/// Sorts a list and drops its repeats; returns the new length.
unsigned int sort_distinct(int* list, unsigned int count)
{
    // The few entries of a grid row or a block of a low order: an insertion sort is quicker.
    constexpr unsigned int short_list = 16;
    if (count <= short_list) {
        for (unsigned int a = 1; a < count; a++) {
            const int value = list[a];
            unsigned int k = a;
            for (; k > 0 && list[k - 1] > value; k--)
                list[k] = list[k - 1];
            list[k] = value;
        }
    } else {
        std::sort(list, list + count);
    }
    return static_cast<unsigned int>(std::unique(list, list + count) - list);
}

/// An ascending run of distinct inner indices.
struct Run {
    const int* begin;
    const int* end;
};

/// Writes the union of ascending distinct runs at `out`, ascending and distinct; returns the end
/// of what it wrote.
int* write_union(std::vector<Run>& runs, int* out, std::vector<int>& scratch,
                 std::vector<int>& merged)
{
    // Up to this many runs are merged two at a time, each into the union of those before it; more
    // (a vertex in many elements) are gathered and sorted.
    constexpr std::size_t max_merged = 8;
    if (runs.empty())
        return out;
    if (runs.size() == 1)
        return std::copy(runs[0].begin, runs[0].end, out);
    if (runs.size() <= max_merged) {
        // The runs of one outer index overlap mostly (the blocks of the elements around a
        // vertex): each merge passes over a union that grows little.
        std::size_t total = 0;
        for (const Run& run : runs)
            total += static_cast<std::size_t>(run.end - run.begin);
        scratch.resize(total);
        merged.resize(total);
        const int* begin = runs[0].begin;
        const int* end = runs[0].end;
        for (std::size_t r = 1; r + 1 < runs.size(); r++) {
            std::vector<int>& target = begin == scratch.data() ? merged : scratch;
            int* last = std::set_union(begin, end, runs[r].begin, runs[r].end, target.data());
            begin = target.data();
            end = last;
        }
        return std::set_union(begin, end, runs.back().begin, runs.back().end, out);
    }
    scratch.clear();
    for (const Run& run : runs)
        scratch.insert(scratch.end(), run.begin, run.end);
    std::sort(scratch.begin(), scratch.end());
    return std::copy(scratch.begin(), std::unique(scratch.begin(), scratch.end()), out);
}

} // namespace

template <typename Scalar>
void SparseMatrix<Scalar>::take_compressed_pattern(
    int* start, const std::function<int*(std::size_t)>& allocate_inner)
{
    const unsigned int n = this->size;
    const int threads = std::max(1, VosmekCommonApi.get_integral_param_value(ThreadCount));

    // Each block's lists ascending and without repeats, once: every outer index of the block
    // merges the same run.
    for (PatternBlock& block : blocks) {
        const bool shared = block.inner == block.outer;
        block.n_outer = sort_distinct(block_indices.data() + block.outer, block.n_outer);
        block.n_inner = shared ? block.n_outer
                               : sort_distinct(block_indices.data() + block.inner, block.n_inner);
    }

    // The single entries by outer index (a counting sort).
    std::vector<std::size_t> entry_start(n + 1, 0);
    for (const PatternEntry& entry : pattern)
        entry_start[entry.outer + 1]++;
    for (unsigned int k = 0; k < n; k++)
        entry_start[k + 1] += entry_start[k];
    std::vector<int> entry_inner(pattern.size());
    {
        std::vector<std::size_t> next(entry_start.begin(), entry_start.end() - 1);
        for (const PatternEntry& entry : pattern)
            entry_inner[next[entry.outer]++] = entry.inner;
    }
    std::vector<PatternEntry>().swap(pattern);

    // The blocks that hold each outer index, and the inner indices each outer index reads
    // (summed over the outer indices, to split them into ranges of equal work).
    std::vector<std::size_t> block_start(n + 1, 0);
    std::vector<std::size_t> work(n + 1, 0);
    for (const PatternBlock& block : blocks)
        for (unsigned int p = 0; p < block.n_outer; p++) {
            const int outer = block_indices[block.outer + p];
            block_start[outer + 1]++;
            work[outer + 1] += block.n_inner;
        }
    for (unsigned int k = 0; k < n; k++) {
        block_start[k + 1] += block_start[k];
        work[k + 1] += work[k] + entry_start[k + 1] - entry_start[k];
    }
    std::vector<unsigned int> block_of(block_start[n]);
    {
        std::vector<std::size_t> next(block_start.begin(), block_start.end() - 1);
        for (std::size_t b = 0; b < blocks.size(); b++)
            for (unsigned int p = 0; p < blocks[b].n_outer; p++)
                block_of[next[block_indices[blocks[b].outer + p]]++] = static_cast<unsigned int>(b);
    }

    // All the engine's threads from twice thread_work of work. The outer indices go in
    // ranges of about equal work, four per thread, taken in turn by whichever thread is free (one
    // that the system holds back then delays little). The runs of the outer indices of a range
    // are merged into the range's own list, with start[k] counted from the beginning of that
    // list. The lists share one array, each at the range's first work position: the work of a
    // range bounds the length of its list, and the pages beyond what is written stay untouched.
    const int team = team_size(work[n], 2 * thread_work, threads);
    const int ranges = team > 1 ? 4 * team : 1;
    std::vector<unsigned int> range_begin(ranges + 1, n);
    for (int t = 0; t < ranges; t++)
        range_begin[t] = static_cast<unsigned int>(
            std::lower_bound(work.begin(), work.end() - 1, work[n] / ranges * t) - work.begin());
    // Whether outer index k has no single entries and the blocks of k - 1, which has none either.
    auto repeats_blocks = [&](unsigned int k) {
        return entry_start[k + 1] == entry_start[k - 1] &&
               block_start[k + 1] - block_start[k] == block_start[k] - block_start[k - 1] &&
               std::equal(block_of.begin() + block_start[k], block_of.begin() + block_start[k + 1],
                          block_of.begin() + block_start[k - 1]);
    };
    const std::unique_ptr<int[]> lists(new int[std::max<std::size_t>(work[n], 1)]);
    std::vector<std::size_t> range_length(ranges, 0);
    std::atomic<int> next_range{0};
    run_team(team, [&](int) {
        for (int t = next_range++; t < ranges; t = next_range++) {
            int* const list = lists.get() + work[range_begin[t]];
            int* out = list;
            std::vector<Run> runs;
            std::vector<int> scratch, merged;
            for (unsigned int k = range_begin[t]; k < range_begin[t + 1]; k++) {
                start[k] = static_cast<int>(out - list);
                // The unknowns of an edge or an element lie in the same blocks and are numbered
                // together: an outer index of the blocks of the one before has its list.
                if (k > range_begin[t] && repeats_blocks(k)) {
                    out = std::copy(list + start[k - 1], list + start[k], out);
                    continue;
                }
                runs.clear();
                if (entry_start[k + 1] > entry_start[k]) {
                    int* entries = entry_inner.data() + entry_start[k];
                    const unsigned int count =
                        static_cast<unsigned int>(entry_start[k + 1] - entry_start[k]);
                    runs.push_back({entries, entries + sort_distinct(entries, count)});
                }
                for (std::size_t b = block_start[k]; b < block_start[k + 1]; b++) {
                    const PatternBlock& block = blocks[block_of[b]];
                    const int* indices = block_indices.data() + block.inner;
                    runs.push_back({indices, indices + block.n_inner});
                }
                out = write_union(runs, out, scratch, merged);
            }
            range_length[t] = static_cast<std::size_t>(out - list);
        }
    });

    // The lists of the ranges one after the other in the caller's storage, on one thread: the
    // first writes into fresh pages from many threads at once measured slower.
    std::vector<std::size_t> range_offset(ranges + 1, 0);
    for (int t = 0; t < ranges; t++)
        range_offset[t + 1] = range_offset[t] + range_length[t];
    int* inner = allocate_inner(range_offset[ranges]);
    for (int t = 0; t < ranges; t++) {
        const int offset = static_cast<int>(range_offset[t]);
        for (unsigned int k = range_begin[t]; k < range_begin[t + 1]; k++)
            start[k] += offset;
        const int* list = lists.get() + work[range_begin[t]];
        std::copy(list, list + range_length[t], inner + offset);
    }
    start[n] = static_cast<int>(range_offset[ranges]);
    forget_pattern();
    pattern_started = false;
}

template <typename Scalar> void SparseMatrix<Scalar>::finish() {}

template <typename Scalar> void SparseMatrix<Scalar>::add_matrix(const SparseMatrix<Scalar>* mat)
{
    add_as_block(0, 0, mat);
}

template <typename Scalar>
void SparseMatrix<Scalar>::add_to_diagonal_blocks(int num_stages, const SparseMatrix<Scalar>* mat)
{
    const unsigned int n = mat->get_size();
    if (num_stages < 0 || this->size != static_cast<unsigned long long>(num_stages) * n)
        throw Exceptions::Exception(
            "Incompatible matrix sizes in SparseMatrix<Scalar>::add_to_diagonal_blocks()");
    for (int k = 0; k < num_stages; k++)
        add_as_block(k * n, k * n, mat);
}

template <typename Scalar>
void SparseMatrix<Scalar>::add_as_block(unsigned int i, unsigned int j,
                                        const SparseMatrix<Scalar>* mat)
{
    const unsigned long long n = mat->get_size();
    if (this->size < i + n || this->size < j + n)
        throw Exceptions::Exception(
            "Incompatible matrix sizes in SparseMatrix<Scalar>::add_as_block()");
    for (unsigned int r = 0; r < n; r++)
        for (unsigned int c = 0; c < n; c++)
            this->add(i + r, j + c, mat->get(r, c));
}

template <typename Scalar> int SparseMatrix<Scalar>::row_entry_count(unsigned int) const
{
    return -1;
}

template <typename Scalar>
void SparseMatrix<Scalar>::copy_row(unsigned int, unsigned int, unsigned int&, Scalar*,
                                    unsigned int*) const
{
}

template <typename Scalar> int SparseMatrix<Scalar>::column_entry_count(unsigned int) const
{
    return -1;
}

template <typename Scalar>
void SparseMatrix<Scalar>::copy_column(unsigned int, unsigned int, unsigned int&, Scalar*,
                                       unsigned int*) const
{
}

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> SparseMatrix<Scalar>::duplicate() const
{
    throw Exceptions::MethodNotOverridenException("SparseMatrix* duplicate()");
}

template <typename Scalar> unsigned int SparseMatrix<Scalar>::get_nnz() const
{
    throw Exceptions::MethodNotOverridenException("get_nnz()");
}

template class SparseMatrix<double>;

} // namespace Vosmek::Algebra
