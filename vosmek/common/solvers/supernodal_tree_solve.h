#pragma once

#include <algorithm>
#include <utility>
#include <vector>

struct cholmod_factor_struct;

namespace Vosmek::Solvers
{

/// The solve A x = b with a supernodal LL' factor of CHOLMOD, P A P^T = L L^T, by subtrees of
/// the supernodes' elimination tree on the engine's threads.
///
/// CHOLMOD solves on the calling thread, one supernode after the other; with one right-hand side
/// each supernode is a triangular solve and a matrix-vector product of a few dozen rows, and the
/// solves of a transient run, one per step, are most of its time on one thread. Supernodes of
/// disjoint subtrees depend on each other only through their common ancestors. The tree is cut
/// once, into subtrees (the pieces) and the supernodes above them (the top), balanced so that a
/// team of threads gets through the top and the pieces soonest: the forward solve runs the
/// pieces at once, the heaviest first, each keeping its updates of rows above it in a list of its
/// own, adds the lists in the order of the pieces and then solves the top; the backward solve
/// solves the top, then the pieces at once. The cut depends on the factor alone, never on the
/// number of threads, so the solution is the same to the last bit on any number of threads
/// (equal to CHOLMOD's own to round-off).
class SupernodalTreeSolve
{
public:
    /// Cuts the factor's tree; usable() says whether the factor can be solved so.
    explicit SupernodalTreeSolve(const cholmod_factor_struct* factor);

    /// Whether the factor is a supernodal LL' one of real doubles with its supernodes in a
    /// postorder of their tree and large enough for the threads to repay their waking.
    bool usable() const { return is_usable; }

    /// x = A^-1 b for the n entries of b. Requires usable().
    void solve(const double* b, double* x) const;

    /// The share of a one-thread solve's time that a team of `team` threads takes at the least,
    /// as the factor's entries tell it: the top, on one thread, and the pieces at once, which take
    /// no less than the heaviest of them (0 unless usable()).
    double time_share(int team) const
    {
        return top_share + std::max(heaviest_piece_share, (1.0 - top_share) / team);
    }

private:
    const cholmod_factor_struct* factor;
    bool is_usable = false;
    /// The pieces, as ranges [first, end) of supernodes, each a whole subtree, increasing.
    std::vector<std::pair<int, int>> pieces;
    /// The order in which the team takes the pieces: the heaviest first.
    std::vector<int> piece_order;
    /// The supernodes in no piece, increasing.
    std::vector<int> top;
    double top_share = 0.0;
    double heaviest_piece_share = 0.0;
    /// The most rows of a supernode.
    int most_rows = 0;
};

} // namespace Vosmek::Solvers
