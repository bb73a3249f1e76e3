#pragma once

#include "common/algebra/sparse_matrix.h"

namespace Vosmek::Algebra
{

/// Compressed storage shared by the column (CSCMatrix) and row (CSRMatrix) orientations.
///
/// The values of outer index k are the entries Ap[k] ... Ap[k + 1] - 1 of Ax, with their inner
/// indices in Ai, ascending within each outer index; Ap[size] = nnz. The arrays come from
/// malloc_with_check and may be handed to solver libraries as they are.
///
/// add() and add_dense_block() may be called from several threads at once: they only read Ap and
/// Ai and add with an atomic update (a plain one while concurrent additions are off). Everything
/// else is for one thread at a time.
template <typename Scalar> class CSMatrix : public SparseMatrix<Scalar>
{
public:
    ~CSMatrix() override;

    /// Builds Ap and Ai from the announced pattern (sorted, without repeats), forgets the
    /// pattern and allocates nnz zero values.
    void alloc() override;
    /// Releases the three arrays; nnz becomes 0.
    void free() override;
    Scalar get(unsigned int m, unsigned int n) const override;
    void zero() override;
    /// Sets to 0 the values stored under outer index n (a column here, a row in CSRMatrix).
    void set_row_zero(unsigned int n) override;
    /// Adds v at (m, n) atomically; a v of exactly 0 returns at once.
    /// @throws Exceptions::Exception "Sparse matrix entry not found: [i, j]" (inner, outer
    ///         index) when the entry is not in the pattern.
    void add(unsigned int m, unsigned int n, Scalar v) override;
    /// As add() for every entry, with one search per outer index instead of one per entry.
    /// @throws Exceptions::Exception as add(), entries before the missing one added
    void add_dense_block(unsigned int m, unsigned int n, const Scalar* block, const int* rows,
                         const int* cols, int stride) override;
    void multiply_with_Scalar(Scalar value) override;
    void add_as_block(unsigned int i, unsigned int j, const SparseMatrix<Scalar>* mat) override;
    unsigned int get_nnz() const override;
    double fill_ratio() const override;

    /// Allocates the value storage for nnz entries, all 0.
    virtual void alloc_values();
    /// Replaces the contents by copies of the given arrays (size + 1, nnz and nnz entries), in
    /// this matrix's orientation.
    virtual void create_from_arrays(unsigned int size, unsigned int nnz, const int* ap,
                                    const int* ai, const Scalar* ax);
    /// Rewrites the arrays so that outer and inner index exchange their roles. Until it is
    /// called again the arrays describe the transpose of what this matrix's kind expects.
    void switch_orientation();

    /// Writes the matrix in compressed-column order whatever its orientation.
    void export_to_file(const std::string& filename, const std::string& var_name,
                        MatrixExportFormat format,
                        const std::string& number_format = "%lf") const override;
    /// Reads FormatBson or FormatMatlabMat files.
    /// @throws Exceptions::MethodNotOverridenException for the two text formats.
    void import_from_file(const std::string& filename, const std::string& var_name,
                          MatrixExportFormat format) override;

    /// The compressed arrays (null before alloc()).
    int* get_Ap() const { return Ap; }
    int* get_Ai() const { return Ai; }
    Scalar* get_Ax() const { return Ax; }
    /// Zeroes slice `part` of `parts` equal slices of the stored values, so that several
    /// threads can zero the matrix together (each its own part).
    void zero_part(unsigned int part, unsigned int parts);
    /// The stored values, nnz of them in the order of Ai (null before alloc()), wherever this
    /// kind keeps them.
    Scalar* stored_values() const { return value_array(); }
    /// Whether the outer index is the row.
    bool is_row_oriented() const { return orientation == Orientation::Rows; }

protected:
    enum class Orientation { Columns, Rows };

    explicit CSMatrix(Orientation orientation);

    /// The array that holds the stored values: Ax here, a kind may keep its own.
    virtual Scalar* value_array() const;
    /// @return the position of (inner, outer) in Ai, or -1 when it is not stored.
    int find_position(unsigned int inner, unsigned int outer) const;
    /// Maps a (row, column) pair to (inner, outer) of this orientation.
    void to_inner_outer(unsigned int row, unsigned int col, unsigned int& inner,
                        unsigned int& outer) const;

    Scalar* Ax = nullptr;
    int* Ai = nullptr;
    int* Ap = nullptr;
    unsigned int nnz = 0;

private:
    const Orientation orientation;
};

} // namespace Vosmek::Algebra
