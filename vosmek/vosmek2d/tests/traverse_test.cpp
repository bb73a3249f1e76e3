// Traversal of several meshes and the union mesh.

#include "common/exceptions.h"
#include "exception_message.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"
#include "mesh_builder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

using Vosmek::Vosmek2D::Testing::message_of;

// The corners run counter-clockwise from the origin, so edges 0 to 3 are the bottom, right, top
// and left sides.
MeshSharedPtr unit_square()
{
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
}

// Gives a separate mesh with the same base elements. Refining one copy leaves the others alone,
// yet they can still be traversed together, because the traversal refuses meshes whose base
// elements differ.
MeshSharedPtr copy_of(const MeshSharedPtr& mesh)
{
    auto copy = std::make_shared<Mesh>();
    copy->copy(mesh);
    return copy;
}

/// Physical position of the region's point (xi1, xi2) through element e and sub-element index.
std::array<double, 2> region_point(Element* e, const SubElementIndex& sub_idx, int table)
{
    // Only the first point of the quadrature table is read. If two meshes name the same region
    // through different elements and sub-element indices, this point must land on the same
    // physical position.
    RefMap rm;
    rm.set_active_element(e);
    rm.set_transform(sub_idx);
    return {rm.get_phys_x(table)[0], rm.get_phys_y(table)[0]};
}

/// Area of the region of a sub-element.
double region_area(Element* e, const SubElementIndex& sub_idx)
{
    // Adds up weight times Jacobian over the points of the highest quadrature order for the
    // element's shape. An element with a constant Jacobian has one value for all points; otherwise
    // the value is looked up for each point.
    RefMap rm;
    rm.set_active_element(e);
    rm.set_transform(sub_idx);
    const Quad2D* quad = rm.get_quad_2d();
    int mode = e->get_mode();
    int order = quad->get_max_order(mode);
    const double3* pt = quad->get_points(order, mode);
    double area = 0.0;
    for (int i = 0; i < quad->get_num_points(order, mode); i++)
        area += pt[i][2] *
                (rm.is_jacobian_const() ? rm.get_const_jacobian() : rm.get_jacobian(order)[i]);
    return area;
}

// With a single mesh nothing has to be subdivided, so each state is one whole active element, with
// index 0 standing for no transformation. Refining element 1 first makes the mesh uneven, so
// elements of different levels are visited.
TEST(Traverse, OneMeshGivesItsActiveElements)
{
    MeshSharedPtr mesh = quarter_disc(3);
    mesh->refine_element_id(1, 0);
    Traverse traverse(1);
    auto states = traverse.get_states({mesh});
    ASSERT_EQ(static_cast<int>(states.size()), mesh->get_num_active_elements());
    for (const auto& s : states) {
        EXPECT_TRUE(s->e[0]->active);
        EXPECT_EQ(s->sub_idx[0], 0u);
        EXPECT_EQ(s->rep, s->e[0]);
        EXPECT_EQ(s->rep_i, 0);
        EXPECT_EQ(s->num, 1);
    }
}

// The coarse mesh sees each quarter as a part of its only element, while the fine mesh has an
// element of exactly that size. The representative is therefore expected from mesh 1, where the
// sub-element index is 0.
TEST(Traverse, QuartersAgainstTheUnrefinedCopy)
{
    MeshSharedPtr coarse = unit_square();
    MeshSharedPtr fine = copy_of(coarse);
    fine->refine_element_id(0, 0);
    Traverse traverse(2);
    auto states = traverse.get_states({coarse, fine});
    ASSERT_EQ(states.size(), 4u);
    for (int k = 0; k < 4; k++) {
        // Last son first: codes 3, 2, 1, 0.
        EXPECT_EQ(states[k]->e[0], coarse->get_element(0));
        // An index after one transformation is the son's code plus one, since 0 is taken by the
        // whole element. At k = 0 the code is 3 and the index 4; at k = 3 the code is 0 and the
        // index 1.
        EXPECT_EQ(states[k]->sub_idx[0], static_cast<uint64_t>(4 - k));
        EXPECT_EQ(states[k]->e[1], fine->get_element(0)->sons[3 - k]);
        EXPECT_EQ(states[k]->sub_idx[1], 0u);
        EXPECT_EQ(states[k]->rep_i, 1);
    }
}

// Neither mesh contains a quarter of the square as an element: refinement 1 gives a bottom and a
// top half, refinement 2 a left and a right one. The traversal has to cut both, so both indices
// are nonzero in each of the four states.
TEST(Traverse, HorizontalAgainstVerticalCut)
{
    MeshSharedPtr horizontal = unit_square();
    MeshSharedPtr vertical = copy_of(horizontal);
    horizontal->refine_element_id(0, 1);
    vertical->refine_element_id(0, 2);
    Traverse traverse(2);
    auto states = traverse.get_states({horizontal, vertical});
    ASSERT_EQ(states.size(), 4u);
    for (const auto& s : states) {
        // The quarter's centre, through both meshes.
        auto p = region_point(s->e[0], s->sub_idx[0], 0);
        auto q = region_point(s->e[1], s->sub_idx[1], 0);
        EXPECT_NEAR(p[0], q[0], 1e-15);
        EXPECT_NEAR(p[1], q[1], 1e-15);
        // The centre's coordinates are near 0.25 or 0.75, so comparing with 0.5 tells the quarters
        // apart without a tie. The test thus doesn't depend on the order of the states.
        bool bottom = p[1] < 0.5, left = p[0] < 0.5;
        EXPECT_EQ(s->e[0], horizontal->get_element(0)->sons[bottom ? 0 : 1]);
        EXPECT_EQ(s->e[1], vertical->get_element(0)->sons[left ? 2 : 3]);
        EXPECT_EQ(s->sub_idx[0], left ? 7u : 8u);   // code 6 or 7 on a horizontal half
        EXPECT_EQ(s->sub_idx[1], bottom ? 5u : 6u); // code 4 or 5 on a vertical half
    }
}

// A state's flags must describe the edges of its own region and not those of the coarse element it
// lies in. The coarse mesh sees each half as a part of its element, so flags have to be dropped on
// the edge made by the cut.
TEST(Traverse, BoundaryFlagsOfTheRightHalf)
{
    // Element 0's right edge is inner; element 1's is on the boundary.
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 1, 4, 3}, {1, 2, 5, 4}});
    MeshSharedPtr cut = copy_of(mesh);
    cut->refine_element_id(0, 2);
    cut->refine_element_id(1, 2);
    Traverse traverse(2);
    auto states = traverse.get_states({mesh, cut});
    ASSERT_EQ(states.size(), 4u);
    for (const auto& s : states) {
        // Son 3 of a vertical cut is the right half. Only these two of the four states are
        // checked.
        bool right_half =
            s->e[1] == cut->get_element(0)->sons[3] || s->e[1] == cut->get_element(1)->sons[3];
        if (!right_half)
            continue;
        bool outer = s->e[0] == mesh->get_element(1);
        // Edge 1 is the right side: at x = 1 it is shared by both base elements, at x = 2 it is on
        // the boundary. Edge 3 is the cut in the middle of the element, so it is inner in both
        // cases. The bottom and top edges keep isBnd true even when the right edge is inner.
        EXPECT_EQ(s->bnd[1], outer);
        EXPECT_FALSE(s->bnd[3]);
        EXPECT_TRUE(s->bnd[0]);
        EXPECT_TRUE(s->bnd[2]);
        EXPECT_TRUE(s->isBnd);
    }
}

// The number given to Traverse limits which leading meshes may supply the representative. With 1,
// the region missing from the first mesh has no candidate and gives no state; with 2, the second
// mesh supplies it.
TEST(Traverse, StatesWithoutARepresentativeAreDropped)
{
    MeshSharedPtr full =
        build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 1, 4, 3}, {1, 2, 5, 4}});
    // The same base mesh with its second element missing.
    auto partial = std::make_shared<Mesh>();
    partial->copy(full);
    Element* second = partial->get_element(1);
    // The element is taken out by hand, so the bookkeeping has to follow: its node references are
    // given back, it is marked unused, and the active count drops from 2 to 1.
    second->unref_all_nodes(partial.get());
    second->used = false;
    partial->nactive = 1;

    Traverse first_only(1);
    auto states = first_only.get_states({partial, full});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]->e[0], partial->get_element(0));
    Traverse both(2);
    states = both.get_states({partial, full});
    ASSERT_EQ(states.size(), 2u);
    // A state can hold a null element for a mesh that doesn't cover the region, so code using the
    // states must check e[i] or go through rep.
    EXPECT_EQ(states[1]->e[0], nullptr);
    EXPECT_EQ(states[1]->rep, full->get_element(1));
    EXPECT_EQ(states[1]->rep_i, 1);
}

/// Three differently refined copies of one base mesh.
std::vector<MeshSharedPtr> refined_family(const MeshSharedPtr& base)
{
    // The third copy stays unrefined, so its elements are seen through sub-element indices
    // wherever the other two are finer. Refinements 1 and 2 are used on quadrilaterals only;
    // triangles get 0 instead.
    std::vector<MeshSharedPtr> meshes = {copy_of(base), copy_of(base), copy_of(base)};
    meshes[0]->refine_all_elements(0);
    // The element is looked up by position because its id depends on the refinement just made.
    meshes[0]->refine_element_id(meshes[0]->find_element_at_point(0.3, 0.2)->id,
                                 base->get_element(0)->is_quad() ? 1 : 0);
    meshes[1]->refine_element_id(0, base->get_element(0)->is_quad() ? 2 : 0);
    meshes[1]->refine_all_elements(base->get_element(0)->is_quad() ? 1 : 0);
    meshes[1]->refine_element_id(meshes[1]->find_element_at_point(0.61, 0.2)->id, 0);
    return meshes;
}

// The parameter picks the base mesh: 0 is two quadrilaterals, 1 is two triangles and any other
// value the quarter disc.
class UnionOfMeshes : public ::testing::TestWithParam<int>
{
};

TEST_P(UnionOfMeshes, StatesMatchTheUnionMesh)
{
    MeshSharedPtr base;
    switch (GetParam()) {
    case 0:
        base = build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                          {{0, 1, 4, 3}, {1, 2, 5, 4}});
        break;
    case 1:
        base = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
        break;
    default:
        base = quarter_disc(2);
        break;
    }
    std::vector<MeshSharedPtr> meshes = refined_family(base);
    Traverse traverse(3);
    auto states = traverse.get_states(meshes);

    auto unimesh = std::make_shared<Mesh>();
    auto unidata = traverse.construct_union_mesh(3, meshes.data(), unimesh);
    // The traversal and the union mesh cut the domain in the same way, so each state has one
    // active union element as its counterpart.
    EXPECT_EQ(static_cast<int>(states.size()), unimesh->get_num_active_elements());

    double state_area = 0.0;
    for (const auto& s : states) {
        state_area += region_area(s->rep, s->rep_subidx);
        // All meshes describe one region.
        auto p = region_point(s->e[0], s->sub_idx[0], 0);
        for (int i = 1; i < 3; i++) {
            auto q = region_point(s->e[i], s->sub_idx[i], 0);
            EXPECT_NEAR(p[0], q[0], 1e-13);
            EXPECT_NEAR(p[1], q[1], 1e-13);
        }
    }
    // Comparing the sum with the union mesh and with a source mesh shows that the regions fill the
    // domain: a region left out or counted twice would change the total.
    EXPECT_NEAR(state_area, integrated_area(unimesh), 1e-12);
    EXPECT_NEAR(state_area, integrated_area(meshes[0]), 1e-12);

    // Each union element is the sub-element its tables name in every mesh.
    for (int id = 0; id < unimesh->get_max_element_id(); id++) {
        // Ids also cover refined parents and unused slots, and the tables are checked only for
        // active elements.
        Element* u = unimesh->get_element(id);
        if (!u->used || !u->active)
            continue;
        auto p = region_point(u, 0, 5);
        for (int i = 0; i < 3; i++) {
            // The tables are indexed by source mesh first and by union element id second. An entry
            // names the active source element and the sub-element index that leads to the union
            // element's region.
            const Traverse::UniData& d = unidata[i][id];
            ASSERT_NE(d.e, nullptr);
            EXPECT_TRUE(d.e->active);
            auto q = region_point(d.e, d.idx, 5);
            EXPECT_NEAR(p[0], q[0], 1e-13);
            EXPECT_NEAR(p[1], q[1], 1e-13);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, UnionOfMeshes, ::testing::Values(0, 1, 2));

TEST(UnionMesh, HorizontalAndVerticalCutsGiveQuarters)
{
    MeshSharedPtr horizontal = unit_square();
    MeshSharedPtr vertical = copy_of(horizontal);
    horizontal->refine_element_id(0, 1);
    vertical->refine_element_id(0, 2);
    MeshSharedPtr meshes[] = {horizontal, vertical};
    auto unimesh = std::make_shared<Mesh>();
    Traverse traverse(2);
    auto unidata = traverse.construct_union_mesh(2, meshes, unimesh);
    EXPECT_EQ(unimesh->get_num_active_elements(), 4);
    // The union mesh must have real quarter elements, the four sons of its element 0, although
    // each source only has halves. Both tables must lead from their half to the same quarter.
    for (int q = 0; q < 4; q++) {
        Element* u = unimesh->get_element(0)->sons[q];
        auto p = region_point(u, 0, 0);
        for (int i = 0; i < 2; i++) {
            auto r = region_point(unidata[i][u->id].e, unidata[i][u->id].idx, 0);
            EXPECT_NEAR(p[0], r[0], 1e-15);
            EXPECT_NEAR(p[1], r[1], 1e-15);
        }
    }
}

// Both meshes cover the same square, but one has a single quadrilateral and the other two
// triangles. Equal geometry isn't enough: the base elements must correspond one to one.
TEST(UnionMesh, DifferentBaseMeshesAreRefused)
{
    MeshSharedPtr one = unit_square();
    MeshSharedPtr two = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    MeshSharedPtr meshes[] = {one, two};
    auto unimesh = std::make_shared<Mesh>();
    Traverse traverse(2);
    EXPECT_EQ(message_of([&] { traverse.construct_union_mesh(2, meshes, unimesh); }),
              "Meshes not compatible in Traverse::begin().");
}

TEST(Traverse, TriangleSplitIntoQuadrilateralsIsRefused)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
    MeshSharedPtr split = copy_of(mesh);
    // Refinement 3 divides the triangle into quadrilaterals. The other mesh still has the whole
    // triangle there, so the traversal would have to descend through this split, and it throws
    // instead.
    split->refine_element_id(0, 3);
    Traverse traverse(2);
    EXPECT_EQ(
        message_of([&] {
            traverse.get_states({mesh, split});
        }),
        "Element #0 was split into quadrilaterals, which meshes cannot be traversed through.");
}

} // namespace
