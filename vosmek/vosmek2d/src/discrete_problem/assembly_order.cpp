#include "discrete_problem/assembly_order.h"

#include "common/api.h"
#include "common/parallel_team.h"
#include "discrete_problem/assembly_states.h"
#include "mesh/mesh.h"
#include "space/asmlist.h"
#include "space/space.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace Vosmek::Vosmek2D
{

namespace
{

/// About this many blocks: some hundred for each colour, so that a team of threads shares the
/// blocks of a colour evenly, and few enough that a block's states lie together in memory.
constexpr std::size_t wanted_blocks = 2048;

/// The colours of the bit masks.
constexpr std::size_t mask_colours = 64;

} // namespace

template <typename Scalar>
void AssemblyOrder<Scalar>::update(const AssemblyStates& states, const SpaceList& spaces,
                                   bool single)
{
    std::vector<std::uint64_t> key{states.generation(), states.size(), single ? 1u : 0u};
    for (const std::shared_ptr<Space<Scalar>>& space : spaces) {
        key.push_back(static_cast<std::uint64_t>(space->get_seq()));
        key.push_back(static_cast<std::uint64_t>(space->get_mesh()->get_seq()));
        key.push_back(static_cast<std::uint64_t>(space->get_num_dofs()));
    }
    if (key == made_for)
        return;
    made_for.clear();

    state_count = states.size();
    block_size = single
                     ? std::max<std::size_t>(1, state_count)
                     : std::max<std::size_t>(1, (state_count + wanted_blocks - 1) / wanted_blocks);
    const std::size_t block_total = (state_count + block_size - 1) / block_size;
    std::vector<std::size_t> colours(block_total, 0);
    // The DOFs of each block, kept to find the blocks that each waits for.
    std::vector<std::vector<int>> block_dofs;

    if (block_total > 1) {
        // The DOFs of each block, gathered by the engine's threads (a large mesh has some
        // hundred thousand states; on small ones waking the threads costs more).
        block_dofs.resize(block_total);
        constexpr std::size_t parallel_states = 16384;
        std::atomic<std::size_t> next_block{0};
        run_team(team_size(state_count, parallel_states,
                           VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount)),
                 [&](int) {
                     AsmList list;
                     Traverse::State scratch;
                     for (std::size_t b = next_block++; b < block_total; b = next_block++) {
                         std::vector<int>& dofs = block_dofs[b];
                         const std::size_t end = std::min(state_count, (b + 1) * block_size);
                         for (std::size_t s = b * block_size; s < end; s++) {
                             const Traverse::State* state = states.get(s, scratch);
                             for (std::size_t k = 0; k < spaces.size(); k++) {
                                 if (state->e[k] == nullptr)
                                     continue;
                                 spaces[k]->get_element_assembly_list(state->e[k], &list);
                                 for (unsigned int p = 0; p < list.cnt; p++)
                                     if (list.dof[p] >= 0)
                                         dofs.push_back(list.dof[p]);
                             }
                         }
                         std::sort(dofs.begin(), dofs.end());
                         dofs.erase(std::unique(dofs.begin(), dofs.end()), dofs.end());
                     }
                 });

        // The colours taken by the blocks so far that hold each DOF.
        std::vector<std::uint64_t> taken(
            static_cast<std::size_t>(Space<Scalar>::get_num_dofs(spaces)), 0);
        for (std::size_t b = 0; b < block_total; b++) {
            const std::vector<int>& dofs = block_dofs[b];
            std::uint64_t forbidden = 0;
            for (const int dof : dofs) {
                if (static_cast<std::size_t>(dof) >= taken.size())
                    taken.resize(std::max(taken.size() * 2, static_cast<std::size_t>(dof) + 1), 0);
                forbidden |= taken[dof];
            }
            if (~forbidden == 0) {
                colours[b] = mask_colours;
                continue;
            }
            const int colour = __builtin_ctzll(~forbidden);
            colours[b] = static_cast<std::size_t>(colour);
            const std::uint64_t bit = std::uint64_t(1) << colour;
            for (const int dof : dofs)
                taken[dof] |= bit;
        }

        // The blocks that found every colour taken come after all the others, each after the
        // blocks before it that share a DOF with it. They go in levels: a block's level is one
        // past the highest of those blocks' (the first level is 0); the blocks of a level share
        // no DOF, and every entry takes their contributions in the blocks' order. On a mesh whose
        // states lie scattered a third of the blocks or more may end here.
        std::vector<std::uint64_t>& next_level = taken;
        std::fill(next_level.begin(), next_level.end(), 0);
        for (std::size_t b = 0; b < block_total; b++) {
            if (colours[b] != mask_colours)
                continue;
            std::uint64_t level = 0;
            for (const int dof : block_dofs[b])
                level = std::max(level, next_level[dof]);
            for (const int dof : block_dofs[b])
                next_level[dof] = level + 1;
            colours[b] = mask_colours + static_cast<std::size_t>(level);
        }
    }

    // The blocks sorted by colour, each colour's in their order. First fit takes the colours
    // from the first on; the levels may follow a gap, which is closed.
    std::size_t used = 0;
    for (const std::size_t colour : colours)
        used = std::max(used, colour + 1);
    std::vector<std::size_t> counts(used, 0);
    for (const std::size_t colour : colours)
        counts[colour]++;
    colour_begin.assign(1, 0);
    std::vector<std::size_t> position(used, 0);
    for (std::size_t c = 0; c < used; c++) {
        if (counts[c] == 0)
            continue;
        position[c] = colour_begin.back();
        colour_begin.push_back(colour_begin.back() + counts[c]);
    }
    blocks.assign(block_total, 0);
    for (std::size_t b = 0; b < block_total; b++)
        blocks[position[colours[b]]++] = b;

    // Each block waits for the last block before it in the order that holds each of its DOFs.
    waits.assign(block_total, 0);
    follower_begin.assign(block_total + 1, 0);
    followers.clear();
    if (!block_dofs.empty()) {
        constexpr std::size_t none = SIZE_MAX;
        std::vector<std::size_t> last(static_cast<std::size_t>(Space<Scalar>::get_num_dofs(spaces)),
                                      none);
        std::vector<std::pair<std::size_t, std::size_t>> edges;
        std::vector<std::size_t> before;
        for (std::size_t p = 0; p < block_total; p++) {
            before.clear();
            for (const int dof : block_dofs[blocks[p]]) {
                if (static_cast<std::size_t>(dof) >= last.size())
                    last.resize(static_cast<std::size_t>(dof) + 1, none);
                if (last[dof] != none)
                    before.push_back(last[dof]);
                last[dof] = p;
            }
            std::sort(before.begin(), before.end());
            before.erase(std::unique(before.begin(), before.end()), before.end());
            waits[p] = static_cast<std::uint32_t>(before.size());
            for (const std::size_t q : before) {
                edges.emplace_back(q, p);
                follower_begin[q + 1]++;
            }
        }
        for (std::size_t p = 0; p < block_total; p++)
            follower_begin[p + 1] += follower_begin[p];
        followers.resize(edges.size());
        std::vector<std::size_t> place(follower_begin.begin(), follower_begin.end() - 1);
        for (const auto& [q, p] : edges)
            followers[place[q]++] = p;
    }
    made_for = std::move(key);
}

template <typename Scalar> std::size_t AssemblyOrder<Scalar>::end_state(std::size_t position) const
{
    return std::min(state_count, first_state(position) + block_size);
}

template <typename Scalar>
std::size_t AssemblyOrder<Scalar>::end_state(std::size_t colour, std::size_t k) const
{
    return std::min(state_count, first_state(colour, k) + block_size);
}

template class AssemblyOrder<double>;

} // namespace Vosmek::Vosmek2D
