#pragma once

namespace Vosmek::Vosmek2D
{

/// A closed range of polynomial orders [lower, upper]; empty when upper < lower.
struct OrderRange {
    OrderRange() = default;
    OrderRange(int lower, int upper) : lower(lower), upper(upper) {}

    bool empty() const { return upper < lower; }
    /// Whether lower <= x <= upper.
    bool contains(int x) const { return lower <= x && x <= upper; }
    /// @return the smallest range holding both ranges; the non-empty one when the other is empty.
    OrderRange envelope(const OrderRange& other) const;

    int lower = 0;
    int upper = -1;
};

} // namespace Vosmek::Vosmek2D
