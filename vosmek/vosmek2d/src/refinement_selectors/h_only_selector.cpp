/*
 * Splits each element it is given into four sons that keep its order, reading neither the element
 * nor the reference solution.
 */
#include "refinement_selectors/h_only_selector.h"

#include "refinement_selectors/refinement_type.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
HOnlySelector<Scalar>::HOnlySelector() : Selector<Scalar>(/* min_order = */ 1, /* max = */ -1)
{
}

template <typename Scalar>
bool HOnlySelector<Scalar>::select_refinement(Element* element, int order,
                                              MeshFunction<Scalar>* rsln,
                                              ElementRefinement& refinement)
{
    // Only the split, the son orders and the RefineH row are written; the errors and other rows
    // stay as the caller left them.
    refinement.split = RefineH;
    for (int i = 0; i < 4; i++) {
        refinement.refinement_polynomial_order[i] = order;
        refinement.best_refinement_polynomial_order_type[RefineH][i] = order;
    }
    return true;
}

template class HOnlySelector<double>;

} // namespace Vosmek::Vosmek2D
