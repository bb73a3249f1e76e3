#pragma once

#include "neighbor_search/neighbor_search.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

class NeighborTreeNode;

/// Brings the neighbour searches of one edge in several meshes to one common list of segments.
///
/// Each mesh splits the edge of a traversal state's region at its own hanging nodes. The central
/// paths of all segments (halvings of the region's edge) are gathered into one binary tree; every
/// segment that covers more than one leaf is replaced by one segment per leaf, its neighbour path
/// extended by the neighbour's sons along the same pieces. Afterwards the searches hold the same
/// segments in the same order along the edge.
template <typename Scalar> class MultimeshDGNeighborTree
{
public:
    using Search = NeighborSearch<Scalar>;

    /// Splits the segments of the searches (null entries are skipped, a search listed several
    /// times is split once) into the common segments.
    /// @param[out] num_segments the common segment count
    /// @param[out] done per segment, whether its neighbour element in every search carries the
    ///             `visited` mark (its matrix terms were added from the other side)
    /// @throws Exceptions::Exception "Num_neighbors of different NeighborSearches not matching in
    ///         assemble_one_state()." when the searches do not cover the edge alike, and the
    ///         tree's own failures
    static void build_segments(const std::vector<Search*>& searches, unsigned int& num_segments,
                               std::vector<bool>& done);

    /// Inserts the central paths of the searches' segments.
    static void fill_tree(NeighborTreeNode* root, const std::vector<Search*>& searches);
    /// @throws Exceptions::Exception "More than two possible sons in
    ///         insert_into_multimesh_tree()." when a third son index meets a node
    static void insert_into_multimesh_tree(NeighborTreeNode* node, const unsigned int* path,
                                           unsigned int length);
    /// @throws Exceptions::Exception "Transformation of a central element not found in the
    ///         multimesh tree." for a path that leaves the tree
    static NeighborTreeNode* find_node_by_path(const unsigned int* path, unsigned int length,
                                               NeighborTreeNode* root);
    /// Replaces every segment of `search` whose tree node has sons by one segment per leaf.
    static void split_segments(Search* search, NeighborTreeNode* root);
    /// Replaces segment `segment` by the leaves below `node`.
    /// @return the change of the segment count, or -1 when `node` is a leaf
    /// @throws Exceptions::Exception "Only one son (right) not null in
    ///         MultimeshDGNeighborTree<Scalar>::update_ns_subtree." for a malformed tree
    static int update_ns_subtree(Search* search, NeighborTreeNode* node, int segment);
    /// Appends the paths of the leaves below `node`: the central path in `central`, the matching
    /// neighbour path in `neighbor`; the last entry of each list is the open path being built.
    static void collect_leaf_paths(NeighborTreeNode* node, std::vector<Transformations>& central,
                                   std::vector<Transformations>& neighbor,
                                   const typename Search::NeighborEdgeInfo& edge_info,
                                   int active_edge, bool quad);

    /// The neighbour's son along the same piece of edge as the central son `t` of active edge
    /// `active_edge`.
    static unsigned int neighbor_son(unsigned int t, const typename Search::NeighborEdgeInfo& info,
                                     int active_edge, bool quad);
};

extern template class MultimeshDGNeighborTree<double>;

} // namespace Vosmek::Vosmek2D
