/*
 * Routes the single-space calls through the list versions, so a derived class need only override
 * those.
 */
#include "space/settable_spaces.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D::Mixins
{

template <typename Scalar> void SettableSpaces<Scalar>::set_space(SpaceSharedPtr<Scalar> space)
{
    set_spaces({space});
}

template <typename Scalar>
std::vector<SpaceSharedPtr<Scalar>> SettableSpaces<Scalar>::get_spaces() const
{
    throw Exceptions::MethodNotOverridenException("SettableSpaces<Scalar>::get_spaces()");
}

template <typename Scalar> SpaceSharedPtr<Scalar> SettableSpaces<Scalar>::get_space(int n) const
{
    // The bounds check of at() also catches a negative n, which converts to a huge index.
    return get_spaces().at(n);
}

template class SettableSpaces<double>;

} // namespace Vosmek::Vosmek2D::Mixins
