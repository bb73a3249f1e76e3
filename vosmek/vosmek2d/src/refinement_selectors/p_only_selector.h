#pragma once

#include "refinement_selectors/selector.h"

namespace Vosmek::Vosmek2D
{

/// p-adaptivity: every element it is asked about keeps its shape and has its orders raised by
/// fixed increments, up to a maximum order.
template <typename Scalar> class POnlySelector : public Selector<Scalar>
{
public:
    /// @param max_order the largest order given to an element; -1 means 10, the largest order of
    ///        the shapesets
    /// @param order_h_inc, order_v_inc the increases of the horizontal and vertical order (a
    ///        triangle's order follows the horizontal increase)
    /// @throws Exceptions::ValueException "horizontal increase" or "vertical increase" for a
    ///         negative increase
    POnlySelector(int max_order, int order_h_inc, int order_v_inc);

    /// Split RefineP with the raised order as son order 0 and best order [0][0].
    /// @return whether the order actually grows (false at the maximum order)
    bool select_refinement(Element* element, int order, MeshFunction<Scalar>* rsln,
                           ElementRefinement& refinement) override;
    /// It decides by the element alone.
    bool reads_reference_solution() const override { return false; }

    int get_order_h_inc() const { return order_h_inc; }
    int get_order_v_inc() const { return order_v_inc; }

private:
    int order_h_inc;
    int order_v_inc;
};

extern template class POnlySelector<double>;

} // namespace Vosmek::Vosmek2D
