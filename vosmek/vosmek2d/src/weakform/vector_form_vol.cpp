/*
 * Forms the base for linear forms over element interiors; a concrete form must override clone, or
 * copying a weak form that holds it throws.
 */
#include "weakform/vector_form_vol.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
VectorFormVol<Scalar>::VectorFormVol(unsigned int i) : VectorForm<Scalar>(i)
{
}

template <typename Scalar> VectorFormVol<Scalar>::~VectorFormVol() = default;

template <typename Scalar> VectorFormVol<Scalar>* VectorFormVol<Scalar>::clone() const
{
    throw Exceptions::MethodNotOverridenException("VectorFormVol<Scalar>::clone()");
}

template class VectorFormVol<double>;

} // namespace Vosmek::Vosmek2D
