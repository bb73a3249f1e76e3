// The order of an assembly's states: every state once, and no two blocks of one colour sharing
// a DOF, on meshes with hanging nodes, on two meshes and on scattered elements; renewed when the
// DOFs change.

#include "assembly_test_support.h"
#include "discrete_problem/assembly_order.h"
#include "discrete_problem/assembly_states.h"
#include "space/asmlist.h"
#include "space/space_h1.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;

namespace
{

using SpaceList = AssemblyOrder<double>::SpaceList;

/// Checks the order of the states for the spaces; returns the number of colours.
std::size_t expect_valid_order(const AssemblyOrder<double>& order, const AssemblyStates& states,
                               const SpaceList& spaces)
{
    std::vector<int> taken(states.size(), 0);
    AsmList list;
    Traverse::State scratch;
    for (std::size_t colour = 0; colour < order.colour_count(); colour++) {
        SCOPED_TRACE(testing::Message() << "colour " << colour);
        // The block of this colour that holds each DOF.
        std::map<int, std::size_t> holder;
        for (std::size_t k = 0; k < order.block_count(colour); k++) {
            EXPECT_LT(order.first_state(colour, k), order.end_state(colour, k));
            for (std::size_t s = order.first_state(colour, k); s < order.end_state(colour, k);
                 s++) {
                taken.at(s)++;
                const Traverse::State* state = states.get(s, scratch);
                for (std::size_t i = 0; i < spaces.size(); i++) {
                    if (state->e[i] == nullptr)
                        continue;
                    spaces[i]->get_element_assembly_list(state->e[i], &list);
                    for (unsigned int p = 0; p < list.cnt; p++) {
                        if (list.dof[p] < 0)
                            continue;
                        const auto [place, added] = holder.emplace(list.dof[p], k);
                        EXPECT_TRUE(added || place->second == k)
                            << "DOF " << list.dof[p] << " in blocks " << place->second << " and "
                            << k;
                    }
                }
            }
        }
    }
    for (std::size_t s = 0; s < taken.size(); s++)
        EXPECT_EQ(taken[s], 1) << "state " << s;
    return order.colour_count();
}

} // namespace

TEST(AssemblyOrder, EveryStateOnceAndNoDofTwiceInAColour)
{
    struct Case {
        const char* name;
        bool triangles;
        int order;
        /// Every this-many-th element is split (0: none), which hangs nodes on its sides.
        int split_every;
        bool two_meshes;
    };
    const Case cases[] = {{"triangles, p = 1", true, 1, 0, false},
                          {"quadrilaterals, p = 2, hanging nodes", false, 2, 3, false},
                          {"triangles, p = 3, hanging nodes", true, 3, 5, false},
                          {"two meshes, p = 2 and 1", true, 2, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshSharedPtr mesh = square_mesh(40, c.triangles);
        if (c.split_every > 0)
            for (int id = 0; id < mesh->get_num_base_elements(); id += c.split_every)
                mesh->refine_element_id(id);
        SpaceList spaces{std::make_shared<H1Space<double>>(mesh, nullptr, c.order)};
        std::vector<MeshSharedPtr> meshes{mesh};
        if (c.two_meshes) {
            MeshSharedPtr coarse = square_mesh(40, c.triangles);
            spaces.push_back(std::make_shared<H1Space<double>>(coarse, nullptr, 1));
            meshes.push_back(coarse);
            Space<double>::assign_dofs(spaces);
        }
        AssemblyStates states;
        states.update(meshes, static_cast<int>(meshes.size()));
        AssemblyOrder<double> order;
        order.update(states, spaces, /* single = */ false);
        const std::size_t colours = expect_valid_order(order, states, spaces);
        // Enough blocks in every colour but the last few for a team of threads, and few colours.
        EXPECT_GT(order.block_count(0), 100u);
        EXPECT_LE(colours, 16u);

        // Higher orders on part of the mesh give new DOFs and a new order.
        for (int id = 0; id < mesh->get_max_element_id(); id += 7) {
            const Element* e = mesh->get_element_fast(id);
            if (e != nullptr && e->used && e->active)
                spaces[0]->set_element_order(id, c.order + 1);
        }
        Space<double>::assign_dofs(spaces);
        order.update(states, spaces, /* single = */ false);
        expect_valid_order(order, states, spaces);

        // One block of all states in their order.
        order.update(states, spaces, /* single = */ true);
        ASSERT_EQ(order.colour_count(), 1u);
        ASSERT_EQ(order.block_count(0), 1u);
        EXPECT_EQ(order.first_state(0, 0), 0u);
        EXPECT_EQ(order.end_state(0, 0), states.size());
    }
}

TEST(AssemblyOrder, ScatteredStatesShareEveryColourAndKeepEachDofsOrder)
{
    // Elements scattered over the square: each block of consecutive states touches some hundred
    // others, more than the colours of a mask hold.
    MeshSharedPtr mesh = square_mesh(160, true, 1.0, "area", /* scattered = */ true);
    SpaceList spaces{std::make_shared<H1Space<double>>(mesh, nullptr, 1)};
    AssemblyStates states;
    states.update({mesh}, 1);
    AssemblyOrder<double> order;
    order.update(states, spaces, /* single = */ false);
    // No colour holds two blocks with a common DOF: the threads share every colour.
    const std::size_t colours = expect_valid_order(order, states, spaces);
    EXPECT_GT(colours, 64u);

    // The blocks by their first state, each with its DOFs and its colour.
    struct Block {
        std::size_t first = 0;
        std::size_t colour = 0;
        std::vector<int> dofs;
    };
    std::vector<Block> blocks;
    AsmList list;
    Traverse::State scratch;
    for (std::size_t colour = 0; colour < colours; colour++)
        for (std::size_t k = 0; k < order.block_count(colour); k++) {
            Block block{order.first_state(colour, k), colour, {}};
            for (std::size_t s = block.first; s < order.end_state(colour, k); s++) {
                spaces[0]->get_element_assembly_list(states.get(s, scratch)->e[0], &list);
                for (unsigned int p = 0; p < list.cnt; p++)
                    if (list.dof[p] >= 0)
                        block.dofs.push_back(list.dof[p]);
            }
            std::sort(block.dofs.begin(), block.dofs.end());
            block.dofs.erase(std::unique(block.dofs.begin(), block.dofs.end()), block.dofs.end());
            blocks.push_back(block);
        }
    // Block p of the order waits for the last block before it that holds each of its DOFs (and
    // so, through them, for every block before it that shares one), and for no other.
    ASSERT_EQ(order.block_total(), blocks.size());
    {
        std::vector<std::set<std::size_t>> waits_for(blocks.size());
        for (std::size_t q = 0; q < blocks.size(); q++) {
            EXPECT_EQ(order.first_state(q), blocks[q].first);
            for (const std::size_t* f = order.followers_begin(q); f != order.followers_end(q);
                 f++) {
                ASSERT_GT(*f, q);
                waits_for[*f].insert(q);
            }
        }
        std::map<int, std::size_t> last;
        for (std::size_t p = 0; p < blocks.size(); p++) {
            std::set<std::size_t> expected;
            for (const int dof : blocks[p].dofs) {
                const auto [place, added] = last.emplace(dof, p);
                if (!added) {
                    expected.insert(place->second);
                    place->second = p;
                }
            }
            EXPECT_EQ(waits_for[p], expected) << "block " << p;
            EXPECT_EQ(order.wait_count(p), expected.size()) << "block " << p;
        }
    }
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.first < b.first; });

    // Every DOF takes its blocks' terms in the order of a first fit of 64 colours, block after
    // block, with the blocks that find them all taken last, in their order: the same sums to the
    // last bit as one thread that assembles those last blocks one after the other.
    const int dof_count = spaces[0]->get_num_dofs();
    std::vector<std::uint64_t> taken(static_cast<std::size_t>(dof_count), 0);
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> expected(taken.size()),
        actual(taken.size());
    for (std::size_t b = 0; b < blocks.size(); b++) {
        std::uint64_t forbidden = 0;
        for (const int dof : blocks[b].dofs)
            forbidden |= taken[dof];
        std::size_t first_fit = 64;
        for (std::size_t c = 0; c < 64 && first_fit == 64; c++)
            if ((forbidden >> c & 1u) == 0)
                first_fit = c;
        for (const int dof : blocks[b].dofs) {
            if (first_fit < 64)
                taken[dof] |= std::uint64_t(1) << first_fit;
            expected[dof].push_back({first_fit, b});
            actual[dof].push_back({blocks[b].colour, b});
        }
    }
    for (int dof = 0; dof < dof_count; dof++) {
        std::sort(expected[dof].begin(), expected[dof].end());
        std::sort(actual[dof].begin(), actual[dof].end());
        std::vector<std::size_t> want, got;
        for (const auto& [colour, b] : expected[dof])
            want.push_back(b);
        for (const auto& [colour, b] : actual[dof])
            got.push_back(b);
        ASSERT_EQ(want, got) << "DOF " << dof;
    }
}
