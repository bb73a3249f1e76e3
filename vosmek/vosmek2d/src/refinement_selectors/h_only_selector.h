#pragma once

#include "refinement_selectors/selector.h"

namespace Vosmek::Vosmek2D
{

/// h-adaptivity: every element it is asked about is split into four sons that keep its order.
template <typename Scalar> class HOnlySelector : public Selector<Scalar>
{
public:
    HOnlySelector();

    /// Split RefineH; all four son orders and row 1 of the best orders are `order`.
    /// @return true
    bool select_refinement(Element* element, int order, MeshFunction<Scalar>* rsln,
                           ElementRefinement& refinement) override;
    /// It decides by the element alone.
    bool reads_reference_solution() const override { return false; }
};

extern template class HOnlySelector<double>;

} // namespace Vosmek::Vosmek2D
