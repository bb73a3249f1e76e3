/*
 * Gives column storage its matrix-vector product and its copy; both take the values from
 * value_array(), so a derived kind that keeps them elsewhere is served as well.
 */
#include "common/algebra/csc_matrix.h"

#include "common/memory.h"

#include <algorithm>

namespace Vosmek::Algebra
{

template <typename Scalar>
CSCMatrix<Scalar>::CSCMatrix() : CSMatrix<Scalar>(CSMatrix<Scalar>::Orientation::Columns)
{
}

template <typename Scalar> CSCMatrix<Scalar>::~CSCMatrix() = default;

template <typename Scalar>
void CSCMatrix<Scalar>::multiply_vector(const Scalar* vector, Scalar*& result,
                                        bool vector_out_initialized) const
{
    const unsigned int n = this->size;
    if (!vector_out_initialized)
        result = malloc_with_check<Scalar>(n);
    // The loops below scatter each column over many rows, so the sums must start from 0 even in a
    // buffer passed in by the caller, and vector and result must not overlap.
    std::fill(result, result + n, Scalar(0));
    if (this->Ap == nullptr)
        return;
    const Scalar* values = this->value_array();
    for (unsigned int col = 0; col < n; col++)
        for (int p = this->Ap[col]; p < this->Ap[col + 1]; p++)
            result[this->Ai[p]] += values[p] * vector[col];
}

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> CSCMatrix<Scalar>::duplicate() const
{
    // Before alloc() there are no arrays to copy, and the copy takes over the size alone.
    auto copy = std::make_unique<CSCMatrix<Scalar>>();
    if (this->Ap != nullptr)
        copy->create_from_arrays(this->size, this->nnz, this->Ap, this->Ai, this->value_array());
    else
        copy->size = this->size;
    return copy;
}

template class CSCMatrix<double>;

} // namespace Vosmek::Algebra
