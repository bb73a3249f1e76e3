/*
 * Gives bilinear forms on boundary edges their common base: the block indices go straight to
 * MatrixForm, and clone throws, so concrete forms must supply their own.
 */
#include "weakform/matrix_form_surf.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MatrixFormSurf<Scalar>::MatrixFormSurf(unsigned int i, unsigned int j) : MatrixForm<Scalar>(i, j)
{
}

template <typename Scalar> MatrixFormSurf<Scalar>::~MatrixFormSurf() = default;

template <typename Scalar> MatrixFormSurf<Scalar>* MatrixFormSurf<Scalar>::clone() const
{
    throw Exceptions::MethodNotOverridenException("MatrixFormSurf<Scalar>::clone()");
}

template class MatrixFormSurf<double>;

} // namespace Vosmek::Vosmek2D
