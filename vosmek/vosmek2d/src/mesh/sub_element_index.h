#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

namespace Vosmek::Vosmek2D
{

/// The path from an element down to one of its sub-elements: the son taken at each level
/// (triangles 0..3, quadrilaterals 0..7, as the son maps of `Transformable` number them).
///
/// Its value is the number whose base-8 digits are son + 1, the deepest level in the lowest digit;
/// a 64-bit index of that form (paths of up to 21 levels) converts to the same path. The path is
/// kept as 3-bit son codes and a depth, so paths stay exact down to `max_depth` levels, as deep
/// as a mesh may be refined.
class SubElementIndex
{
public:
    /// The deepest path held.
    static constexpr int max_depth = 127;

    /// The element itself (depth 0).
    constexpr SubElementIndex() = default;
    /// The path of a base-8 index with digits son + 1 (0: the element itself).
    SubElementIndex(uint64_t index); // NOLINT: implicit, an index names a path

    /// The path one level deeper, into son `son` (0..7).
    /// @throws Exceptions::ValueException at `max_depth` levels or for a son outside 0..7
    SubElementIndex son(int son) const;
    /// The path one level up; the element itself stays itself.
    SubElementIndex parent() const;

    /// The number of levels, 0 for the element itself.
    int depth() const { return levels; }
    bool is_identity() const { return levels == 0; }
    /// The son taken at `level` (0 the coarsest, depth() - 1 the deepest).
    int son_at(int level) const
    {
        const int bit = (levels - 1 - level) * bits_per_level;
        const int word = bit / 64, shift = bit % 64;
        uint64_t code = words[word] >> shift;
        if (shift > 64 - bits_per_level && word + 1 < word_count)
            code |= words[word + 1] << (64 - shift);
        return static_cast<int>(code & son_mask);
    }

    friend bool operator==(const SubElementIndex& a, const SubElementIndex& b)
    {
        return a.levels == b.levels && a.words == b.words;
    }
    friend bool operator!=(const SubElementIndex& a, const SubElementIndex& b) { return !(a == b); }
    /// Some strict order (by depth, then by path), for ordered containers.
    friend bool operator<(const SubElementIndex& a, const SubElementIndex& b)
    {
        if (a.levels != b.levels)
            return a.levels < b.levels;
        for (int k = word_count - 1; k >= 0; k--)
            if (a.words[k] != b.words[k])
                return a.words[k] < b.words[k];
        return false;
    }
    /// The sons from the coarsest level, as "[0 3 1]".
    friend std::ostream& operator<<(std::ostream& out, const SubElementIndex& index);

private:
    static constexpr int bits_per_level = 3;
    static constexpr uint64_t son_mask = 7;
    static constexpr int word_count = (max_depth * bits_per_level + 63) / 64;

    /// The son codes, the deepest level in the lowest bits.
    std::array<uint64_t, word_count> words{};
    int levels = 0;
};

} // namespace Vosmek::Vosmek2D
