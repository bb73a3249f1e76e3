#pragma once

#include "common/vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

class AssemblyStates;
template <typename Scalar> class Space;

/// The order in which an assembly adds the contributions of its states: the same on any number
/// of threads and from one run to the next, so that the same problem assembles to the same
/// numbers to the last bit.
///
/// Floating-point sums depend on the order of their terms. Threads that add into one matrix entry
/// at once, each atomically, leave it the sum in the order they happened to come: its last digits,
/// and through the condition of the system those of the solution, would change from run to run.
/// So the states are cut into blocks of consecutive states, and the blocks are coloured greedily,
/// block after block, each with the first colour that no block before it sharing a DOF with it
/// has. No two blocks of one colour share a DOF, and every entry takes the contributions of its
/// blocks colour after colour, those of a block state after state. The blocks and their colours
/// depend on the states and the DOFs alone.
///
/// The colours are the 64 bits of a mask. The blocks that find them all taken follow in levels,
/// colours too: each such block in the first level after those of the blocks before it that share
/// a DOF with it, so that every entry still takes the contributions of its blocks in the order of
/// the colours and, within the last ones, in the blocks' order.
///
/// The threads need not wait for a whole colour: each block waits only for the blocks before it
/// in the order that share a DOF with it (through the last one before it that holds each of its
/// DOFs). Blocks that no longer wait are assembled together, in any order, without two of them
/// adding into one entry (plain additions suffice).
template <typename Scalar> class AssemblyOrder
{
public:
    using SpaceList = Vosmek::vector<std::shared_ptr<Space<Scalar>>>;

    /// Renews the blocks and their colours unless the states and the spaces' DOFs are those of
    /// the last call.
    /// @param single one block of all states, in their order (an assembly whose terms reach
    ///        beyond the state's elements, as inner-edge forms do)
    /// @throws the spaces' exceptions for their assembly lists
    void update(const AssemblyStates& states, const SpaceList& spaces, bool single);

    std::size_t colour_count() const { return colour_begin.empty() ? 0 : colour_begin.size() - 1; }
    /// The number of blocks of colour `colour`.
    std::size_t block_count(std::size_t colour) const
    {
        return colour_begin[colour + 1] - colour_begin[colour];
    }
    /// The first state of block `k` of colour `colour` and the state after its last.
    std::size_t first_state(std::size_t colour, std::size_t k) const
    {
        return block_size * blocks[colour_begin[colour] + k];
    }
    std::size_t end_state(std::size_t colour, std::size_t k) const;

    /// The blocks of all colours, colour after colour, each colour's in their order: block
    /// `position` of the order is block `position - c0` of its colour c, whose first block is at
    /// position c0.
    std::size_t block_total() const { return blocks.size(); }
    std::size_t first_state(std::size_t position) const { return block_size * blocks[position]; }
    std::size_t end_state(std::size_t position) const;
    /// The number of blocks before block `position` of the order that it waits for: the last
    /// one before it that holds each of its DOFs. Once they are assembled, so are all the
    /// blocks before it that share a DOF with it.
    std::uint32_t wait_count(std::size_t position) const { return waits[position]; }
    /// The positions of the blocks that wait for block `position`.
    const std::size_t* followers_begin(std::size_t position) const
    {
        return followers.data() + follower_begin[position];
    }
    const std::size_t* followers_end(std::size_t position) const
    {
        return followers.data() + follower_begin[position + 1];
    }

private:
    /// The states of every block but the last, which may hold fewer.
    std::size_t block_size = 1;
    std::size_t state_count = 0;
    /// The blocks by colour, each colour's in their order: those of colour c are
    /// blocks[colour_begin[c]] ... blocks[colour_begin[c + 1] - 1].
    std::vector<std::size_t> blocks;
    std::vector<std::size_t> colour_begin;
    /// By position in the order: the blocks each waits for, and those that wait for it (those of
    /// position p are followers[follower_begin[p]] ... followers[follower_begin[p + 1] - 1]).
    std::vector<std::uint32_t> waits;
    std::vector<std::size_t> follower_begin;
    std::vector<std::size_t> followers;
    /// What the blocks were made for: the states' generation, the single flag, and each space's
    /// and its mesh's sequence numbers and DOF count.
    std::vector<std::uint64_t> made_for;
};

extern template class AssemblyOrder<double>;

} // namespace Vosmek::Vosmek2D
