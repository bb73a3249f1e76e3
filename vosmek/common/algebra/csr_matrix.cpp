#include "common/algebra/csr_matrix.h"

#include "common/memory.h"

#include <algorithm>

namespace Vosmek::Algebra
{

template <typename Scalar>
CSRMatrix<Scalar>::CSRMatrix() : CSMatrix<Scalar>(CSMatrix<Scalar>::Orientation::Rows)
{
}

template <typename Scalar> CSRMatrix<Scalar>::~CSRMatrix() = default;

template <typename Scalar> void CSRMatrix<Scalar>::pattern_add(unsigned int row, unsigned int col)
{
    this->pattern_add_outer_inner(row, col);
}

template <typename Scalar>
void CSRMatrix<Scalar>::pattern_add_block(const int* rows, unsigned int nr, const int* cols,
                                          unsigned int nc)
{
    this->pattern_add_block_outer_inner(rows, nr, cols, nc);
}

template <typename Scalar>
void CSRMatrix<Scalar>::multiply_vector(const Scalar* vector, Scalar*& result,
                                        bool vector_out_initialized) const
{
    const unsigned int n = this->size;
    if (!vector_out_initialized)
        result = malloc_with_check<Scalar>(n);
    const Scalar* values = this->value_array();
    for (unsigned int row = 0; row < n; row++) {
        Scalar sum = 0;
        if (this->Ap != nullptr)
            for (int p = this->Ap[row]; p < this->Ap[row + 1]; p++)
                sum += values[p] * vector[this->Ai[p]];
        result[row] = sum;
    }
}

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> CSRMatrix<Scalar>::duplicate() const
{
    auto copy = std::make_unique<CSRMatrix<Scalar>>();
    if (this->Ap != nullptr)
        copy->create_from_arrays(this->size, this->nnz, this->Ap, this->Ai, this->value_array());
    else
        copy->size = this->size;
    return copy;
}

template class CSRMatrix<double>;

} // namespace Vosmek::Algebra
