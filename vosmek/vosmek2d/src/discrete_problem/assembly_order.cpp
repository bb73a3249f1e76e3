#include "discrete_problem/assembly_order.h"

#include "common/api.h"
#include "common/parallel_team.h"
#include "discrete_problem/assembly_states.h"
#include "mesh/mesh.h"
#include "space/asmlist.h"
#include "space/space.h"

#include <algorithm>
#include <atomic>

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
    std::vector<unsigned char> colours(block_total, 0);
    serial_colour = SIZE_MAX;

    if (block_total > 1) {
        // The DOFs of each block, gathered by the engine's threads (a large mesh has some
        // hundred thousand states; on small ones waking the threads costs more).
        std::vector<std::vector<int>> block_dofs(block_total);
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
                colours[b] = static_cast<unsigned char>(mask_colours);
                continue;
            }
            const int colour = __builtin_ctzll(~forbidden);
            colours[b] = static_cast<unsigned char>(colour);
            const std::uint64_t bit = std::uint64_t(1) << colour;
            for (const int dof : dofs)
                taken[dof] |= bit;
            std::vector<int>().swap(block_dofs[b]);
        }
    }

    // The blocks sorted by colour, each colour's in their order. First fit takes the colours
    // from the first on; the serial one may follow a gap, which is closed.
    std::size_t used = 0;
    for (const unsigned char colour : colours)
        used = std::max<std::size_t>(used, colour + 1u);
    std::vector<std::size_t> counts(used, 0);
    for (const unsigned char colour : colours)
        counts[colour]++;
    colour_begin.assign(1, 0);
    std::vector<std::size_t> position(used, 0);
    for (std::size_t c = 0; c < used; c++) {
        if (counts[c] == 0)
            continue;
        if (c == mask_colours)
            serial_colour = colour_begin.size() - 1;
        position[c] = colour_begin.back();
        colour_begin.push_back(colour_begin.back() + counts[c]);
    }
    blocks.assign(block_total, 0);
    for (std::size_t b = 0; b < block_total; b++)
        blocks[position[colours[b]]++] = b;
    made_for = std::move(key);
}

template <typename Scalar>
std::size_t AssemblyOrder<Scalar>::end_state(std::size_t colour, std::size_t k) const
{
    return std::min(state_count, first_state(colour, k) + block_size);
}

template class AssemblyOrder<double>;

} // namespace Vosmek::Vosmek2D
