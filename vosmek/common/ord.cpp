#include "common/ord.h"

namespace Vosmek {

Ord& Ord::operator+=(const Ord& o)
{
    if (o.order > order)
        order = o.order;
    return *this;
}

} // namespace Vosmek
