#include "common/algebra/mumps_matrix.h"

#include "common/exceptions.h"
#include "common/memory.h"

#include <algorithm>
#include <vector>

namespace Vosmek::Algebra
{

template <typename Scalar> MumpsMatrix<Scalar>::MumpsMatrix() = default;

template <typename Scalar> MumpsMatrix<Scalar>::~MumpsMatrix()
{
    // The base destructor can no longer reach this override, so the coordinate arrays have to be
    // released here.
    MumpsMatrix<Scalar>::free();
}

template <typename Scalar> void MumpsMatrix<Scalar>::free()
{
    CSCMatrix<Scalar>::free();
    delete[] irn;
    delete[] jcn;
    delete[] values;
    // Null pointers make a repeated free() harmless, since delete[] ignores null.
    irn = nullptr;
    jcn = nullptr;
    values = nullptr;
}

template <typename Scalar> Scalar* MumpsMatrix<Scalar>::value_array() const
{
    return values;
}

template <typename Scalar> void MumpsMatrix<Scalar>::alloc_values()
{
    delete[] irn;
    delete[] jcn;
    delete[] values;
    // Cleared before allocating, so that a throwing allocation leaves no dangling pointers for
    // free().
    irn = jcn = nullptr;
    values = nullptr;
    const unsigned int nnz = this->nnz;
    values = calloc_with_check<Scalar>(nnz, this);
    irn = malloc_with_check<int>(nnz, this);
    jcn = malloc_with_check<int>(nnz, this);
    std::fill(irn, irn + nnz, 1);
    std::fill(jcn, jcn + nnz, 1);
}

template <typename Scalar> void MumpsMatrix<Scalar>::add(unsigned int m, unsigned int n, Scalar v)
{
    const int position = this->find_position(m, n);
    if (position < 0)
        throw Exceptions::Exception("Sparse matrix entry not found");
#pragma omp atomic
    values[position] += v;
    // Every thread that adds here stores the same two numbers.
    const int row = static_cast<int>(m) + 1;
    // For example, add(0, 2, v) records row 1 and column 3.
    const int col = static_cast<int>(n) + 1;
#pragma omp atomic write
    irn[position] = row;
#pragma omp atomic write
    jcn[position] = col;
}

namespace
{

/// Blocks with at most this many rows are sorted on the stack; larger ones go entry by entry.
constexpr unsigned int max_sorted_rows = 512;
/// A column longer than this many stored rows per row of the block is searched by bisection
/// instead of walked.
constexpr int walked_per_row = 4;

/// Whether an index other than an eliminated one (negative) appears twice.
bool has_repeats(const int* indices, unsigned int count)
{
    std::vector<int> free;
    for (unsigned int k = 0; k < count; k++)
        if (indices[k] >= 0)
            free.push_back(indices[k]);
    std::sort(free.begin(), free.end());
    return std::adjacent_find(free.begin(), free.end()) != free.end();
}

} // namespace

template <typename Scalar>
void MumpsMatrix<Scalar>::add_dense_block(unsigned int m, unsigned int n, const Scalar* block,
                                          const int* rows, const int* cols, int stride)
{
    if (this->Ap == nullptr || m > max_sorted_rows) {
        Matrix<Scalar>::add_dense_block(m, n, block, rows, cols, stride);
        return;
    }
    // The block's free rows in ascending order, each with its place in the block; an insertion
    // sort keeps equal rows in the block's order, so they add up as they would one by one.
    int row[max_sorted_rows];
    unsigned int from[max_sorted_rows];
    unsigned int count = 0;
    for (unsigned int i = 0; i < m; i++) {
        if (rows[i] < 0)
            continue;
        unsigned int k = count++;
        for (; k > 0 && row[k - 1] > rows[i]; k--) {
            row[k] = row[k - 1];
            from[k] = from[k - 1];
        }
        row[k] = rows[i];
        from[k] = i;
    }
    if (count == 0)
        return;
    // An entry that a block meets at two rows and two columns takes its four values row after
    // row one by one, and column after column here: such a block goes one by one.
    bool repeated_rows = false;
    for (unsigned int k = 1; k < count; k++)
        repeated_rows = repeated_rows || row[k] == row[k - 1];
    if (repeated_rows && has_repeats(cols, n)) {
        Matrix<Scalar>::add_dense_block(m, n, block, rows, cols, stride);
        return;
    }
    const bool concurrent = this->concurrent_additions;
    for (unsigned int j = 0; j < n; j++) {
        const int col = cols[j];
        if (col < 0)
            continue;
        if (static_cast<unsigned int>(col) >= this->size)
            throw Exceptions::Exception("Sparse matrix entry not found");
        const int* const begin = this->Ai + this->Ap[col];
        const int* const end = this->Ai + this->Ap[col + 1];
        const bool bisect = end - begin > walked_per_row * static_cast<int>(count);
        const int* position = begin;
        for (unsigned int k = 0; k < count; k++) {
            if (bisect)
                position = std::lower_bound(position, end, row[k]);
            else
                while (position < end && *position < row[k])
                    position++;
            if (position == end || *position != row[k])
                throw Exceptions::Exception("Sparse matrix entry not found");
            const std::size_t p = position - this->Ai;
            const Scalar v = block[std::size_t(from[k]) * stride + j];
            if (concurrent) {
#pragma omp atomic
                values[p] += v;
#pragma omp atomic write
                irn[p] = row[k] + 1;
#pragma omp atomic write
                jcn[p] = col + 1;
            } else {
                values[p] += v;
                irn[p] = row[k] + 1;
                jcn[p] = col + 1;
            }
        }
    }
}

template <typename Scalar>
void MumpsMatrix<Scalar>::create_from_arrays(unsigned int size, unsigned int nnz, const int* ap,
                                             const int* ai, const Scalar* ax)
{
    // Has to run first: the loop reads the Ap and Ai set up by this call and writes into the
    // allocated irn and jcn.
    CSCMatrix<Scalar>::create_from_arrays(size, nnz, ap, ai, ax);
    for (unsigned int col = 0; col < size; col++)
        for (int p = this->Ap[col]; p < this->Ap[col + 1]; p++) {
            // With Ap = {0, 2, 3} and Ai = {0, 1, 1}, irn becomes {1, 2, 2} and jcn {1, 1, 2}.
            irn[p] = this->Ai[p] + 1;
            jcn[p] = static_cast<int>(col) + 1;
        }
}

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> MumpsMatrix<Scalar>::duplicate() const
{
    auto copy = std::make_unique<MumpsMatrix<Scalar>>();
    if (this->Ap == nullptr) {
        copy->size = this->size;
        return copy;
    }
    // Passes values because the inherited Ax is empty.
    copy->CSCMatrix<Scalar>::create_from_arrays(this->size, this->nnz, this->Ap, this->Ai, values);
    // Copied instead of rebuilt from the pattern, so entries never added keep their (1, 1)
    // position in the duplicate.
    std::copy(irn, irn + this->nnz, copy->irn);
    std::copy(jcn, jcn + this->nnz, copy->jcn);
    return copy;
}

template class MumpsMatrix<double>;

} // namespace Vosmek::Algebra
