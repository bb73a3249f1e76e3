/*
 * Joins two order ranges; an empty one is ruled out first, since its bounds would distort the
 * result.
 */
#include "refinement_selectors/order_range.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

OrderRange OrderRange::envelope(const OrderRange& other) const
{
    if (empty())
        return other;
    if (other.empty())
        return *this;
    return OrderRange(std::min(lower, other.lower), std::max(upper, other.upper));
}

} // namespace Vosmek::Vosmek2D
