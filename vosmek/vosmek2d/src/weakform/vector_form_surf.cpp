/*
 * Holds the base of boundary-edge linear forms, which stores the equation index through VectorForm
 * and leaves copying to concrete forms, since its own clone throws.
 */
#include "weakform/vector_form_surf.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
VectorFormSurf<Scalar>::VectorFormSurf(unsigned int i) : VectorForm<Scalar>(i)
{
}

template <typename Scalar> VectorFormSurf<Scalar>::~VectorFormSurf() = default;

template <typename Scalar> VectorFormSurf<Scalar>* VectorFormSurf<Scalar>::clone() const
{
    throw Exceptions::MethodNotOverridenException("VectorFormSurf<Scalar>::clone()");
}

template class VectorFormSurf<double>;

} // namespace Vosmek::Vosmek2D
