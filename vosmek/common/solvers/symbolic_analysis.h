#pragma once

#include <utility>
#include <vector>

struct cholmod_common_struct;
struct cholmod_factor_struct;
struct cholmod_sparse_struct;

namespace Vosmek::Solvers
{

/// CHOLMOD's supernodal symbolic factor of a symmetric pattern in its own order, the factor that
/// cholmod_analyze_p makes of it with the natural ordering followed by the postorder of its
/// elimination tree, with the elimination tree and the column counts computed on the engine's
/// threads.
///
/// CHOLMOD's analysis runs on the calling thread: on the skeleton of the nested dissection
/// order of a 1.29e6-unknown P2 matrix it took 0.6 s, a tenth of the whole solve on 8 threads.
/// Its steps are the elimination tree, a postorder of it, the column counts of the factor, the
/// postorder weighted by those counts (the order of the factor) and the supernodes of the
/// factor in that order. The tree and the counts depend on the pattern alone, and a range of
/// columns whose rows all lie in the range (a piece of a nested dissection, numbered before the
/// separators around it) holds whole subtrees of the tree, whose parents and counts within the
/// range need no other column: the ranges are taken at once, then the other columns and the
/// rows of the ranges' columns outside them on the calling thread. CHOLMOD's own functions make
/// the two postorders and the supernodes from these, on the permuted copy of the pattern that
/// the threads make, so the factor is CHOLMOD's in every array.
///
/// @param upper the upper triangle of the pattern (compressed columns, rows sorted, packed)
/// @param ranges candidate ranges [first, end) of columns, increasing and disjoint; a range
///        whose columns hold a row before it, or that overlaps another, is left to the calling
///        thread (the factor is the same)
/// @param threads the engine's thread count
/// @param common CHOLMOD's workspace, set for the natural ordering and the postorder
/// @return the symbolic factor (the caller frees it with cholmod_free_factor), or null where
///         CHOLMOD's own analysis is to be run instead: when the settings ask for anything else,
///         when the factor is not clearly dense enough for CHOLMOD to make it supernodal, or
///         when a CHOLMOD step fails (its analysis then reports the failure)
cholmod_factor_struct* analyze_supernodal(const cholmod_sparse_struct& upper,
                                          const std::vector<std::pair<int, int>>& ranges,
                                          int threads, cholmod_common_struct& common);

} // namespace Vosmek::Solvers
