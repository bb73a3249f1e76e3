#pragma once

#include "common/algebra/csc_matrix.h"

namespace Vosmek::Algebra
{

/// A compressed-column matrix that also keeps the coordinate form MUMPS reads: for every stored
/// entry its 1-based row and column number and its value. The values live in that coordinate
/// array only; the inherited Ax stays empty.
///
/// Entries that are never added stay at position (1, 1) with value 0, which MUMPS sums
/// harmlessly.
template <typename Scalar> class MumpsMatrix : public CSCMatrix<Scalar>
{
public:
    MumpsMatrix();
    ~MumpsMatrix() override;

    /// Releases the compressed and the coordinate arrays.
    void free() override;
    /// Adds v at (m, n) atomically and records the entry's 1-based row and column numbers.
    /// Unlike the other kinds it does not skip a v of 0.
    /// @throws Exceptions::Exception "Sparse matrix entry not found" when the entry is not in
    ///         the pattern.
    void add(unsigned int m, unsigned int n, Scalar v) override;
    /// Adds the block's entries and records their coordinates as add() does for each of them,
    /// with one walk down each column's stored rows instead of a search per entry; the values
    /// of one entry add up in the order of the block's rows and columns.
    /// @throws Exceptions::Exception "Sparse matrix entry not found" when an entry is not in
    ///         the pattern.
    void add_dense_block(unsigned int m, unsigned int n, const Scalar* block, const int* rows,
                         const int* cols, int stride) override;
    /// Values of nnz zeros; row and column numbers all 1.
    void alloc_values() override;
    /// Also builds the row and column numbers from the compressed arrays.
    void create_from_arrays(unsigned int size, unsigned int nnz, const int* ap, const int* ai,
                            const Scalar* ax) override;
    std::unique_ptr<SparseMatrix<Scalar>> duplicate() const override;

    /// The coordinate arrays of nnz entries each (null before alloc()).
    int* get_row_numbers() const { return irn; }
    int* get_column_numbers() const { return jcn; }
    Scalar* get_values() const { return values; }

protected:
    Scalar* value_array() const override;

private:
    int* irn = nullptr;
    int* jcn = nullptr;
    Scalar* values = nullptr;
};

} // namespace Vosmek::Algebra
