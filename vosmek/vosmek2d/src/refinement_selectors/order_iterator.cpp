/*
 * Steps a pair of orders h and v from start to end; construction, every successful step and
 * reset() pass through write(), which keeps a non-null target at the current packed order.
 */
#include "refinement_selectors/order_iterator.h"

#include "shapeset/shapeset.h"

namespace Vosmek::Vosmek2D
{

OrderIterator::OrderIterator(int start_order, int end_order, bool isotropic, int* target)
    : start_h(V2D_GET_H_ORDER(start_order)), start_v(V2D_GET_V_ORDER(start_order)),
      end_h(V2D_GET_H_ORDER(end_order)), end_v(V2D_GET_V_ORDER(end_order)), h(start_h), v(start_v),
      isotropic(isotropic), target(target)
{
    write();
}

bool OrderIterator::next()
{
    if (isotropic) {
        if (h >= end_h || v >= end_v)
            return false;
        h++;
        v++;
    } else {
        if (h >= end_h && v >= end_v)
            return false;
        h++;
        // From (1, 1) to (2, 2) this gives (1, 1), (2, 1), (1, 2), (2, 2).
        if (h > end_h) {
            h = start_h;
            v++;
        }
    }
    write();
    return true;
}

void OrderIterator::reset()
{
    h = start_h;
    v = start_v;
    write();
}

int OrderIterator::quad_order() const
{
    return V2D_MAKE_QUAD_ORDER(h, v);
}

void OrderIterator::write() const
{
    if (target != nullptr)
        *target = quad_order();
}

} // namespace Vosmek::Vosmek2D
