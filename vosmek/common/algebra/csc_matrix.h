#pragma once

#include "common/algebra/cs_matrix.h"

namespace Vosmek::Algebra
{

/// Compressed sparse columns: outer index = column, inner index = row. The default storage
/// (UMFPACK and the external solver program read it).
template <typename Scalar> class CSCMatrix : public CSMatrix<Scalar>
{
public:
    CSCMatrix();
    ~CSCMatrix() override;

    /// result = this * vector in O(nnz), column by column.
    void multiply_vector(const Scalar* vector, Scalar*& result,
                         bool vector_out_initialized) const override;
    std::unique_ptr<SparseMatrix<Scalar>> duplicate() const override;
};

} // namespace Vosmek::Algebra
