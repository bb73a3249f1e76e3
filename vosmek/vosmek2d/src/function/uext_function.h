#pragma once

#include "common/ord.h"
#include "function/function.h"

#include <memory>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Func;
template <typename T> class Geom;
template <typename Scalar> class UExtFunction;

/// External functions are shared through this pointer.
template <typename Scalar> using UExtFunctionSharedPtr = std::shared_ptr<UExtFunction<Scalar>>;

/// A coefficient function evaluated at the integration points during assembly from the values of
/// other functions (material properties that depend on the solution). It has no tables of its
/// own and no values at arbitrary points; derived classes give `value` and `ord`, which several
/// assembly threads may call at once.
template <typename Scalar> class UExtFunction : public Function<Scalar>
{
public:
    /// One component; the standard quadrature registered and selected.
    UExtFunction();
    ~UExtFunction() override;

    /// Writes the function's values at the n integration points into `result`.
    /// @param ext the external values the assembly provides (first the values of the external
    /// functions before this one, then those of the mesh functions).
    /// @param u_ext the previous iterate's values.
    /// @param geometry the element geometry (its marker selects the material).
    virtual void value(int n, Func<Scalar>** ext, Func<Scalar>** u_ext, Func<Scalar>* result,
                       Geom<double>* geometry) const = 0;
    /// Writes the integration order of the values into `result`.
    virtual void ord(Func<Ord>** ext, Func<Ord>** u_ext, Func<Ord>* result) const = 0;
    /// The order of the values on one element, as the assembly asks for it: `marker` is the
    /// element's marker and `function_order` the highest polynomial order of the spaces'
    /// functions there. Values of no known polynomial degree may count as of `function_order`:
    /// the rule is then exact for their interpolant in the element's space times its functions,
    /// which keeps the element's order of convergence. Gives ord() unless overridden.
    virtual void ord_on_element(int marker, int function_order, Func<Ord>** ext, Func<Ord>** u_ext,
                                Func<Ord>* result) const
    {
        ord(ext, u_ext, result);
    }

    /// Refuses: an external function exists only at integration points.
    /// @throws Exceptions::Exception "UExtFunction is only usable in assembling, not for getting
    /// point values."
    virtual std::unique_ptr<Func<Scalar>> get_pt_value(double x, double y, bool use_grid = false,
                                                       Element* e = nullptr);

    /// Nothing: the tables are never filled.
    void precalculate(int order, int mask) override {}
    /// Nothing to release.
    void free() override {}
};

extern template class UExtFunction<double>;

} // namespace Vosmek::Vosmek2D
