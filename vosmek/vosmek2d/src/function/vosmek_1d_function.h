#pragma once

#include "common/mixins.h"
#include "common/ord.h"

namespace Vosmek
{

/// A real function of one real variable with its derivative, and the polynomial orders of both for
/// integration: a material property that depends on a field quantity is one. A constant function
/// is built in; other functions override the four evaluations.
template <typename Scalar> class Vosmek1DFunction : public Vosmek::Mixins::Loggable
{
public:
    /// A function that derived classes define.
    Vosmek1DFunction();
    /// The constant function `value` (derivative 0, orders 0).
    explicit Vosmek1DFunction(Scalar value);
    ~Vosmek1DFunction() override = default;

    /// @return order 0 for a constant function.
    /// @throws Exceptions::MethodNotOverridenException for another function that does not
    /// override it.
    virtual Ord value(Ord x) const;
    /// @return the value at x; the constant for a constant function.
    /// @throws Exceptions::MethodNotOverridenException as value(Ord).
    virtual Scalar value(Scalar x) const;
    /// @return order 0 for a constant function.
    /// @throws Exceptions::MethodNotOverridenException as value(Ord).
    virtual Ord derivative(Ord x) const;
    /// @return the derivative at x; 0 for a constant function.
    /// @throws Exceptions::MethodNotOverridenException as value(Ord).
    virtual Scalar derivative(Scalar x) const;

    bool get_is_constant() const { return is_constant; }
    Scalar get_constant_value() const { return constant_value; }

protected:
    bool is_constant;
    Scalar constant_value;
};

} // namespace Vosmek
