#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace Vosmek::Solvers
{

/// The arrays of a supernodal LL' factor as CHOLMOD holds them; `Value` is `const double` for a
/// factor that is only read.
template <typename Value> struct SupernodeArrays {
    template <typename Factor>
    explicit SupernodeArrays(Factor* factor)
        : count(static_cast<int>(factor->nsuper)),
          first_column(static_cast<const int*>(factor->super)),
          row_start(static_cast<const int*>(factor->pi)),
          value_start(static_cast<const int*>(factor->px)),
          rows(static_cast<const int*>(factor->s)), values(static_cast<Value*>(factor->x))
    {
    }

    int columns(int s) const { return first_column[s + 1] - first_column[s]; }
    int row_count(int s) const { return row_start[s + 1] - row_start[s]; }
    Value* block(int s) const { return values + value_start[s]; }

    int count;
    const int* first_column;
    const int* row_start;
    const int* value_start;
    const int* rows;
    Value* values;
};

/// The parent of each supernode in the elimination tree: the supernode of its first row below
/// its columns, or -1 for a root.
/// @param n the factor's number of columns
template <typename Value> std::vector<int> supernode_parents(const SupernodeArrays<Value>& l, int n)
{
    std::vector<int> supernode_of(n);
    for (int s = 0; s < l.count; s++)
        std::fill(supernode_of.begin() + l.first_column[s],
                  supernode_of.begin() + l.first_column[s + 1], s);
    std::vector<int> parent(l.count, -1);
    for (int s = 0; s < l.count; s++)
        if (l.row_count(s) > l.columns(s))
            parent[s] = supernode_of[l.rows[l.row_start[s] + l.columns(s)]];
    return parent;
}

/// The subtrees of a tree whose nodes are in a postorder: the subtree of s is the range
/// [first[s], s] of nodes, of the weight weight[s] (its nodes' own weights summed).
struct Subtrees {
    std::vector<int> first;
    std::vector<double> weight;
};

/// The subtrees of the tree of `parent`, each node of its own weight in `weight`.
/// @return false, with `subtrees` unfinished, when the nodes are not in a postorder of their
/// tree (a subtree would then be no range)
bool subtrees_in_postorder(const std::vector<int>& parent, const std::vector<double>& weight,
                           Subtrees& subtrees);

/// A supernode tree cut into the largest subtrees of at most a share of the whole weight (the
/// pieces, each a range [first, end) of supernodes in a postorder, increasing) and the
/// supernodes above them (the top, increasing).
struct SubtreeCut {
    std::vector<std::pair<int, int>> pieces;
    std::vector<int> top;
};

/// Cuts the tree of `parent` so that no piece weighs more than the total over `share`. The cut
/// depends on the tree and the weights alone.
/// @param weight the weight of each supernode alone
/// @return false, with nothing cut, when the supernodes are not in a postorder of their tree
/// (a subtree would then be no range)
bool cut_into_subtrees(const std::vector<int>& parent, const std::vector<double>& weight, int share,
                       SubtreeCut& cut);

} // namespace Vosmek::Solvers
