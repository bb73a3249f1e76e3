/*
 * Sets up the base of coefficient functions evaluated during assembly: the constructor fixes one
 * component and selects the standard quadrature, and a request for a point value ends in an
 * exception.
 */
#include "function/uext_function.h"

#include "common/exceptions.h"
#include "quadrature/quad.h"
#include "weakform/func.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> UExtFunction<Scalar>::UExtFunction() : Function<Scalar>()
{
    this->num_components = 1;
    this->set_quad_2d(&g_quad_2d_std);
}

template <typename Scalar> UExtFunction<Scalar>::~UExtFunction() = default;

template <typename Scalar>
std::unique_ptr<Func<Scalar>> UExtFunction<Scalar>::get_pt_value(double, double, bool, Element*)
{
    throw Exceptions::Exception(
        "UExtFunction is only usable in assembling, not for getting point values.");
}

template class UExtFunction<double>;

} // namespace Vosmek::Vosmek2D
