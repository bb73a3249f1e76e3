/*
 * Frees a subtree recursively; deleting a null son does nothing.
 */
#include "discrete_problem/neighbor_tree_node.h"

namespace Vosmek::Vosmek2D
{

NeighborTreeNode::~NeighborTreeNode()
{
    delete left_son;
    delete right_son;
}

} // namespace Vosmek::Vosmek2D
