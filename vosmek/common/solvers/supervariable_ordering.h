#pragma once

#include <utility>
#include <vector>

namespace Vosmek::Solvers
{

/// A fill-reducing ordering of a symmetric sparse pattern, computed on its supervariables, and
/// a small pattern that a Cholesky analysis can read in place of the matrix.
///
/// hp matrices hold large groups of unknowns with identical column patterns (the interior
/// functions of an element, the functions of an edge): a supervariable is such a group. The
/// ordering is the minimum degree ordering (AMD) of the graph of supervariables, or on large
/// graphs its nested dissection (nested_dissection.h), each supervariable expanded to its
/// columns in increasing order. The graph has far fewer nodes and edges than the matrix,
/// and the analysis of the skeleton far fewer entries: on hp matrices both take a fraction of
/// the time of ordering and analysing the matrix itself.
///
/// The skeleton is an upper triangle (compressed columns, rows sorted) over the columns numbered
/// by their places in permutation(), so that a Cholesky analysis reads it in its own order and
/// permutes nothing. Eliminated in that order, or in any postorder of its elimination tree, it
/// fills in to a factor whose pattern holds every stored entry of the matrix (permuted): for
/// each supervariable S it links the first column of S to the other columns of S, and for each
/// pair of adjacent supervariables it links the first column of the earlier one to every column
/// of the later one; the remaining entries lie on the paths of the elimination tree between
/// these. This holds for any stored pattern, since the columns of a supervariable have equal
/// stored patterns by construction; for a symmetric pattern, the skeleton's factor pattern is
/// the permuted matrix's factor pattern.
class SupervariableOrdering
{
public:
    /// Orders the n x n pattern in compressed columns: column j holds the rows
    /// rows[col_starts[j]] ... rows[col_starts[j + 1] - 1], sorted, both triangles stored.
    /// @param size the matrix size n
    /// @param col_starts n + 1 column starts
    /// @param rows col_starts[n] row indices
    /// @throws Exceptions::LinearMatrixSolverException "Linear solver failed because: AMD
    ///         ordering failed (status <s>)" when AMD runs out of memory
    SupervariableOrdering(int size, const int* col_starts, const int* rows);

    /// The number of supervariables (distinct column patterns).
    int supervariable_count() const { return static_cast<int>(first_member.size()) - 1; }
    /// permutation()[k] is the column eliminated k-th.
    const std::vector<int>& permutation() const { return order; }
    /// The skeleton's n + 1 column starts and its row indices: column k and row k are the column
    /// permutation()[k] of the matrix.
    const std::vector<int>& skeleton_col_starts() const { return skeleton_starts; }
    const std::vector<int>& skeleton_rows() const { return skeleton_row_indices; }
    /// The ranges [first, end) of the skeleton's columns that the pieces of a nested dissection
    /// take, increasing (none after AMD): the rows of each range's columns lie in the range or
    /// after it.
    const std::vector<std::pair<int, int>>& piece_ranges() const { return pieces; }

private:
    void find_supervariables(const int* col_starts, const int* rows);
    /// Fills the supervariable arrays from the representative (smallest) column of each column.
    void number_supervariables(const std::vector<int>& representative);
    void build_supervariable_graph(const int* col_starts, const int* rows);
    void order_supervariables();
    void build_skeleton();

    int n;
    /// The engine's thread count when the ordering began.
    int threads;
    /// The supervariable of each column, numbered in the order of their first columns.
    std::vector<int> supervariable_of;
    /// The columns of supervariable s, increasing: members[first_member[s] ... first_member[s+1]).
    std::vector<int> first_member, members;
    /// The adjacency of the supervariables (both directions, no self loops), compressed.
    std::vector<int> graph_starts, graph_neighbours;
    /// The position of each supervariable in the elimination order.
    std::vector<int> position;
    std::vector<int> order;
    std::vector<int> skeleton_starts, skeleton_row_indices;
    /// The pieces of a nested dissection: their places in the supervariables' order, then in
    /// the columns' order once the skeleton is built.
    std::vector<std::pair<int, int>> pieces;
};

} // namespace Vosmek::Solvers
