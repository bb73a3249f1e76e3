#pragma once

#include "common/algebra/matrix.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vosmek::Algebra
{

/// A block of a sparsity pattern, every outer index of one list with every inner index of
/// another, kept as the places of the two lists among collected indices.
struct PatternBlockLists {
    std::size_t outer;
    std::size_t inner;
    unsigned int n_outer;
    unsigned int n_inner;
};

/// Blocks of the pattern of a matrix collected apart from it, by one thread each, then handed
/// to it at once (SparseMatrix::pattern_add_blocks): the pattern of many elements is collected
/// by several threads. Made by the matrix (SparseMatrix::new_pattern_blocks).
class PatternBlocks
{
public:
    /// As SparseMatrix::pattern_add_block, with the same failure.
    void add(const int* rows, unsigned int nr, const int* cols, unsigned int nc);

    /// The matrix's size and whether its outer indices are rows.
    unsigned int size;
    bool rows_outer;
    std::vector<int> indices;
    std::vector<PatternBlockLists> blocks;
};

/// A sparse matrix built in two passes: first its sparsity pattern is announced entry by entry
/// (begin_pattern, pattern_add), then alloc() builds the compressed storage once and values are
/// added, possibly by several threads at once. Every pattern and structure operation is for one
/// thread at a time.
///
/// Each storage kind has an outer index (a column for compressed columns, a row for compressed
/// rows) under which it keeps its inner indices.
template <typename Scalar> class SparseMatrix : public Matrix<Scalar>
{
public:
    SparseMatrix();
    ~SparseMatrix() override;

    /// Starts the pattern of an n x n matrix: sets the size and forgets any entries announced
    /// before.
    virtual void begin_pattern(unsigned int n);
    /// Announces the entry (row, col). Duplicates are allowed and count once.
    /// @throws Exceptions::Exception when row or col is not below the size.
    virtual void pattern_add(unsigned int row, unsigned int col);
    /// Announces the entries (rows[p], cols[q]) for all p < nr and q < nc, the dense block of
    /// an element; negative indices (eliminated unknowns) are skipped, repeats count once. The
    /// block is kept as its two index lists (one when `rows` and `cols` are the same list), not
    /// entry by entry: its memory grows with nr + nc, not nr * nc.
    /// @throws Exceptions::Exception when an index of an announced entry is not below the size.
    virtual void pattern_add_block(const int* rows, unsigned int nr, const int* cols,
                                   unsigned int nc);
    /// An empty collection of blocks for this matrix's pattern, as begin_pattern() set it.
    PatternBlocks new_pattern_blocks() const { return {this->size, outer_is_row(), {}, {}}; }
    /// Announces the blocks of `part`, made by new_pattern_blocks(), after those announced so
    /// far, as if each had been given to pattern_add_block in its order; `part` is left empty.
    void pattern_add_blocks(PatternBlocks& part);
    /// Called after every assembly; does nothing for these storage kinds.
    virtual void finish();

    /// Adds mat, of the same size or smaller, at (0, 0).
    virtual void add_matrix(const SparseMatrix<Scalar>* mat);
    /// Adds mat at (k n, k n) for k = 0 ... num_stages - 1 (n the size of mat).
    /// @throws Exceptions::Exception when this size is not num_stages times that of mat.
    virtual void add_to_diagonal_blocks(int num_stages, const SparseMatrix<Scalar>* mat);
    /// Adds mat with its (0, 0) entry at (i, j). Every nonzero of mat must be in this pattern.
    /// @throws Exceptions::Exception when mat does not fit.
    virtual void add_as_block(unsigned int i, unsigned int j, const SparseMatrix<Scalar>* mat);

    /// @return the number of stored entries of the row; -1: not available for this kind.
    virtual int row_entry_count(unsigned int row) const;
    /// Copies the entries of one row; does nothing for these storage kinds.
    virtual void copy_row(unsigned int row, unsigned int len, unsigned int& n_entries, Scalar* vals,
                          unsigned int* idxs) const;
    /// @return the number of stored entries of the column; -1: not available for this kind.
    virtual int column_entry_count(unsigned int col) const;
    /// Copies the entries of one column; does nothing for these storage kinds.
    virtual void copy_column(unsigned int col, unsigned int len, unsigned int& n_entries,
                             Scalar* vals, unsigned int* idxs) const;

    /// @return a new matrix of the same kind with copies of the structure and the values.
    /// @throws Exceptions::MethodNotOverridenException in this base version.
    virtual std::unique_ptr<SparseMatrix<Scalar>> duplicate() const;
    /// @return stored entries divided by size * size.
    virtual double fill_ratio() const = 0;
    /// @return the number of stored entries.
    /// @throws Exceptions::MethodNotOverridenException in this base version.
    virtual unsigned int get_nnz() const;

    /// Whether additions may come from several threads at once (the default). While it is off,
    /// the caller promises one adding thread, and storage kinds may add without atomic updates.
    void set_concurrent_additions(bool concurrent) { concurrent_additions = concurrent; }
    bool get_concurrent_additions() const { return concurrent_additions; }

    /// The mark an assembler gave the structure it built into this matrix, so that it knows its
    /// own structure again and builds one into any other matrix it is given (a scratch matrix
    /// between two assemblies into this one, a matrix of other spaces); 0 (none) until an
    /// assembler sets it, and again from every begin_pattern().
    std::uint64_t get_structure_mark() const { return structure_mark; }
    void set_structure_mark(std::uint64_t mark) { structure_mark = mark; }

protected:
    bool concurrent_additions = true;

    /// One announced entry of the pattern.
    struct PatternEntry {
        int outer;
        int inner;
    };

    /// Whether the outer index of this storage kind is the row (else the column).
    virtual bool outer_is_row() const { return false; }
    /// Records an entry of the pattern by its outer and inner index.
    void pattern_add_outer_inner(unsigned int outer, unsigned int inner);
    /// Records the block of every outer index of `outer` with every inner index of `inner`
    /// (negative ones skipped).
    void pattern_add_block_outer_inner(const int* outer, unsigned int n_outer, const int* inner,
                                       unsigned int n_inner);
    /// Whether begin_pattern() was called since the last alloc().
    bool has_pattern() const { return pattern_started; }
    /// The announced pattern in compressed form, after which it is forgotten: the inner indices
    /// of outer index k are inner[start[k]] ... inner[start[k + 1] - 1], ascending and distinct.
    /// `start` holds size + 1 entries; allocate_inner(nnz) is called once and returns the storage
    /// of the inner indices. The work is shared by the engine's threads.
    void take_compressed_pattern(int* start,
                                 const std::function<int*(std::size_t)>& allocate_inner);

private:
    /// An announced block: its outer and inner index lists in `block_indices`.
    using PatternBlock = PatternBlockLists;

    void forget_pattern();

    std::vector<PatternEntry> pattern;
    std::vector<int> block_indices;
    std::vector<PatternBlock> blocks;
    bool pattern_started = false;
    std::uint64_t structure_mark = 0;
};

} // namespace Vosmek::Algebra
