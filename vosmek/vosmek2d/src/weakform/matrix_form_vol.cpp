/*
 * Provides the base of element-interior bilinear forms: construction only passes the block (i, j)
 * on, and a concrete form must override clone before WeakForm::clone_members can copy it.
 */
#include "weakform/matrix_form_vol.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MatrixFormVol<Scalar>::MatrixFormVol(unsigned int i, unsigned int j) : MatrixForm<Scalar>(i, j)
{
}

template <typename Scalar> MatrixFormVol<Scalar>::~MatrixFormVol() = default;

template <typename Scalar> MatrixFormVol<Scalar>* MatrixFormVol<Scalar>::clone() const
{
    throw Exceptions::MethodNotOverridenException("MatrixFormVol<Scalar>::clone()");
}

template class MatrixFormVol<double>;

} // namespace Vosmek::Vosmek2D
