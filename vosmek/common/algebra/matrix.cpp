/*
 * Supplies default matrix operations built on the virtual get() and add(), so that a storage kind
 * overrides them for speed rather than out of need; the two operations that depend on the storage
 * throw instead.
 */
#include "common/algebra/matrix.h"

#include "common/exceptions.h"
#include "common/memory.h"

namespace Vosmek::Algebra
{

template <typename Scalar> Matrix<Scalar>::Matrix(unsigned int size) : size(size) {}

template <typename Scalar> Matrix<Scalar>::~Matrix() = default;

template <typename Scalar> void Matrix<Scalar>::set_row_zero(unsigned int)
{
    throw Exceptions::MethodNotOverridenException("Matrix<Scalar>::set_row_zero");
}

template <typename Scalar>
void Matrix<Scalar>::add_dense_block(unsigned int m, unsigned int n, const Scalar* block,
                                     const int* rows, const int* cols, int stride)
{
    for (unsigned int i = 0; i < m; i++) {
        if (rows[i] < 0)
            continue;
        // Skipped rows and columns still occupy their place in block: with stride 3, the entry i =
        // 1, j = 2 is block[5] whatever was skipped before it.
        for (unsigned int j = 0; j < n; j++)
            if (cols[j] >= 0)
                add(rows[i], cols[j], block[i * stride + j]);
    }
}

template <typename Scalar> void Matrix<Scalar>::add_to_diagonal(Scalar v)
{
    for (unsigned int i = 0; i < size; i++)
        add(i, i, v);
}

template <typename Scalar>
void Matrix<Scalar>::multiply_vector(const Scalar* vector, Scalar*& result,
                                     bool vector_out_initialized) const
{
    if (!vector_out_initialized)
        result = malloc_with_check<Scalar>(size);
    // Calls get() size * size times, stored entry or not. Results are written while vector is
    // still being read, so the two must not overlap.
    for (unsigned int i = 0; i < size; i++) {
        Scalar sum = 0;
        for (unsigned int j = 0; j < size; j++)
            sum += get(i, j) * vector[j];
        result[i] = sum;
    }
}

template <typename Scalar> void Matrix<Scalar>::multiply_with_Scalar(Scalar)
{
    throw Exceptions::MethodNotOverridenException("multiply_with_Scalar()");
}

template <typename Scalar> unsigned int Matrix<Scalar>::get_size() const
{
    return size;
}

template class Matrix<double>;

} // namespace Vosmek::Algebra
