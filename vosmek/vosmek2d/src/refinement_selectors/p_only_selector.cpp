/*
 * Raises an element's order by the fixed increments, caps it at the limit and stores it in the
 * refinement, with the split set to RefineP. The choice rests on the element's shape and current
 * order; the reference solution goes unused.
 */
#include "refinement_selectors/p_only_selector.h"

#include "common/exceptions.h"
#include "mesh/element.h"
#include "refinement_selectors/refinement_type.h"
#include "shapeset/shapeset.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

namespace
{
// The largest order of the engine's shapesets; the limit of a selector without one of its own.
constexpr int default_max_order = 10;
} // namespace

template <typename Scalar>
POnlySelector<Scalar>::POnlySelector(int max_order, int order_h_inc, int order_v_inc)
    : Selector<Scalar>(/* min_order = */ 1, max_order), order_h_inc(order_h_inc),
      order_v_inc(order_v_inc)
{
    // A negative increase would lower orders, because std::min bounds them only from above.
    if (order_h_inc < 0)
        throw Exceptions::ValueException("horizontal increase", order_h_inc, 0);
    if (order_v_inc < 0)
        throw Exceptions::ValueException("vertical increase", order_v_inc, 0);
}

template <typename Scalar>
bool POnlySelector<Scalar>::select_refinement(Element* element, int order,
                                              MeshFunction<Scalar>* rsln,
                                              ElementRefinement& refinement)
{
    // Without this substitution the -1 would win every std::min below and become the new order.
    const int limit = this->max_order == -1 ? default_max_order : this->max_order;
    refinement.split = RefineP;

    if (element->is_triangle()) {
        // A triangle has one order; a packed p + 32 * p is read by its horizontal part.
        const int p = V2D_GET_H_ORDER(order);
        const int new_p = std::min(p + order_h_inc, limit);
        refinement.refinement_polynomial_order[0] = new_p;
        refinement.best_refinement_polynomial_order_type[RefineP][0] = new_p;
        return p < new_p;
    }

    const int h = V2D_GET_H_ORDER(order);
    const int v = V2D_GET_V_ORDER(order);
    const int new_h = std::min(h + order_h_inc, limit);
    const int new_v = std::min(v + order_v_inc, limit);
    const int new_order = V2D_MAKE_QUAD_ORDER(new_h, new_v);
    refinement.refinement_polynomial_order[0] = new_order;
    refinement.best_refinement_polynomial_order_type[RefineP][0] = new_order;
    // Growth in one direction is enough: with limit 10 and increases of 1, (10, 4) becomes (10, 5)
    // and returns true, while (10, 10) stays and returns false.
    return h < new_h || v < new_v;
}

template class POnlySelector<double>;

} // namespace Vosmek::Vosmek2D
