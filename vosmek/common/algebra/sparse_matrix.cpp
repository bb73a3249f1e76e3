#include "common/algebra/sparse_matrix.h"

#include "common/exceptions.h"

namespace Vosmek::Algebra
{

template <typename Scalar> SparseMatrix<Scalar>::SparseMatrix() : Matrix<Scalar>(0) {}

template <typename Scalar> SparseMatrix<Scalar>::~SparseMatrix() = default;

template <typename Scalar> void SparseMatrix<Scalar>::begin_pattern(unsigned int n)
{
    this->size = n;
    pattern.clear();
    pattern_started = true;
}

template <typename Scalar>
void SparseMatrix<Scalar>::pattern_add(unsigned int row, unsigned int col)
{
    pattern_add_outer_inner(col, row);
}

template <typename Scalar>
void SparseMatrix<Scalar>::pattern_add_outer_inner(unsigned int outer, unsigned int inner)
{
    if (outer >= this->size || inner >= this->size)
        throw Exceptions::Exception(
            "Sparse matrix pattern entry (outer %u, inner %u) outside a matrix of size %u.", outer,
            inner, this->size);
    pattern.push_back({static_cast<int>(outer), static_cast<int>(inner)});
}

template <typename Scalar>
std::vector<typename SparseMatrix<Scalar>::PatternEntry> SparseMatrix<Scalar>::take_pattern()
{
    std::vector<PatternEntry> taken;
    taken.swap(pattern);
    pattern_started = false;
    return taken;
}

template <typename Scalar> void SparseMatrix<Scalar>::finish() {}

template <typename Scalar> void SparseMatrix<Scalar>::add_matrix(const SparseMatrix<Scalar>* mat)
{
    add_as_block(0, 0, mat);
}

template <typename Scalar>
void SparseMatrix<Scalar>::add_to_diagonal_blocks(int num_stages, const SparseMatrix<Scalar>* mat)
{
    const unsigned int n = mat->get_size();
    if (num_stages < 0 || this->size != static_cast<unsigned long long>(num_stages) * n)
        throw Exceptions::Exception(
            "Incompatible matrix sizes in SparseMatrix<Scalar>::add_to_diagonal_blocks()");
    for (int k = 0; k < num_stages; k++)
        add_as_block(k * n, k * n, mat);
}

template <typename Scalar>
void SparseMatrix<Scalar>::add_as_block(unsigned int i, unsigned int j,
                                        const SparseMatrix<Scalar>* mat)
{
    const unsigned long long n = mat->get_size();
    if (this->size < i + n || this->size < j + n)
        throw Exceptions::Exception(
            "Incompatible matrix sizes in SparseMatrix<Scalar>::add_as_block()");
    for (unsigned int r = 0; r < n; r++)
        for (unsigned int c = 0; c < n; c++)
            this->add(i + r, j + c, mat->get(r, c));
}

template <typename Scalar> int SparseMatrix<Scalar>::row_entry_count(unsigned int) const
{
    return -1;
}

template <typename Scalar>
void SparseMatrix<Scalar>::copy_row(unsigned int, unsigned int, unsigned int&, Scalar*,
                                    unsigned int*) const
{
}

template <typename Scalar> int SparseMatrix<Scalar>::column_entry_count(unsigned int) const
{
    return -1;
}

template <typename Scalar>
void SparseMatrix<Scalar>::copy_column(unsigned int, unsigned int, unsigned int&, Scalar*,
                                       unsigned int*) const
{
}

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> SparseMatrix<Scalar>::duplicate() const
{
    throw Exceptions::MethodNotOverridenException("SparseMatrix* duplicate()");
}

template <typename Scalar> unsigned int SparseMatrix<Scalar>::get_nnz() const
{
    throw Exceptions::MethodNotOverridenException("get_nnz()");
}

template class SparseMatrix<double>;

} // namespace Vosmek::Algebra
