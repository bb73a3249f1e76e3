#pragma once

#include "common/algebra/cs_matrix.h"

namespace Vosmek::Algebra
{

/// Compressed sparse rows: outer index = row, inner index = column. Files hold it in column
/// order like every other matrix.
template <typename Scalar> class CSRMatrix : public CSMatrix<Scalar>
{
public:
    CSRMatrix();
    ~CSRMatrix() override;

    /// Announces (row, col): the column joins the list of the row.
    void pattern_add(unsigned int row, unsigned int col) override;
    /// Announces a block: its columns join the list of each of its rows.
    void pattern_add_block(const int* rows, unsigned int nr, const int* cols,
                           unsigned int nc) override;
    /// result = this * vector in O(nnz), row by row.
    void multiply_vector(const Scalar* vector, Scalar*& result,
                         bool vector_out_initialized) const override;
    std::unique_ptr<SparseMatrix<Scalar>> duplicate() const override;

protected:
    bool outer_is_row() const override { return true; }
};

} // namespace Vosmek::Algebra
