#pragma once

#include "common/algebra/matrix_rhs_import_export.h"
#include "common/mixins.h"

namespace Vosmek::Algebra
{

/// A square matrix of `size` rows and columns. Storage kinds derive from it; copying is a
/// decision, so a copy is made only by an explicit call (SparseMatrix::duplicate).
template <typename Scalar>
class Matrix : public Vosmek::Mixins::Loggable, public Mixins::MatrixRhsImportExport<Scalar>
{
public:
    explicit Matrix(unsigned int size = 0);
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;
    ~Matrix() override;

    /// Builds the storage.
    virtual void alloc() = 0;
    /// Releases the storage.
    virtual void free() = 0;
    /// @return the entry at (m, n); 0 for an entry that is not stored.
    virtual Scalar get(unsigned int m, unsigned int n) const = 0;
    /// Sets every stored value to 0.
    virtual void zero() = 0;
    /// Sets to 0 the values stored under outer index n.
    /// @throws Exceptions::MethodNotOverridenException in this base version.
    virtual void set_row_zero(unsigned int n);
    /// Adds block[i * stride + j] at (rows[i], cols[j]) for i < m, j < n. Negative row or column
    /// indices mark eliminated degrees of freedom; their entries are skipped.
    virtual void add_dense_block(unsigned int m, unsigned int n, const Scalar* block,
                                 const int* rows, const int* cols, int stride);
    /// Adds v at (m, n). Safe to call from several threads at once.
    virtual void add(unsigned int m, unsigned int n, Scalar v) = 0;
    /// Adds v at every diagonal entry.
    virtual void add_to_diagonal(Scalar v);
    /// result = this * vector.
    /// @param vector input of `size` entries.
    /// @param result output of `size` entries, overwritten; when vector_out_initialized is false
    ///        it is first allocated (malloc_with_check, released with delete[] by the caller).
    virtual void multiply_vector(const Scalar* vector, Scalar*& result,
                                 bool vector_out_initialized) const;
    /// Multiplies every stored value by value.
    /// @throws Exceptions::MethodNotOverridenException in this base version.
    virtual void multiply_with_Scalar(Scalar value);
    /// @return the number of rows (equal to the number of columns).
    virtual unsigned int get_size() const;

protected:
    unsigned int size;
};

} // namespace Vosmek::Algebra
