#include "common/solvers/supernode_tree.h"

#include <algorithm>

namespace Vosmek::Solvers
{

bool cut_into_subtrees(const std::vector<int>& parent, std::vector<double> weight, int share,
                       SubtreeCut& cut)
{
    const int count = static_cast<int>(parent.size());
    std::vector<int> first(count), size(count, 1);
    double total = 0.0;
    for (int s = 0; s < count; s++) {
        first[s] = s;
        total += weight[s];
    }
    // In a postorder a parent comes after its children, and the subtree of s is the range
    // [first[s], s] when no supernode in it lies outside it: the sizes counted along the tree
    // must match the ranges.
    for (int s = 0; s < count; s++) {
        const int p = parent[s];
        if (p < 0)
            continue;
        if (p <= s)
            return false;
        first[p] = std::min(first[p], first[s]);
        weight[p] += weight[s];
        size[p] += size[s];
    }
    for (int s = 0; s < count; s++)
        if (size[s] != s - first[s] + 1)
            return false;

    const double limit = total / share;
    for (int s = 0; s < count; s++) {
        const bool small = weight[s] <= limit;
        if (small && (parent[s] == -1 || weight[parent[s]] > limit))
            cut.pieces.emplace_back(first[s], s + 1);
        else if (!small)
            cut.top.push_back(s);
    }
    std::sort(cut.pieces.begin(), cut.pieces.end());
    return true;
}

} // namespace Vosmek::Solvers
