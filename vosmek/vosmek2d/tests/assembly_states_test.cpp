// The states of an assembly: made from the elements of one mesh, they are the traversal's.

#include "discrete_problem/assembly_states.h"
#include "mesh/traverse.h"
#include "mesh_builder.h"

#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

/// Quadrilaterals split four ways, horizontally and vertically, a son split again; triangles
/// split, a son split again.
MeshSharedPtr refined_mesh(bool triangles)
{
    MeshSharedPtr mesh = unit_square_2x2(triangles);
    mesh->refine_element_id(0, 0);
    mesh->refine_element_id(1, triangles ? 0 : 1);
    mesh->refine_element_id(2, triangles ? 0 : 2);
    mesh->refine_element_id(mesh->get_element(0)->sons[2]->id, 0);
    return mesh;
}

} // namespace

TEST(AssemblyStates, OneMeshGivesTheTraversalStatesInTheirOrder)
{
    for (const bool triangles : {false, true})
        for (const int copies : {1, 3}) {
            SCOPED_TRACE(testing::Message() << (triangles ? "triangles" : "quadrilaterals") << ", "
                                            << copies << " meshes");
            MeshSharedPtr mesh = refined_mesh(triangles);
            const std::vector<MeshSharedPtr> meshes(copies, mesh);
            const int spaces_size = copies == 1 ? 1 : 2;
            const auto expected = Traverse(spaces_size).get_states(meshes);

            AssemblyStates states;
            states.update(meshes, spaces_size);
            ASSERT_EQ(states.size(), expected.size());
            Traverse::State scratch;
            for (std::size_t k = 0; k < expected.size(); k++) {
                SCOPED_TRACE(k);
                const Traverse::State& want = *expected[k];
                const Traverse::State* got = states.get(k, scratch);
                EXPECT_EQ(got->e, want.e);
                EXPECT_EQ(got->sub_idx, want.sub_idx);
                // The region touches the boundary by an edge or a vertex. (The traversal's own
                // flag also counts a fourth edge flag of triangles that nothing clears.)
                bool touches = false;
                for (unsigned edge = 0; edge < want.rep->nvert; edge++) {
                    EXPECT_EQ(got->bnd[edge], want.bnd[edge]) << "edge " << edge;
                    touches = touches || want.bnd[edge] || want.rep->vn[edge]->bnd;
                }
                EXPECT_EQ(got->isBnd, touches);
                if (!triangles) {
                    EXPECT_EQ(got->isBnd, want.isBnd);
                }
                EXPECT_EQ(got->rep, want.rep);
                EXPECT_EQ(got->rep_subidx, want.rep_subidx);
                EXPECT_EQ(got->rep_i, want.rep_i);
                EXPECT_EQ(got->num, want.num);
            }
        }
}

TEST(AssemblyStates, KeepsTheStatesUntilAMeshChanges)
{
    MeshSharedPtr coarse = unit_square_2x2();
    auto fine = std::make_shared<Mesh>();
    fine->copy(coarse);
    fine->refine_element_id(3, 0);

    // Two meshes: the traversal's states, kept.
    AssemblyStates states;
    states.update({coarse, fine}, 2);
    ASSERT_EQ(states.size(), 7u);
    Traverse::State scratch;
    Traverse::State* first = states.get(0, scratch);
    EXPECT_NE(first, &scratch);
    states.update({coarse, fine}, 2);
    EXPECT_EQ(states.get(0, scratch), first);
    EXPECT_EQ(states.meshes(), (std::vector<MeshSharedPtr>{coarse, fine}));

    // A refinement renews them.
    fine->refine_element_id(0, 0);
    states.update({coarse, fine}, 2);
    EXPECT_EQ(states.size(), 10u);

    // One mesh: states made on the way, renewed after a refinement.
    states.update({fine}, 1);
    EXPECT_EQ(states.size(), 10u);
    EXPECT_EQ(states.get(0, scratch), &scratch);
    fine->refine_element_id(1, 0);
    states.update({fine}, 1);
    EXPECT_EQ(states.size(), 13u);

    states.clear();
    EXPECT_EQ(states.size(), 0u);
    EXPECT_TRUE(states.meshes().empty());
}
