#include "common/solvers/supernode_tree.h"

#include <algorithm>

namespace Vosmek::Solvers
{

bool subtrees_in_postorder(const std::vector<int>& parent, const std::vector<double>& weight,
                           Subtrees& subtrees)
{
    const int count = static_cast<int>(parent.size());
    std::vector<int>& first = subtrees.first;
    first.resize(count);
    subtrees.weight = weight;
    std::vector<int> size(count, 1);
    for (int s = 0; s < count; s++)
        first[s] = s;
    // In a postorder a parent comes after its children, and the subtree of s is the range
    // [first[s], s] when no node in it lies outside it: the sizes counted along the tree must
    // match the ranges.
    for (int s = 0; s < count; s++) {
        const int p = parent[s];
        if (p < 0)
            continue;
        if (p <= s)
            return false;
        first[p] = std::min(first[p], first[s]);
        subtrees.weight[p] += subtrees.weight[s];
        size[p] += size[s];
    }
    for (int s = 0; s < count; s++)
        if (size[s] != s - first[s] + 1)
            return false;
    return true;
}

bool cut_into_subtrees(const std::vector<int>& parent, const std::vector<double>& own_weight,
                       int share, SubtreeCut& cut)
{
    Subtrees subtrees;
    if (!subtrees_in_postorder(parent, own_weight, subtrees))
        return false;
    const int count = static_cast<int>(parent.size());
    const std::vector<int>& first = subtrees.first;
    const std::vector<double>& weight = subtrees.weight;
    double total = 0.0;
    for (int s = 0; s < count; s++)
        total += own_weight[s];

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
