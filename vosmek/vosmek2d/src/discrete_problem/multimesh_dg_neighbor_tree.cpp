/*
 * Refines the neighbour searches of one edge until they list the same pieces, so that an index s
 * means the same piece in each of them. build_segments drives the work: fill_tree merges the
 * central paths into one tree, split_segments cuts each search at the leaves, and sort_along_edge
 * restores a common order before the visited marks are combined. The tree must be complete before
 * the first split, because a piece that is whole in one search may be divided by another. The
 * searches are changed in place, while the tree lives only as long as the call.
 */
#include "discrete_problem/multimesh_dg_neighbor_tree.h"

#include "common/exceptions.h"
#include "discrete_problem/neighbor_tree_node.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Where the piece of a central path starts along the active edge (0 at its first vertex).
double piece_start(const Transformations& path, int edge, unsigned int nvert)
{
    // The interval [lo, hi] begins as the whole edge and each level keeps one half: parts 1 then 0
    // give [0.5, 1] and then [0.5, 0.75], so the result is 0.5. A part other than 0 or 1 leaves
    // the interval unchanged.
    double lo = 0.0, hi = 1.0;
    for (unsigned int level = 0; level < path.num_levels; level++) {
        const double mid = 0.5 * (lo + hi);
        const int part = edge_son_part(nvert, edge, path.transf[level]);
        if (part == 0)
            hi = mid;
        else if (part == 1)
            lo = mid;
    }
    return lo;
}

/// Puts the segments of `search` in their order along the edge. Splitting appends the new
/// segments at the end, so two searches that were split at different segments would otherwise
/// list the same pieces in different orders.
template <typename Scalar> void sort_along_edge(NeighborSearch<Scalar>* search)
{
    const int n = search->n_neighbors;
    const int edge = search->get_active_edge();
    const unsigned int nvert = search->get_central_element()->nvert;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> start(n);
    for (int s = 0; s < n; s++)
        start[s] = piece_start(search->central_transformations[s], edge, nvert);
    // Indices are sorted instead of segments so that one permutation serves all four parallel
    // lists: starts {0.5, 0, 0.25} give the order {1, 2, 0}.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return start[a] < start[b]; });

    // The loop below overwrites the lists slot by slot, so it reads from copies; otherwise a
    // segment could be lost before its own turn came.
    const auto neighbors = search->neighbors;
    const auto edges = search->neighbor_edges;
    const auto central = search->central_transformations;
    const auto far = search->neighbor_transformations;
    for (int s = 0; s < n; s++) {
        search->neighbors[s] = neighbors[order[s]];
        search->neighbor_edges[s] = edges[order[s]];
        search->central_transformations[s] = central[order[s]];
        search->neighbor_transformations[s] = far[order[s]];
    }
}

} // namespace

template <typename Scalar>
void MultimeshDGNeighborTree<Scalar>::build_segments(const std::vector<Search*>& searches,
                                                     unsigned int& num_segments,
                                                     std::vector<bool>& done)
{
    // A search shared by several meshes is split once.
    std::vector<Search*> distinct;
    for (Search* search : searches)
        if (search != nullptr &&
            std::find(distinct.begin(), distinct.end(), search) == distinct.end())
            distinct.push_back(search);

    // The root's transformation 0 is only a filler, since lookups compare the values of sons. The
    // unique_ptr frees the whole tree, also when a later step throws.
    auto root = std::make_unique<NeighborTreeNode>(nullptr, 0);
    fill_tree(root.get(), distinct);

    num_segments = 0;
    for (Search* search : distinct) {
        split_segments(search, root.get());
        sort_along_edge(search);
        if (num_segments == 0)
            num_segments = static_cast<unsigned int>(search->n_neighbors);
        if (static_cast<unsigned int>(search->n_neighbors) != num_segments)
            throw Exceptions::Exception("Num_neighbors of different NeighborSearches not matching "
                                        "in assemble_one_state().");
    }

    done.assign(num_segments, false);
    // Reading the same s from every search relies on the sort above. One unvisited neighbour is
    // enough to leave the segment to be assembled, and without searches the list stays empty.
    for (unsigned int s = 0; s < num_segments; s++) {
        bool visited = true;
        for (Search* search : distinct)
            visited = visited && search->neighbors[s]->visited;
        done[s] = visited;
    }
}

template <typename Scalar>
void MultimeshDGNeighborTree<Scalar>::fill_tree(NeighborTreeNode* root,
                                                const std::vector<Search*>& searches)
{
    for (Search* search : searches) {
        if (search == nullptr || search->n_neighbors == 0)
            continue;
        // A lone segment with an empty path covers the whole edge and has no node to add.
        if (search->n_neighbors == 1 && search->central_transformations[0].empty())
            continue;
        for (int s = 0; s < search->n_neighbors; s++) {
            const Transformations& path = search->central_transformations[s];
            if (!path.empty())
                insert_into_multimesh_tree(root, path.transf, path.num_levels);
        }
    }
}

template <typename Scalar>
void MultimeshDGNeighborTree<Scalar>::insert_into_multimesh_tree(NeighborTreeNode* node,
                                                                 const unsigned int* path,
                                                                 unsigned int length)
{
    // Goes down one level per path entry, reusing the nodes of earlier paths that begin alike.
    // Sons are placed by arrival, not by position on the edge: inserting {1, 0}, {1, 1} and {0}
    // makes 1 the root's left son and 0 its right one, which is why the segments need sorting
    // later.
    for (; length > 0; path++, length--) {
        const unsigned int son = path[0];
        if (node->left_son == nullptr) {
            node->left_son = new NeighborTreeNode(node, son);
            node = node->left_son;
        } else if (node->left_son->transformation == son) {
            node = node->left_son;
        } else if (node->right_son == nullptr) {
            node->right_son = new NeighborTreeNode(node, son);
            node = node->right_son;
        } else if (node->right_son->transformation == son) {
            node = node->right_son;
        } else {
            throw Exceptions::Exception(
                "More than two possible sons in insert_into_multimesh_tree().");
        }
    }
}

template <typename Scalar>
NeighborTreeNode* MultimeshDGNeighborTree<Scalar>::find_node_by_path(const unsigned int* path,
                                                                     unsigned int length,
                                                                     NeighborTreeNode* root)
{
    NeighborTreeNode* node = root;
    for (unsigned int i = 0; i < length; i++) {
        if (node->left_son != nullptr && node->left_son->transformation == path[i])
            node = node->left_son;
        else if (node->right_son != nullptr && node->right_son->transformation == path[i])
            node = node->right_son;
        else
            throw Exceptions::Exception(
                "Transformation of a central element not found in the multimesh tree.");
    }
    return node;
}

template <typename Scalar>
void MultimeshDGNeighborTree<Scalar>::split_segments(Search* search, NeighborTreeNode* root)
{
    // Counts only the original segments not yet dealt with, so the appended pieces, already
    // leaves, are not looked at again. With two segments, the first split in two, the search grows
    // to three while count drops to 1 and s stays 0, where the second segment now lies.
    int count = search->n_neighbors;
    int s = 0;
    while (s < count) {
        const Transformations& path = search->central_transformations[s];
        NeighborTreeNode* node =
            path.empty() ? root : find_node_by_path(path.transf, path.num_levels, root);
        if (update_ns_subtree(search, node, s) >= 0)
            count--; // segment s was replaced at the end; the next one moved down to s
        else
            s++;
    }
}

template <typename Scalar>
int MultimeshDGNeighborTree<Scalar>::update_ns_subtree(Search* search, NeighborTreeNode* node,
                                                       int segment)
{
    // Insertion fills the left son first, so a missing left son marks a leaf.
    if (node->left_son == nullptr) {
        if (node->right_son != nullptr)
            throw Exceptions::Exception("Only one son (right) not null in "
                                        "MultimeshDGNeighborTree<Scalar>::update_ns_subtree.");
        return -1;
    }

    const int count_before = search->n_neighbors;
    // Everything the new pieces inherit is copied before the removal, which drops the entry. The
    // two path lists start with the segment's own paths as the open ones, which the walk below
    // extends.
    Element* neighbor = search->neighbors[segment];
    const typename Search::NeighborEdgeInfo edge_info = search->neighbor_edges[segment];
    std::vector<Transformations> central{search->central_transformations[segment]};
    std::vector<Transformations> far{search->neighbor_transformations[segment]};
    search->remove_segment(segment);

    const bool quad = !search->get_central_element()->is_triangle();
    const int active_edge = search->get_active_edge();
    collect_leaf_paths(node->left_son, central, far, edge_info, active_edge, quad);
    if (node->right_son != nullptr)
        collect_leaf_paths(node->right_son, central, far, edge_info, active_edge, quad);

    // The last paths are the open ones, left over after the last leaf.
    central.pop_back();
    far.pop_back();
    // The pieces share the neighbour element and edge data and differ only in their paths.
    for (std::size_t k = 0; k < central.size(); k++)
        search->add_segment(neighbor, edge_info, central[k], far[k]);
    // Replacing one segment by L leaves changes the count by L - 1, which is at least 0, so -1
    // stays free to mean that nothing was replaced.
    return search->n_neighbors - count_before;
}

template <typename Scalar>
unsigned int MultimeshDGNeighborTree<Scalar>::neighbor_son(
    unsigned int t, const typename Search::NeighborEdgeInfo& info, int active_edge, bool quad)
{
    const unsigned int nvert = quad ? 4 : 3;
    const unsigned int e = static_cast<unsigned int>(info.local_num_of_edge);
    // The first half of the central edge is the neighbour's first half when both edges run the
    // same way, its second half when they run against each other.
    const bool first_half = edge_son_part(nvert, active_edge, t) == 0;
    // Both conditions true or both false select the neighbour's first half. On edge 3 of a quad
    // with orientation 0, the first half gives son 3 and the second gives (3 + 1) % 4 = 0; any
    // other orientation swaps them.
    const bool neighbor_first = first_half == (info.orientation == 0);
    return neighbor_first ? e : (e + 1) % nvert;
}

template <typename Scalar>
void MultimeshDGNeighborTree<Scalar>::collect_leaf_paths(
    NeighborTreeNode* node, std::vector<Transformations>& central,
    std::vector<Transformations>& neighbor, const typename Search::NeighborEdgeInfo& edge_info,
    int active_edge, bool quad)
{
    const unsigned int t = node->transformation;
    const unsigned int n = neighbor_son(t, edge_info, active_edge, quad);
    if (node->left_son != nullptr || node->right_son != nullptr) {
        central.back().push(t);
        neighbor.back().push(n);
        if (node->left_son != nullptr)
            collect_leaf_paths(node->left_son, central, neighbor, edge_info, active_edge, quad);
        if (node->right_son != nullptr)
            collect_leaf_paths(node->right_son, central, neighbor, edge_info, active_edge, quad);
        // Undoes the push on the entry that is now last, the open path left by the latest leaf, so
        // finished paths keep their levels. For the tree of {1, 0}, {1, 1} and {0}, an empty start
        // path grows to {1, 0}, {1, 1}, {0} and an empty open path.
        central.back().num_levels--;
        neighbor.back().num_levels--;
        return;
    }
    // A leaf completes the open paths; copies of what they were become the new open paths.
    Transformations open_central = central.back();
    // Copied before the push, so that the sibling visited next starts from the parent's path and
    // not from this leaf's.
    Transformations open_neighbor = neighbor.back();
    central.back().push(t);
    neighbor.back().push(n);
    central.push_back(open_central);
    neighbor.push_back(open_neighbor);
}

// The header declares this instantiation extern and the member bodies are defined here, so another
// Scalar type needs its own line.
template class MultimeshDGNeighborTree<double>;

} // namespace Vosmek::Vosmek2D
