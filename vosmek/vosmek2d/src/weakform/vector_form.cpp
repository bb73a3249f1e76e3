/*
 * Supplies the fallback behaviour of linear forms: value and ord throw instead of being pure
 * virtual, so a form lacking them compiles and fails only when evaluated.
 */
#include "weakform/vector_form.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> VectorForm<Scalar>::VectorForm(unsigned int i) : Form<Scalar>(i) {}

template <typename Scalar> VectorForm<Scalar>::~VectorForm() = default;

template <typename Scalar>
Scalar VectorForm<Scalar>::value(int, double*, Func<Scalar>**, Func<double>*, Geom<double>*,
                                 Func<Scalar>**) const
{
    throw Exceptions::MethodNotOverridenException("VectorForm<Scalar>::value");
}

template <typename Scalar>
bool VectorForm<Scalar>::values(int, double*, Func<Scalar>**, int, Func<double>**, Geom<double>*,
                                Func<Scalar>**, Scalar*) const
{
    // Returning false leaves `out` untouched, so a caller must test the result before reading it
    // and otherwise fill it through value.
    return false;
}

template <typename Scalar>
Ord VectorForm<Scalar>::ord(int, double*, Func<Ord>**, Func<Ord>*, Geom<Ord>*, Func<Ord>**) const
{
    throw Exceptions::MethodNotOverridenException("VectorForm<Scalar>::ord");
}

template class VectorForm<double>;

} // namespace Vosmek::Vosmek2D
