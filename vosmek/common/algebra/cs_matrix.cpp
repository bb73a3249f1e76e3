#include "common/algebra/cs_matrix.h"

#include "common/algebra/matrix_files.h"
#include "common/exceptions.h"
#include "common/memory.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Vosmek::Algebra
{

namespace
{

/// The same matrix with outer and inner index exchanged, in O(nnz + n): a counting sort by the
/// old inner index. Scanning the old outer indices in ascending order leaves the new inner
/// indices ascending within each new outer index.
template <typename Scalar>
void transpose_arrays(unsigned int n, const int* Ap, const int* Ai, const Scalar* Ax,
                      std::vector<int>& tAp, std::vector<int>& tAi, std::vector<Scalar>& tAx)
{
    const int nnz = Ap[n];
    tAp.assign(n + 1, 0);
    for (int p = 0; p < nnz; p++)
        tAp[Ai[p] + 1]++;
    for (unsigned int k = 0; k < n; k++)
        tAp[k + 1] += tAp[k];
    tAi.resize(nnz);
    tAx.resize(nnz);
    std::vector<int> next(tAp.begin(), tAp.end() - 1);
    for (unsigned int k = 0; k < n; k++)
        for (int p = Ap[k]; p < Ap[k + 1]; p++) {
            const int q = next[Ai[p]]++;
            tAi[q] = static_cast<int>(k);
            tAx[q] = Ax[p];
        }
}

/// Blocks with at most this many inner indices are sorted on the stack.
constexpr unsigned int max_sorted = 512;

/// value += v, as one atomic update when other threads may add to the same value.
template <bool Atomic, typename Scalar> inline void add_value(Scalar& value, Scalar v)
{
    if constexpr (Atomic) {
#pragma omp atomic
        value += v;
    } else {
        value += v;
    }
}

/// The compressed arrays a block goes into.
template <typename Scalar> struct Storage {
    unsigned int size;
    const int* Ap;
    const int* Ai;
    Scalar* values;
};

/// A block's column (its entries under one outer index, `offset[k]` that of inner index
/// `inner[k]`) into an outer index whose stored inner indices may end before the largest free
/// one: the walk checks the end, adds what comes before the first missing entry and names that
/// one.
template <bool Atomic, typename Scalar>
[[gnu::noinline]] void add_checked_column(const Storage<Scalar>& storage, const Scalar* column,
                                          int outer, const int* inner, const std::size_t* offset,
                                          unsigned int count)
{
    int position = storage.Ap[outer];
    const int end = storage.Ap[outer + 1];
    for (unsigned int k = 0; k < count; k++) {
        while (position < end && storage.Ai[position] < inner[k])
            position++;
        if (position == end || storage.Ai[position] != inner[k])
            throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]", inner[k], outer);
        const Scalar v = column[offset[k]];
        if (v != Scalar(0))
            add_value<Atomic>(storage.values[position], v);
    }
}

/// The stored inner indices and values of one outer index.
template <typename Scalar> struct Line {
    const int* inner;
    Scalar* values;
};

/// Walks along the line from `position` to the free inner index `index` and adds its entry v
/// there; the walk must stop inside the line.
template <bool Atomic, typename Scalar>
[[gnu::always_inline]] inline void add_entry(const Line<Scalar>& line, std::size_t& position,
                                             int index, int outer, Scalar v)
{
    while (line.inner[position] < index)
        position++;
    if (line.inner[position] != index)
        throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]", index, outer);
    // As add_found_column: a plain addition takes a zero unchanged.
    if (!Atomic || v != Scalar(0))
        add_value<Atomic>(line.values[position], v);
}

/// The line that a block's column was walked along last: a line that stores the same inner
/// indices takes the entries of its column at the positions that walk found.
struct WalkedLine {
    /// The inner indices stored in that line, or null when no walk is on record.
    const int* inner = nullptr;
    int length = 0;

    /// Whether the line stores what the line walked last stored.
    bool fits(const int* line_inner, int line_length) const
    {
        return inner != nullptr && line_length == length &&
               std::equal(line_inner, line_inner + line_length, inner);
    }
};

/// Lines longer than this are searched by bisection instead of walked: the line of an unknown
/// that every element of a region meets (a total current, say) holds an entry for each DOF of
/// the region, and walks from its start would make the assembly quadratic in the DOFs.
constexpr int long_line = 64;

/// A line up to this many times as long as the block's column is walked all the same: a walk
/// takes a step per stored index, a search a few steps and a bisection per entry of the column,
/// and the line of a DOF of high order holds little more than the columns of its elements.
constexpr int walked_per_entry = 4;

/// A block's next inner index lies this close behind the last one found more often than not (the
/// DOFs of one edge or element are numbered together): a few steps are taken before bisecting.
constexpr int short_walk = 8;

/// Adds a block's column to a long line that holds all of its free inner indices, finding each
/// from the last one found: a few steps, then bisection over the rest.
template <bool Atomic, typename Scalar>
[[gnu::noinline]] void add_long_column(const Line<Scalar>& line, int length, const Scalar* column,
                                       int outer, const int* inner, const std::size_t* offset,
                                       unsigned int count, int* found)
{
    const int* position = line.inner;
    const int* const end = line.inner + length;
    for (unsigned int k = 0; k < count; k++) {
        const int* const walk_end = end - position > short_walk ? position + short_walk : end;
        while (position < walk_end && *position < inner[k])
            position++;
        if (position == walk_end && walk_end != end)
            position = std::lower_bound(position, end, inner[k]);
        if (position == end || *position != inner[k])
            throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]", inner[k], outer);
        found[k] = static_cast<int>(position - line.inner);
        const Scalar v = column[offset[k]];
        if (v != Scalar(0))
            add_value<Atomic>(line.values[found[k]], v);
    }
}

/// Adds a block's column to a line that is not long for it and holds all of its free inner
/// indices, walking it once from its start.
template <bool Atomic, typename Scalar>
[[gnu::always_inline]] inline void
add_walked_column(const Line<Scalar>& line, const Scalar* column, int outer, const int* inner,
                  const std::size_t* offset, unsigned int count, int* found)
{
    std::size_t position = 0;
    for (unsigned int k = 0; k < count; k++) {
        add_entry<Atomic>(line, position, inner[k], outer, column[offset[k]]);
        found[k] = static_cast<int>(position);
    }
}

/// Adds a block's column at the positions found in a line that stores the same inner indices.
template <bool Atomic, typename Scalar>
[[gnu::always_inline]] inline void add_found_column(const Line<Scalar>& line, const Scalar* column,
                                                    const std::size_t* offset, unsigned int count,
                                                    const int* found)
{
    // A zero skipped saves an atomic update; a plain one takes it unchanged (a stored value is
    // never -0: it starts at +0 and a sum that cancels rounds to +0), so the blocks of high
    // orders, which hold few zeros, take every entry without a test.
    for (unsigned int k = 0; k < count; k++) {
        const Scalar v = column[offset[k]];
        if (!Atomic || v != Scalar(0))
            add_value<Atomic>(line.values[found[k]], v);
    }
}

/// Adds column `column` of a block with Count free inner indices to a line that holds all of
/// them, the walk unrolled.
template <unsigned int Count, bool Atomic, typename Scalar, std::size_t... K>
[[gnu::always_inline]] inline void add_column(const Line<Scalar>& line, const Scalar* column,
                                              int outer, const int* inner,
                                              const std::size_t* offset, std::index_sequence<K...>)
{
    std::size_t position = 0;
    (add_entry<Atomic>(line, position, inner[K], outer, column[offset[K]]), ...);
}

/// Adds the block's entries under each free outer index with one walk over its stored inner
/// indices; `inner` holds the free inner indices in ascending order, Count of them (count when
/// Count is 0, then the walks are loops, and `found` has room for count positions).
///
/// The outer indices of one edge or vertex of an element store the same inner indices, and the
/// blocks of high orders are mostly such groups: where a line stores what the line walked before
/// it stored, its entries go to the positions found there, without a walk. The same values are
/// added to the same entries in the same order either way.
template <unsigned int Count, bool Atomic, typename Scalar>
[[gnu::always_inline]] inline void
add_columns(const Storage<Scalar> storage, const Scalar* block, unsigned int outer_count,
            const int* outer_index, std::size_t outer_step, const int* inner,
            const std::size_t* offset, unsigned int count, int* found = nullptr)
{
    if constexpr (Count > 0)
        count = Count;
    WalkedLine walked;
    for (unsigned int b = 0; b < outer_count; b++) {
        const int outer = outer_index[b];
        if (outer < 0)
            continue;
        if (static_cast<unsigned int>(outer) >= storage.size)
            throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]",
                                        count > 0 ? inner[0] : -1, outer);
        if (count == 0)
            continue;
        const Scalar* column = block + b * outer_step;
        const int begin = storage.Ap[outer];
        const int end = storage.Ap[outer + 1];
        if (begin == end || storage.Ai[end - 1] < inner[count - 1]) {
            add_checked_column<Atomic>(storage, column, outer, inner, offset, count);
            continue;
        }
        // The last stored inner index is at least the largest free one, so every walk stops
        // inside this outer index without looking at its end.
        const Line<Scalar> line{storage.Ai + begin, storage.values + begin};
        if constexpr (Count == 0) {
            if (walked.fits(line.inner, end - begin)) {
                add_found_column<Atomic>(line, column, offset, count, found);
                continue;
            }
            if (end - begin > std::max(long_line, walked_per_entry * static_cast<int>(count)))
                add_long_column<Atomic>(line, end - begin, column, outer, inner, offset, count,
                                        found);
            else
                add_walked_column<Atomic>(line, column, outer, inner, offset, count, found);
            walked.inner = line.inner;
            walked.length = end - begin;
        } else {
            if (end - begin > long_line) {
                int positions[Count];
                add_long_column<Atomic>(line, end - begin, column, outer, inner, offset, count,
                                        positions);
                continue;
            }
            add_column<Count, Atomic>(line, column, outer, inner, offset,
                                      std::make_index_sequence<Count>());
        }
    }
}

/// A block of exactly Count inner indices, all of them free (an element of the lowest orders
/// away from the boundary): the indices are sorted by a fixed sequence of exchanges and the walks
/// are unrolled.
/// @return false, having added nothing, when one of the inner indices is eliminated
template <unsigned int Count, bool Atomic, typename Scalar>
bool add_fixed_block(const Storage<Scalar>& storage, const Scalar* block, const int* inner_index,
                     std::size_t inner_step, unsigned int outer_count, const int* outer_index,
                     std::size_t outer_step)
{
    int inner[Count];
    std::size_t offset[Count];
    for (unsigned int a = 0; a < Count; a++) {
        inner[a] = inner_index[a];
        if (inner[a] < 0)
            return false;
        offset[a] = a * inner_step;
    }
    // Passes of exchanges of neighbours (a bubble sort): equal indices (a repeated DOF) keep
    // the block's order, so they add up in that order.
    for (unsigned int pass = Count - 1; pass > 0; pass--)
        for (unsigned int k = 0; k < pass; k++)
            if (inner[k] > inner[k + 1]) {
                std::swap(inner[k], inner[k + 1]);
                std::swap(offset[k], offset[k + 1]);
            }
    add_columns<Count, Atomic>(storage, block, outer_count, outer_index, outer_step, inner, offset,
                               Count);
    return true;
}

/// Adds a block of at most max_sorted inner indices in any order, some of them eliminated.
template <bool Atomic, typename Scalar>
[[gnu::noinline]] void add_sorted_block(const Storage<Scalar>& storage, const Scalar* block,
                                        unsigned int inner_count, const int* inner_index,
                                        std::size_t inner_step, unsigned int outer_count,
                                        const int* outer_index, std::size_t outer_step)
{
    // The block's free inner indices in ascending order, so that one pass over the stored inner
    // indices of an outer index finds them all. An insertion sort: a block has a few of them,
    // and equal ones keep the block's order.
    int inner[max_sorted];
    std::size_t offset[max_sorted];
    unsigned int count = 0;
    for (unsigned int a = 0; a < inner_count; a++) {
        const int index = inner_index[a];
        if (index < 0)
            continue;
        unsigned int k = count++;
        for (; k > 0 && inner[k - 1] > index; k--) {
            inner[k] = inner[k - 1];
            offset[k] = offset[k - 1];
        }
        inner[k] = index;
        offset[k] = a * inner_step;
    }
    int found[max_sorted];
    add_columns<0, Atomic>(storage, block, outer_count, outer_index, outer_step, inner, offset,
                           count, found);
}

/// Adds a block of at most max_sorted inner indices.
template <bool Atomic, typename Scalar>
[[gnu::always_inline]] inline void add_block(const Storage<Scalar>& storage, const Scalar* block,
                                             unsigned int inner_count, const int* inner_index,
                                             std::size_t inner_step, unsigned int outer_count,
                                             const int* outer_index, std::size_t outer_step)
{
    // The triangles and quadrilaterals of the lowest order.
    if (inner_count == 3 && add_fixed_block<3, Atomic>(storage, block, inner_index, inner_step,
                                                       outer_count, outer_index, outer_step))
        return;
    if (inner_count == 4 && add_fixed_block<4, Atomic>(storage, block, inner_index, inner_step,
                                                       outer_count, outer_index, outer_step))
        return;
    add_sorted_block<Atomic>(storage, block, inner_count, inner_index, inner_step, outer_count,
                             outer_index, outer_step);
}

} // namespace

template <typename Scalar>
CSMatrix<Scalar>::CSMatrix(Orientation orientation) : orientation(orientation)
{
}

template <typename Scalar> CSMatrix<Scalar>::~CSMatrix()
{
    CSMatrix<Scalar>::free();
}

template <typename Scalar> void CSMatrix<Scalar>::alloc()
{
    free();
    const unsigned int n = this->size;
    Ap = malloc_with_check<int>(n + 1, this);
    try {
        this->take_compressed_pattern(Ap, [this](std::size_t count) {
            Ai = malloc_with_check<int>(count, this);
            return Ai;
        });
    } catch (...) {
        // No half-built structure stays behind.
        free();
        throw;
    }
    nnz = Ap[n];
    alloc_values();
}

template <typename Scalar> void CSMatrix<Scalar>::alloc_values()
{
    delete[] Ax;
    Ax = nullptr;
    Ax = calloc_with_check<Scalar>(nnz, this);
}

template <typename Scalar> void CSMatrix<Scalar>::free()
{
    delete[] Ap;
    delete[] Ai;
    delete[] Ax;
    Ap = nullptr;
    Ai = nullptr;
    Ax = nullptr;
    nnz = 0;
}

template <typename Scalar> Scalar* CSMatrix<Scalar>::value_array() const
{
    return Ax;
}

template <typename Scalar>
void CSMatrix<Scalar>::to_inner_outer(unsigned int row, unsigned int col, unsigned int& inner,
                                      unsigned int& outer) const
{
    if (orientation == Orientation::Columns) {
        inner = row;
        outer = col;
    } else {
        inner = col;
        outer = row;
    }
}

template <typename Scalar>
int CSMatrix<Scalar>::find_position(unsigned int inner, unsigned int outer) const
{
    if (Ap == nullptr || outer >= this->size)
        return -1;
    int low = Ap[outer];
    int high = Ap[outer + 1] - 1;
    const int target = static_cast<int>(inner);
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (Ai[mid] == target)
            return mid;
        if (Ai[mid] < target)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

template <typename Scalar> Scalar CSMatrix<Scalar>::get(unsigned int m, unsigned int n) const
{
    unsigned int inner, outer;
    to_inner_outer(m, n, inner, outer);
    const int position = find_position(inner, outer);
    return position < 0 ? Scalar(0) : value_array()[position];
}

template <typename Scalar> void CSMatrix<Scalar>::add(unsigned int m, unsigned int n, Scalar v)
{
    if (v == Scalar(0))
        return;
    unsigned int inner, outer;
    to_inner_outer(m, n, inner, outer);
    const int position = find_position(inner, outer);
    if (position < 0) {
        this->info("CSMatrix<Scalar>::add(): i = %d, j = %d.", inner, outer);
        throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]", inner, outer);
    }
    Scalar* values = value_array();
    if (!this->concurrent_additions) {
        values[position] += v;
        return;
    }
#pragma omp atomic
    values[position] += v;
}

template <typename Scalar>
void CSMatrix<Scalar>::add_dense_block(unsigned int m, unsigned int n, const Scalar* block,
                                       const int* rows, const int* cols, int stride)
{
    // Rows are the inner index of a column-oriented matrix, columns that of a row-oriented one.
    const bool by_columns = orientation == Orientation::Columns;
    const unsigned int inner_count = by_columns ? m : n;
    const unsigned int outer_count = by_columns ? n : m;
    const int* inner_index = by_columns ? rows : cols;
    const int* outer_index = by_columns ? cols : rows;
    const std::size_t inner_step = by_columns ? stride : 1;
    const std::size_t outer_step = by_columns ? 1 : stride;

    if (inner_count > max_sorted || Ap == nullptr) {
        Matrix<Scalar>::add_dense_block(m, n, block, rows, cols, stride);
        return;
    }
    const Storage<Scalar> storage{this->size, Ap, Ai, value_array()};
    if (this->concurrent_additions)
        add_block<true>(storage, block, inner_count, inner_index, inner_step, outer_count,
                        outer_index, outer_step);
    else
        add_block<false>(storage, block, inner_count, inner_index, inner_step, outer_count,
                         outer_index, outer_step);
}

template <typename Scalar> void CSMatrix<Scalar>::zero_part(unsigned int part, unsigned int parts)
{
    Scalar* values = value_array();
    if (values == nullptr || parts == 0 || part >= parts)
        return;
    const std::size_t begin = std::size_t(nnz) * part / parts;
    const std::size_t end = std::size_t(nnz) * (part + 1) / parts;
    std::fill(values + begin, values + end, Scalar(0));
}

template <typename Scalar> void CSMatrix<Scalar>::zero()
{
    Scalar* values = value_array();
    if (values != nullptr)
        std::fill(values, values + nnz, Scalar(0));
}

template <typename Scalar> void CSMatrix<Scalar>::set_row_zero(unsigned int n)
{
    Scalar* values = value_array();
    if (Ap != nullptr && n < this->size)
        std::fill(values + Ap[n], values + Ap[n + 1], Scalar(0));
}

template <typename Scalar> void CSMatrix<Scalar>::multiply_with_Scalar(Scalar value)
{
    Scalar* values = value_array();
    for (unsigned int k = 0; k < nnz; k++)
        values[k] *= value;
}

template <typename Scalar>
void CSMatrix<Scalar>::add_as_block(unsigned int i, unsigned int j, const SparseMatrix<Scalar>* mat)
{
    const auto* other = dynamic_cast<const CSMatrix<Scalar>*>(mat);
    if (other == nullptr) {
        SparseMatrix<Scalar>::add_as_block(i, j, mat);
        return;
    }
    const unsigned long long n = other->get_size();
    if (this->size < i + n || this->size < j + n)
        throw Exceptions::Exception(
            "Incompatible matrix sizes in SparseMatrix<Scalar>::add_as_block()");
    if (other->Ap == nullptr)
        return;
    const Scalar* values = other->value_array();
    for (unsigned int k = 0; k < n; k++)
        for (int p = other->Ap[k]; p < other->Ap[k + 1]; p++) {
            // The block goes in as it stands: the other's (inner, outer) is (row, column) only
            // when it stores columns.
            const unsigned int row = other->is_row_oriented() ? k : other->Ai[p];
            const unsigned int col = other->is_row_oriented() ? other->Ai[p] : k;
            add(i + row, j + col, values[p]);
        }
}

template <typename Scalar> unsigned int CSMatrix<Scalar>::get_nnz() const
{
    return nnz;
}

template <typename Scalar> double CSMatrix<Scalar>::fill_ratio() const
{
    if (this->size == 0)
        return 0.0;
    return static_cast<double>(nnz) / (static_cast<double>(this->size) * this->size);
}

template <typename Scalar>
void CSMatrix<Scalar>::create_from_arrays(unsigned int size, unsigned int nnz, const int* ap,
                                          const int* ai, const Scalar* ax)
{
    free();
    this->size = size;
    this->nnz = nnz;
    Ap = malloc_with_check<int>(size + 1, this);
    std::copy(ap, ap + size + 1, Ap);
    Ai = malloc_with_check<int>(nnz, this);
    std::copy(ai, ai + nnz, Ai);
    alloc_values();
    std::copy(ax, ax + nnz, value_array());
}

template <typename Scalar> void CSMatrix<Scalar>::switch_orientation()
{
    if (Ap == nullptr)
        return;
    Scalar* values = value_array();
    std::vector<int> tAp, tAi;
    std::vector<Scalar> tAx;
    transpose_arrays(this->size, Ap, Ai, values, tAp, tAi, tAx);
    std::copy(tAp.begin(), tAp.end(), Ap);
    std::copy(tAi.begin(), tAi.end(), Ai);
    std::copy(tAx.begin(), tAx.end(), values);
}

template <typename Scalar>
void CSMatrix<Scalar>::export_to_file(const std::string& filename, const std::string& var_name,
                                      MatrixExportFormat format,
                                      const std::string& number_format) const
{
    const unsigned int n = this->size;
    std::vector<int> tAp, tAi;
    std::vector<Scalar> tAx;
    MatrixFiles::ColumnsView view{n, Ap, Ai, value_array()};
    if (Ap == nullptr) {
        // Not allocated yet: a matrix without entries.
        tAp.assign(n + 1, 0);
        view = {n, tAp.data(), nullptr, nullptr};
    } else if (is_row_oriented()) {
        // Files hold columns; a transposed copy leaves this matrix untouched.
        transpose_arrays(n, Ap, Ai, value_array(), tAp, tAi, tAx);
        view = {n, tAp.data(), tAi.data(), tAx.data()};
    }
    MatrixFiles::write_matrix(view, filename, var_name, format, number_format);
}

template <typename Scalar>
void CSMatrix<Scalar>::import_from_file(const std::string& filename, const std::string& var_name,
                                        MatrixExportFormat format)
{
    switch (format) {
    case FormatPlainAscii:
        throw Exceptions::MethodNotOverridenException(
            "CSMatrix<Scalar>::import_from_file - Simple format");
    case FormatMatrixMarket:
        throw Exceptions::MethodNotOverridenException(
            "CSMatrix<Scalar>::import_from_file - Matrix Market");
    case FormatBson:
    case FormatMatlabMat: {
        const MatrixFiles::ColumnsData data = MatrixFiles::read_matrix(filename, var_name, format);
        free();
        create_from_arrays(data.size, static_cast<unsigned int>(data.Ai.size()), data.Ap.data(),
                           data.Ai.data(), data.Ax.data());
        if (is_row_oriented())
            switch_orientation();
        break;
    }
    }
}

template class CSMatrix<double>;

} // namespace Vosmek::Algebra
