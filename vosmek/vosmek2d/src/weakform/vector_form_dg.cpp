/*
 * Sets up linear forms on inner edges, tagging each one with the inner-edge area at construction.
 */
#include "weakform/vector_form_dg.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
VectorFormDG<Scalar>::VectorFormDG(unsigned int i) : VectorForm<Scalar>(i)
{
    // Without this area the assembly would pass over the form.
    this->set_area(VOSMEK_DG_INNER_EDGE);
}

template <typename Scalar> VectorFormDG<Scalar>::~VectorFormDG() = default;

template <typename Scalar> VectorFormDG<Scalar>* VectorFormDG<Scalar>::clone() const
{
    throw Exceptions::MethodNotOverridenException("VectorFormDG<Scalar>::clone()");
}

template class VectorFormDG<double>;

} // namespace Vosmek::Vosmek2D
