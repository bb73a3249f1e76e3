/*
 * Constructs the selector base, keeping its order limits.
 */
#include "refinement_selectors/selector.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
Selector<Scalar>::Selector(int min_order, int max_order)
    : Vosmek::Mixins::Loggable(false), Vosmek::Mixins::TimeMeasurable(), min_order(min_order),
      max_order(max_order)
{
}

// The header's extern template declaration needs this instantiation to link.
template class Selector<double>;

} // namespace Vosmek::Vosmek2D
