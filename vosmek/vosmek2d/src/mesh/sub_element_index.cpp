/*
 * Converts a numeric index to a path of sons, and lengthens, shortens and prints paths. The
 * constructor descends through son(), so its range and depth checks apply there too.
 */
#include "mesh/sub_element_index.h"

#include "common/exceptions.h"

#include <ostream>

namespace Vosmek::Vosmek2D
{

SubElementIndex::SubElementIndex(uint64_t index)
{
    // The digits come deepest first; collect them, then descend from the coarsest.
    int sons[22];
    int count = 0;
    // Digits run 1..8, hence the subtraction before dividing: 29 yields son 4, then 3 yields son
    // 2, giving [2 4].
    for (; index != 0; index = (index - 1) / 8)
        sons[count++] = static_cast<int>((index - 1) % 8);
    SubElementIndex path;
    while (count > 0)
        path = path.son(sons[--count]);
    *this = path;
}

SubElementIndex SubElementIndex::son(int son) const
{
    if (levels >= max_depth)
        throw Exceptions::ValueException("depth of a sub-element", levels + 1, 0, max_depth);
    if (son < 0 || son > static_cast<int>(son_mask))
        throw Exceptions::ValueException("son", son, 0, static_cast<double>(son_mask));
    SubElementIndex result;
    // A 3-bit code can straddle two 64-bit words, so the top three bits of each lower word carry
    // into the next.
    for (int k = word_count - 1; k > 0; k--)
        result.words[k] = (words[k] << bits_per_level) | (words[k - 1] >> (64 - bits_per_level));
    result.words[0] = (words[0] << bits_per_level) | static_cast<uint64_t>(son);
    result.levels = levels + 1;
    return result;
}

SubElementIndex SubElementIndex::parent() const
{
    if (levels == 0)
        return *this;
    SubElementIndex result;
    // Shifts out the deepest code; zeros enter at the top, keeping unused bits zero for
    // operator==, which compares whole words.
    for (int k = 0; k + 1 < word_count; k++)
        result.words[k] = (words[k] >> bits_per_level) | (words[k + 1] << (64 - bits_per_level));
    result.words[word_count - 1] = words[word_count - 1] >> bits_per_level;
    result.levels = levels - 1;
    return result;
}

std::ostream& operator<<(std::ostream& out, const SubElementIndex& index)
{
    out << '[';
    for (int level = 0; level < index.depth(); level++)
        out << (level > 0 ? " " : "") << index.son_at(level);
    return out << ']';
}

} // namespace Vosmek::Vosmek2D
