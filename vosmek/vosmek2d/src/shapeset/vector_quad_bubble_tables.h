#pragma once

#include <array>

/// The interior functions of the Hcurl and Hdiv shapesets on the quadrilateral share one index
/// layout: 110 functions (i, j) at 88 + 10i + (j - 2), i = 0..10, j = 2..11 (degree i in x, j in
/// y), and 110 at 198 + 11(i - 2) + j, i = 2..11, j = 0..10; the Hcurl ones point along x and y,
/// the Hdiv ones are the same fields turned by a quarter. Their lists and counts per element order
/// are therefore one table.
namespace Vosmek::Vosmek2D::VectorQuadBubbles
{

/// Slots of the per-order tables: every key up to 10·32 + 10.
constexpr int slot_count = 331;

/// The list of an element of order (h, v), at slot h·32 + v; null where the order has no
/// interior functions ((0, 0)) and at keys whose lower five bits exceed 10.
extern const std::array<const int*, slot_count> lists;
/// The number of interior functions of an element of order (h, v), h + v + 2hv, at slot v·32 + h
/// (the order code itself); 0 at the other keys.
extern const std::array<int, slot_count> counts;
/// The order code v·32 + h of interior function `index` (88..307): (i, j) as above.
constexpr int order_of(int index)
{
    const int n = index - 88;
    return n < 110 ? (n % 10 + 2) * 32 + n / 10 : ((n - 110) % 11) * 32 + (n - 110) / 11 + 2;
}

} // namespace Vosmek::Vosmek2D::VectorQuadBubbles
