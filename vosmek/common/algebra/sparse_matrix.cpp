#include "common/algebra/sparse_matrix.h"

#include "common/exceptions.h"

#include <algorithm>

namespace Vosmek::Algebra
{

template <typename Scalar> SparseMatrix<Scalar>::SparseMatrix() : Matrix<Scalar>(0) {}

template <typename Scalar> SparseMatrix<Scalar>::~SparseMatrix() = default;

template <typename Scalar> void SparseMatrix<Scalar>::begin_pattern(unsigned int n)
{
    this->size = n;
    forget_pattern();
    pattern_started = true;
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

template <typename Scalar>
unsigned int SparseMatrix<Scalar>::append_block_list(const int* list, unsigned int count,
                                                     bool outer, int other_first)
{
    unsigned int kept = 0;
    for (unsigned int k = 0; k < count; k++) {
        if (list[k] < 0)
            continue;
        if (static_cast<unsigned int>(list[k]) >= this->size) {
            const unsigned int index = static_cast<unsigned int>(list[k]);
            const unsigned int other = static_cast<unsigned int>(other_first);
            throw Exceptions::Exception(
                "Sparse matrix pattern entry (outer %u, inner %u) outside a matrix of size %u.",
                outer ? index : other, outer ? other : index, this->size);
        }
        block_indices.push_back(list[k]);
        kept++;
    }
    return kept;
}

template <typename Scalar>
void SparseMatrix<Scalar>::pattern_add_block_outer_inner(const int* outer, unsigned int n_outer,
                                                         const int* inner, unsigned int n_inner)
{
    // A block without an entry (every index of one side eliminated) announces nothing.
    const int outer_first = first_index(outer, n_outer);
    const int inner_first = first_index(inner, n_inner);
    if (outer_first < 0 || inner_first < 0)
        return;
    const std::size_t mark = block_indices.size();
    PatternBlock block{mark, mark, 0, 0};
    try {
        block.n_outer = append_block_list(outer, n_outer, true, inner_first);
        if (inner == outer && n_inner == n_outer) {
            block.n_inner = block.n_outer;
        } else {
            block.inner = block_indices.size();
            block.n_inner = append_block_list(inner, n_inner, false, outer_first);
        }
    } catch (...) {
        block_indices.resize(mark);
        throw;
    }
    blocks.push_back(block);
}

template <typename Scalar>
void SparseMatrix<Scalar>::take_compressed_pattern(std::vector<int>& start, std::vector<int>& inner)
{
    const unsigned int n = this->size;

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

    // The blocks that hold each outer index.
    std::vector<std::size_t> block_start(n + 1, 0);
    for (const PatternBlock& block : blocks)
        for (unsigned int p = 0; p < block.n_outer; p++)
            block_start[block_indices[block.outer + p] + 1]++;
    for (unsigned int k = 0; k < n; k++)
        block_start[k + 1] += block_start[k];
    std::vector<unsigned int> block_of(block_start[n]);
    {
        std::vector<std::size_t> next(block_start.begin(), block_start.end() - 1);
        for (std::size_t b = 0; b < blocks.size(); b++)
            for (unsigned int p = 0; p < blocks[b].n_outer; p++)
                block_of[next[block_indices[blocks[b].outer + p]]++] = static_cast<unsigned int>(b);
    }

    // Each outer index gathers its inner indices once (the mark says which ones it has), then
    // sorts them.
    start.assign(n + 1, 0);
    inner.clear();
    std::vector<unsigned int> marked_by(n, n);
    auto take = [&](unsigned int k, int index) {
        if (marked_by[index] != k) {
            marked_by[index] = k;
            inner.push_back(index);
        }
    };
    for (unsigned int k = 0; k < n; k++) {
        start[k] = static_cast<int>(inner.size());
        for (std::size_t e = entry_start[k]; e < entry_start[k + 1]; e++)
            take(k, entry_inner[e]);
        for (std::size_t b = block_start[k]; b < block_start[k + 1]; b++) {
            const PatternBlock& block = blocks[block_of[b]];
            for (unsigned int q = 0; q < block.n_inner; q++)
                take(k, block_indices[block.inner + q]);
        }
        std::sort(inner.begin() + start[k], inner.end());
    }
    start[n] = static_cast<int>(inner.size());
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
