#pragma once

#include <utility>
#include <vector>

namespace Vosmek::Solvers
{

/// A fill-reducing elimination order of a large sparse graph by nested dissection, computed on
/// the engine's threads.
///
/// The graph is cut in two by a separator taken from a breadth-first level structure: from a
/// pseudo-peripheral node, the levels are rings of nodes whose neighbours lie in the ring before
/// and the ring after, so any level cuts the graph; the narrowest level near the middle is
/// taken, less the nodes that have no neighbour beyond it. On the graphs of 2-D meshes the
/// levels are about as short as the mesh is wide, and finding them costs one pass over the
/// edges per sweep. The two parts are cut again in the same way, all parts of a depth at once,
/// until they hold at most `piece_size` nodes; the pieces are ordered by minimum degree (AMD) at
/// once, and every separator is numbered after the two parts it separates. A part that is not
/// connected is split into its first component and the rest without a separator.
///
/// The order depends on the graph alone: every cut, every piece and every piece's order are the
/// same on any number of threads.
/// @param count the number of nodes
/// @param starts count + 1 starts of the nodes' neighbour lists in `neighbours`
/// @param neighbours the neighbours of each node: the graph is symmetric, without self loops
/// @param piece_size the largest piece that is ordered by AMD instead of cut (at least 2)
/// @param threads the engine's thread count
/// @param piece_ranges when given, receives the places [first, end) in the order of the pieces,
///        increasing: no node of a piece has a neighbour eliminated before the piece
/// @return order[k] is the node eliminated k-th
/// @throws Exceptions::LinearMatrixSolverException "Linear solver failed because: AMD ordering
///         failed (status <s>)" when AMD runs out of memory
std::vector<int> nested_dissection_order(int count, const int* starts, const int* neighbours,
                                         int piece_size, int threads,
                                         std::vector<std::pair<int, int>>* piece_ranges = nullptr);

/// The minimum-degree (AMD) elimination order of a graph given as in nested_dissection_order;
/// a graph without edges, which any order eliminates without fill and AMD refuses, keeps its
/// own order.
/// @return order[k] is the node eliminated k-th
/// @throws Exceptions::LinearMatrixSolverException "Linear solver failed because: AMD ordering
///         failed (status <s>)" when AMD runs out of memory
std::vector<int> minimum_degree_order(int count, const int* starts, const int* neighbours);

} // namespace Vosmek::Solvers
