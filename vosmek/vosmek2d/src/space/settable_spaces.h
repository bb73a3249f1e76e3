#pragma once

#include "space/space.h"

#include <vector>

namespace Vosmek::Vosmek2D::Mixins
{

/// The interface of objects that assemble on spaces (the discrete problem and the solvers).
template <typename Scalar> class SettableSpaces
{
public:
    virtual ~SettableSpaces() = default;

    virtual void set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces) = 0;
    /// `set_spaces` with a one-space list.
    virtual void set_space(SpaceSharedPtr<Scalar> space);
    /// @throws Exceptions::MethodNotOverridenException unless a derived class provides it
    virtual std::vector<SpaceSharedPtr<Scalar>> get_spaces() const;
    /// @return entry n of `get_spaces`
    virtual SpaceSharedPtr<Scalar> get_space(int n) const;
};

extern template class SettableSpaces<double>;

} // namespace Vosmek::Vosmek2D::Mixins
