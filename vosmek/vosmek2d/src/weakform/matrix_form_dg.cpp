/*
 * Passes the block indices on to MatrixForm, whose defaults it keeps, and narrows the return type
 * of clone() to the DG form.
 */
#include "weakform/matrix_form_dg.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MatrixFormDG<Scalar>::MatrixFormDG(unsigned int i, unsigned int j) : MatrixForm<Scalar>(i, j)
{
}

template <typename Scalar> MatrixFormDG<Scalar>::~MatrixFormDG() = default;

template <typename Scalar> MatrixFormDG<Scalar>* MatrixFormDG<Scalar>::clone() const
{
    // A derived form must override this before it can be copied.
    throw Exceptions::MethodNotOverridenException("MatrixFormDG<Scalar>::clone()");
}

template class MatrixFormDG<double>;

} // namespace Vosmek::Vosmek2D
