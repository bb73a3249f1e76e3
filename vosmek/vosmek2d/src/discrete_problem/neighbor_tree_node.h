#pragma once

namespace Vosmek::Vosmek2D
{

/// A node of the tree of son paths along one edge: the root is the state's region, each level a
/// halving of the edge. A node has at most two sons; the left one is always made first. Deleting
/// a node deletes its sons.
class NeighborTreeNode
{
public:
    NeighborTreeNode(NeighborTreeNode* parent, unsigned int transformation)
        : parent(parent), transformation(transformation)
    {
    }
    NeighborTreeNode(const NeighborTreeNode&) = delete;
    NeighborTreeNode& operator=(const NeighborTreeNode&) = delete;
    ~NeighborTreeNode();

    /// Null for the root.
    NeighborTreeNode* parent;
    /// Owned.
    NeighborTreeNode* left_son = nullptr;
    /// Owned.
    NeighborTreeNode* right_son = nullptr;
    /// The son index that leads from the parent to this node.
    unsigned int transformation;
};

} // namespace Vosmek::Vosmek2D
