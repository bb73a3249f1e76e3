/*
 * Maintains row, column and value arrays in step with the inherited compressed-column pattern.
 * Index p means the same entry in Ai, irn, jcn and values, which lets add() use the position found
 * in the pattern for all of them.
 */
#include "common/algebra/mumps_matrix.h"

#include "common/exceptions.h"
#include "common/memory.h"

#include <algorithm>

namespace Vosmek::Algebra
{

template <typename Scalar> MumpsMatrix<Scalar>::MumpsMatrix() = default;

template <typename Scalar> MumpsMatrix<Scalar>::~MumpsMatrix()
{
    // The base destructor can no longer reach this override, so the coordinate arrays have to be
    // released here.
    MumpsMatrix<Scalar>::free();
}

template <typename Scalar> void MumpsMatrix<Scalar>::free()
{
    CSCMatrix<Scalar>::free();
    delete[] irn;
    delete[] jcn;
    delete[] values;
    // Null pointers make a repeated free() harmless, since delete[] ignores null.
    irn = nullptr;
    jcn = nullptr;
    values = nullptr;
}

template <typename Scalar> Scalar* MumpsMatrix<Scalar>::value_array() const
{
    return values;
}

template <typename Scalar> void MumpsMatrix<Scalar>::alloc_values()
{
    delete[] irn;
    delete[] jcn;
    delete[] values;
    // Cleared before allocating, so that a throwing allocation leaves no dangling pointers for
    // free().
    irn = jcn = nullptr;
    values = nullptr;
    const unsigned int nnz = this->nnz;
    values = calloc_with_check<Scalar>(nnz, this);
    irn = malloc_with_check<int>(nnz, this);
    jcn = malloc_with_check<int>(nnz, this);
    std::fill(irn, irn + nnz, 1);
    std::fill(jcn, jcn + nnz, 1);
}

template <typename Scalar> void MumpsMatrix<Scalar>::add(unsigned int m, unsigned int n, Scalar v)
{
    const int position = this->find_position(m, n);
    if (position < 0)
        throw Exceptions::Exception("Sparse matrix entry not found");
#pragma omp atomic
    values[position] += v;
    // Every thread that adds here stores the same two numbers.
    const int row = static_cast<int>(m) + 1;
    // For example, add(0, 2, v) records row 1 and column 3.
    const int col = static_cast<int>(n) + 1;
#pragma omp atomic write
    irn[position] = row;
#pragma omp atomic write
    jcn[position] = col;
}

template <typename Scalar>
void MumpsMatrix<Scalar>::create_from_arrays(unsigned int size, unsigned int nnz, const int* ap,
                                             const int* ai, const Scalar* ax)
{
    // Has to run first: the loop reads the Ap and Ai set up by this call and writes into the
    // allocated irn and jcn.
    CSCMatrix<Scalar>::create_from_arrays(size, nnz, ap, ai, ax);
    for (unsigned int col = 0; col < size; col++)
        for (int p = this->Ap[col]; p < this->Ap[col + 1]; p++) {
            // With Ap = {0, 2, 3} and Ai = {0, 1, 1}, irn becomes {1, 2, 2} and jcn {1, 1, 2}.
            irn[p] = this->Ai[p] + 1;
            jcn[p] = static_cast<int>(col) + 1;
        }
}

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> MumpsMatrix<Scalar>::duplicate() const
{
    auto copy = std::make_unique<MumpsMatrix<Scalar>>();
    if (this->Ap == nullptr) {
        copy->size = this->size;
        return copy;
    }
    // Passes values because the inherited Ax is empty.
    copy->CSCMatrix<Scalar>::create_from_arrays(this->size, this->nnz, this->Ap, this->Ai, values);
    // Copied instead of rebuilt from the pattern, so entries never added keep their (1, 1)
    // position in the duplicate.
    std::copy(irn, irn + this->nnz, copy->irn);
    std::copy(jcn, jcn + this->nnz, copy->jcn);
    return copy;
}

template class MumpsMatrix<double>;

} // namespace Vosmek::Algebra
