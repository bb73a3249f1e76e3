// DOF numbering of every space kind against hand-counted tables, orders and edge orders, and the
// lists' shape.

#include "boundary_conditions/default_essential_bc_const.h"
#include "common/parallel_team.h"
#include "shapeset/shapeset_h1.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_hdiv.h"
#include "space/space_l2.h"
#include "space/space_l2_markerwise_const.h"
#include "space_test_meshes.h"
#include "thread_count.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

namespace Vosmek::Vosmek2D
{
namespace
{

using namespace SpaceTesting;

// Returns the DOFs in list order, with -1 for an entry fixed by an essential condition. The space
// must be numbered, and the element active.
std::vector<int> element_dofs(const Space<double>& space, int id)
{
    AsmList al;
    space.get_element_assembly_list(space.get_mesh()->get_element(id), &al);
    return std::vector<int>(al.dof, al.dof + al.cnt);
}

struct NumberingCase {
    const char* name;
    // Builds the space when the test runs, not while the suite is being registered, so an
    // exception in a constructor fails one test only.
    std::function<SpaceSharedPtr<double>()> make;
    int ndof;
    /// The DOFs of each element's list in list order: vertices, edges, bubbles.
    std::vector<std::vector<int>> dofs;
};

// Makes GoogleTest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const NumberingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Numbering : public ::testing::TestWithParam<NumberingCase>
{
};

TEST_P(Numbering, MatchesHandCountedTable)
{
    // No assign_dofs call is needed: the constructors behind make() already number the space.
    SpaceSharedPtr<double> space = GetParam().make();
    EXPECT_EQ(space->get_num_dofs(), GetParam().ndof);
    // The table is indexed by element id, so its rows must follow the ids without gaps.
    for (std::size_t id = 0; id < GetParam().dofs.size(); id++)
        EXPECT_EQ(element_dofs(*space, static_cast<int>(id)), GetParam().dofs[id])
            << "element " << id;
}

// Constant conditions on the bottom and left sides of the square.
EssentialBCs* bottom_left_bcs()
{
    // Both objects are static because a space keeps the pointer to its conditions and outlives the
    // function that asked for them. The set refers to the condition, so the condition is declared
    // first and destroyed last.
    static DefaultEssentialBCConst<double> bc(std::vector<std::string>{"bottom", "left"}, 5.0);
    static EssentialBCs bcs(&bc);
    return &bcs;
}

// The counts follow from the meshes. Without conditions, order 2 on the four quadrilaterals gives
// 9 vertices + 12 edges + 4 bubbles = 25. Fixing 5 vertices and 4 edges leaves 4 + 8 + 4 = 16. The
// triangles at order 3 give 5 vertices + 8 * 2 edge functions + 4 bubbles = 25. For Hcurl at order
// 1 it is 12 * 2 + 4 * 4 = 40, or 32 when 4 edges are fixed.
INSTANTIATE_TEST_SUITE_P(
    Spaces, Numbering,
    ::testing::Values(
        // Vertices v0 v1 v4 v3 | v2 v5 | v7 v6 | v8 in element order, then the twelve edges, then
        // one bubble per element; the bottom and left sides are fixed.
        NumberingCase{"H1QuadsOrder2WithConditions",
                      [] { return std::make_shared<H1Space<double>>(quad_2x2(), bottom_left_bcs(), 2); },
                      16,
                      {{-1, -1, 0, -1, -1, 4, 5, -1, 12},
                       {-1, -1, 1, 0, -1, 6, 7, 4, 13},
                       {-1, 0, 2, -1, 5, 8, 9, -1, 14},
                       {0, 1, 3, 2, 7, 10, 11, 8, 15}}},
        NumberingCase{"H1QuadsOrder2",
                      [] { return std::make_shared<H1Space<double>>(quad_2x2(), nullptr, 2); },
                      25,
                      {{0, 1, 2, 3, 9, 10, 11, 12, 21},
                       {1, 4, 5, 2, 13, 14, 15, 10, 22},
                       {3, 2, 6, 7, 11, 16, 17, 18, 23},
                       {2, 5, 8, 6, 15, 19, 20, 16, 24}}},
        // Order 3: two DOFs per edge, one bubble per triangle.
        NumberingCase{"H1TrianglesOrder3",
                      [] { return std::make_shared<H1Space<double>>(triangles_4(), nullptr, 3); },
                      25,
                      {{0, 1, 2, 5, 6, 7, 8, 9, 10, 21},
                       {1, 3, 2, 11, 12, 13, 14, 7, 8, 22},
                       {3, 4, 2, 15, 16, 17, 18, 13, 14, 23},
                       {4, 0, 2, 19, 20, 9, 10, 17, 18, 24}}},
        // Edges in node id order, two DOFs each at order 1, then 2(p + 1)p = 4 bubbles each.
        NumberingCase{"HcurlQuadsOrder1",
                      [] { return std::make_shared<HcurlSpace<double>>(quad_2x2(), nullptr, 1); },
                      40,
                      {{0, 1, 2, 3, 4, 5, 6, 7, 24, 25, 26, 27},
                       {8, 9, 10, 11, 12, 13, 2, 3, 28, 29, 30, 31},
                       {4, 5, 14, 15, 16, 17, 18, 19, 32, 33, 34, 35},
                       {12, 13, 20, 21, 22, 23, 14, 15, 36, 37, 38, 39}}},
        NumberingCase{"HcurlTrianglesOrder0",
                      [] { return std::make_shared<HcurlSpace<double>>(triangles_4(), nullptr, 0); },
                      8,
                      {{0, 1, 2}, {3, 4, 1}, {5, 6, 4}, {7, 2, 6}}},
        // The Hcurl conditions fix both DOFs of each bottom and left edge.
        NumberingCase{"HcurlQuadsOrder1WithConditions",
                      [] { return std::make_shared<HcurlSpace<double>>(quad_2x2(), bottom_left_bcs(), 1); },
                      32,
                      {{-1, -1, 0, 1, 2, 3, -1, -1, 16, 17, 18, 19},
                       {-1, -1, 4, 5, 6, 7, 0, 1, 20, 21, 22, 23},
                       {2, 3, 8, 9, 10, 11, -1, -1, 24, 25, 26, 27},
                       {6, 7, 12, 13, 14, 15, 8, 9, 28, 29, 30, 31}}},
        NumberingCase{"L2QuadsOrder1",
                      [] { return std::make_shared<L2Space<double>>(quad_2x2(), 1); },
                      16,
                      {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}}},
        NumberingCase{"L2TrianglesOrder1",
                      [] { return std::make_shared<L2Space<double>>(triangles_4(), 1); },
                      12,
                      {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}}},
        NumberingCase{"L2MarkerWise",
                      [] {
                          // Elements 0 and 2 share the marker "a" and so share DOF 0. The DOFs are
                          // counted by marker and not by element.
                          return std::make_shared<L2MarkerWiseConstSpace<double>>(
                              quad_2x2({"a", "b", "a", "c"}));
                      },
                      3,
                      {{0}, {1}, {0}, {2}}},
        // Marker "b" exists but has no element: it gets no DOF.
        NumberingCase{"L2MarkerWiseWithUnusedMarker",
                      [] {
                          auto mesh = quad_2x2({"a", "c", "a", "c"});
                          // Must happen before the space is built, because the constructor does
                          // the numbering. Here the unused marker comes after the used ones; the
                          // separate test below puts it between them.
                          mesh->get_element_markers_conversion().insert_marker("b");
                          auto space = std::make_shared<L2MarkerWiseConstSpace<double>>(mesh);
                          return space;
                      },
                      2,
                      {{0}, {1}, {0}, {1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks that DOFs are counted over the used markers and not derived from the marker number:
// marker 3 must get DOF 1.
TEST(Numbering, MarkerWiseSkipsMarkersWithoutElements)
{
    // Internal markers 1 and 3 in use, 2 unused: exactly one DOF per used marker.
    auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}},
                           {{0, 1, 2, 3}, {1, 4, 5, 2}}, {"one", "three"});
    mesh->get_element_markers_conversion().insert_marker("later");
    Element* second = mesh->get_element(1);
    // The mesh gave the second element marker 2. Moving it to 3, the one just inserted, leaves a
    // gap in the middle. This has to precede the construction of the space, which reads the
    // markers.
    second->marker = 3;
    L2MarkerWiseConstSpace<double> space(mesh);
    EXPECT_EQ(space.get_num_dofs(), 2);
    EXPECT_EQ(element_dofs(space, 0), std::vector<int>{0});
    EXPECT_EQ(element_dofs(space, 1), std::vector<int>{1});
}

TEST(Numbering, SpacesWithOffsets)
{
    auto h1 = std::make_shared<H1Space<double>>(quad_2x2(), nullptr, 1);
    auto l2 = std::make_shared<L2Space<double>>(triangles_4(), 0);
    std::vector<SpaceSharedPtr<double>> spaces{h1, l2};
    // Numbers the spaces one after another: 9 vertex DOFs for the first and one DOF for each of
    // the 4 triangles, 13 together. The second space therefore starts at 9, although each had
    // numbered itself from 0 before.
    EXPECT_EQ(Space<double>::assign_dofs(spaces), 13);
    EXPECT_EQ(Space<double>::get_num_dofs(spaces), 13);
    EXPECT_EQ(h1->get_first_dof(), 0);
    EXPECT_EQ(l2->get_first_dof(), 9);
    // The first space keeps the numbers it would have alone, since its offset is 0.
    EXPECT_EQ(element_dofs(*h1, 3), (std::vector<int>{2, 5, 8, 6}));
    for (int id = 0; id < 4; id++)
        EXPECT_EQ(element_dofs(*l2, id), std::vector<int>{9 + id});
}

TEST(Numbering, EverythingFixedIsAValidSpaceWithoutDofs)
{
    DefaultEssentialBCConst<double> bc(VOSMEK_ANY, 1.0);
    EssentialBCs bcs(&bc);
    auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
    H1Space<double> space(mesh, &bcs, 1);
    // No DOFs is a legal result and differs from not being numbered, which is why isOkay() is
    // checked as well.
    EXPECT_EQ(space.get_num_dofs(), 0);
    EXPECT_TRUE(space.isOkay());
    AsmList al;
    space.get_element_assembly_list(mesh->get_element(0), &al);
    // The fixed vertices stay in the list. Leaving them out would lose the boundary values, which
    // are carried by the coefficients of the entries with DOF -1.
    ASSERT_EQ(al.cnt, 4u);
    for (unsigned k = 0; k < al.cnt; k++) {
        EXPECT_EQ(al.dof[k], -1);
        EXPECT_DOUBLE_EQ(al.coef[k], 1.0);
    }
}

TEST(Numbering, ListOrderAndConstantLift)
{
    // One quadrilateral of order 3 with the constant 5 on every side: vertices carry 5, every
    // edge function of the lift is 0 (the boundary data are linear), the 4 bubbles are free.
    DefaultEssentialBCConst<double> bc(VOSMEK_ANY, 5.0);
    EssentialBCs bcs(&bc);
    auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
    H1Space<double> space(mesh, &bcs, 3);
    AsmList al;
    Element* e = mesh->get_element(0);
    space.get_element_assembly_list(e, &al);
    // A second instance of the shapeset supplies the expected indices, so the test assumes that
    // the space uses this shapeset by default.
    H1ShapesetJacobi shapeset;
    // Four vertices, two functions (orders 2 and 3) on each of the four edges, and (3 - 1) * (3 -
    // 1) = 4 bubbles make 16 entries. The loops below rely on these positions.
    ASSERT_EQ(al.cnt, 4u + 4 * 2 + 4);
    for (int v = 0; v < 4; v++) {
        EXPECT_EQ(al.idx[v], shapeset.get_vertex_index(v, 1));
        EXPECT_EQ(al.dof[v], -1);
        EXPECT_DOUBLE_EQ(al.coef[v], 5.0);
    }
    for (int k = 4; k < 12; k++) {
        // Each edge takes two neighbouring entries, the lower order first: k = 4 gives edge 0 with
        // order 2, k = 7 gives edge 1 with order 3, and k = 11 gives edge 3 with order 3.
        int edge = (k - 4) / 2, order = 2 + (k - 4) % 2;
        EXPECT_EQ(al.idx[k], shapeset.get_edge_index(edge, 0, order, 1));
        EXPECT_EQ(al.dof[k], -1);
        // The edge part comes from a numerical projection, so it is 0 only up to rounding.
        EXPECT_NEAR(al.coef[k], 0.0, 1e-14);
    }
    for (int k = 12; k < 16; k++) {
        EXPECT_EQ(al.dof[k], k - 12);
        // A free function enters with its own DOF and the factor 1.
        EXPECT_DOUBLE_EQ(al.coef[k], 1.0);
    }
}

// A single order on a quadrilateral counts for both directions in H1: 3 is stored as 3 + 32 * 3 =
// 99. A triangle keeps the plain number. L2 stores the first argument as it is, so (2, 4) stays 2,
// and two directions have to be passed already packed, as in 2 + 32 * 5 = 162.
TEST(Orders, PackingPerSpaceKind)
{
    auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    H1Space<double> h1(mesh, nullptr, 1);
    HcurlSpace<double> hcurl(mesh, nullptr, 1);
    L2Space<double> l2(mesh, 1);
    struct Row {
        Space<double>* space;
        int id, order, order_v, stored;
    } rows[] = {
        {&h1, 0, 3, -1, 3 + 32 * 3}, {&h1, 0, 2, 4, 2 + 32 * 4},
        {&h1, 1, 4, -1, 4},          {&hcurl, 0, 2, 5, 2 + 32 * 5},
        {&l2, 0, 2, 4, 2},           {&l2, 0, 2 + 32 * 5, -1, 2 + 32 * 5},
    };
    // The rows run in order on the same three spaces. The last one leaves 162 on element 0 of the
    // L2 space, which the edge order checks after the loop depend on.
    for (const Row& row : rows) {
        int seq = row.space->get_seq();
        row.space->set_element_order(row.id, row.order, row.order_v);
        EXPECT_EQ(row.space->get_element_order(row.id), row.stored);
        // Every change must give the space a new sequence number, and the numbering counts as
        // stale until assign_dofs runs.
        EXPECT_NE(row.space->get_seq(), seq);
        EXPECT_FALSE(row.space->is_up_to_date());
    }
    // The L2 edge order of a quadrilateral stored as 2 + 32 * 5.
    EXPECT_EQ(l2.get_edge_order(mesh->get_element(0), 1), 5);
    // Edge 0 is horizontal and takes the first part of the packed order.
    EXPECT_EQ(l2.get_edge_order(mesh->get_element(0), 0), 2);
}

TEST(Orders, OutOfRangeOrdersAreRefused)
{
    auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    H1Space<double> h1(mesh, nullptr, 1);
    // The first two calls exceed the maximum of 10, once in each direction. The next one gives a
    // triangle a packed order, 2 + 32 * 3 = 98, which is not a plain order within the range.
    EXPECT_THROW(h1.set_element_order(0, 11), Exceptions::Exception);
    EXPECT_THROW(h1.set_element_order(0, 2, 11), Exceptions::Exception);
    EXPECT_THROW(h1.set_element_order(1, 2 + 32 * 3), Exceptions::Exception);
    EXPECT_THROW(h1.set_element_order(1, -3), Exceptions::Exception);
    // Read as a packed value, 40 would be 8 + 32 * 1, with both parts in range, but it is refused
    // as well.
    EXPECT_THROW(h1.set_uniform_order(40), Exceptions::Exception);
    // After all refusals element 0 still has the constructor's order 1 in both directions, so a
    // refused call must check before it stores.
    EXPECT_EQ(h1.get_element_order(0), 1 + 32);
}

TEST(Orders, InheritedFromParents)
{
    // A quadrilateral (0) of order (2, 3) refined into four sons, beside a triangle (1) of order 4;
    // the triangle is then given the quadrilateral as parent, so it takes the larger direction.
    auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    H1Space<double> space(mesh, nullptr, 1);
    // The orders are set before the refinement, while the quadrilateral is still active;
    // inherit_orders later reads them from the parent's entry.
    space.set_element_order(0, 2, 3);
    space.set_element_order(1, 4);
    mesh->refine_element_id(0);
    // Maps each element id to the id whose order it takes over. Sons point to their parent, and
    // elements without one point to themselves and keep their order.
    std::vector<int> parents(mesh->get_max_element_id());
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        parents[id] = e->parent != nullptr ? e->parent->id : id;
    }
    parents[1] = 0;
    space.inherit_orders(mesh, parents);
    for (Element* son : mesh->get_element(0)->sons)
        EXPECT_EQ(space.get_element_order(son->id), 2 + 32 * 3);
    // The parent's order is (2, 3), and a triangle has room for one number only, so it becomes 3
    // and its former order 4 is lost.
    EXPECT_EQ(space.get_element_order(1), 3);
    // The inherited orders need a new numbering before the DOF count may be asked for.
    const int ndof = space.assign_dofs();
    EXPECT_GT(ndof, 0);
    EXPECT_EQ(space.get_num_dofs(), ndof);
}

TEST(Orders, EdgeOrderBetweenElements)
{
    // Two quadrilaterals sharing the vertical edge (their edge 1 and 3).
    auto mesh =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
    HcurlSpace<double> space(mesh, nullptr, 0);
    Element* left = mesh->get_element(0);
    Element* right = mesh->get_element(1);
    struct Row {
        int left, right, shared, left_boundary;
    } rows[] = {{2, 4, 2, 2}, {4, 2, 2, 4}, {0, 3, 3, 0}, {3, 0, 3, 3}, {0, 0, 0, 0}};
    // The shared edge takes the smaller order, so (2, 4) and (4, 2) both give 2. An order of 0
    // does not pull the other side down: (0, 3) and (3, 0) give 3. A boundary edge has only its
    // own element's order.
    for (const Row& row : rows) {
        space.set_element_order(0, row.left);
        space.set_element_order(1, row.right);
        space.assign_dofs();
        EXPECT_EQ(space.get_edge_order(left, 1), row.shared);
        // The same edge seen from the other element must give the same order, otherwise the two
        // sides would use different functions on it.
        EXPECT_EQ(space.get_edge_order(right, 3), row.shared);
        EXPECT_EQ(space.get_edge_order(left, 3), row.left_boundary);
    }
    // The vertical order of a quadrilateral is the order along its edges 1 and 3.
    space.set_element_order(0, 2, 5);
    // The shared edge is vertical, so the vertical orders 5 and 4 count and the smaller one, 4, is
    // used. The horizontal order 6 plays no part, and the left element's bottom edge keeps its
    // horizontal 2.
    space.set_element_order(1, 6, 4);
    space.assign_dofs();
    EXPECT_EQ(space.get_edge_order(left, 1), 4);
    EXPECT_EQ(space.get_edge_order(left, 0), 2);
}

TEST(Orders, FunctionOrderFollowsTheConstrainingEdge)
{
    // The right quadrilateral split in four: its sons along x = 1 have constrained edges whose
    // functions are those of the left element's edge, of that element's order.
    auto mesh =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
    mesh->refine_element_id(1);
    H1Space<double> space(mesh, nullptr, 2);
    // The orders go down from one pass to the next, so a value left over from an earlier numbering
    // would be too high and show up.
    for (int left_order : {5, 3, 2}) {
        space.set_element_order(0, left_order);
        space.assign_dofs();
        EXPECT_EQ(space.get_function_order(mesh->get_element(0)), left_order);
        for (Element* son : mesh->get_element(1)->sons) {
            // True for the two sons whose left corners both lie on x = 1. The exact comparison
            // works because that coordinate is given as 1 and halving the element keeps it.
            const bool on_left_edge = son->vn[0]->x == 1.0 && son->vn[3]->x == 1.0;
            EXPECT_EQ(space.get_function_order(son), on_left_edge ? left_order : 2)
                << "son " << son->id << " after order " << left_order;
        }
    }
}

TEST(Numbering, UpToDateFollowsOrdersAndMesh)
{
    auto mesh = quad_2x2();
    H1Space<double> space(mesh, nullptr, 1);
    // The constructor has numbered the space, so it starts out up to date.
    EXPECT_TRUE(space.is_up_to_date());
    space.set_uniform_order(2);
    EXPECT_FALSE(space.is_up_to_date());
    EXPECT_EQ(space.assign_dofs(), 25);
    EXPECT_TRUE(space.is_up_to_date());
    mesh->refine_element_id(0);
    // The space itself was not touched here: the change of the mesh alone must make the numbering
    // stale.
    EXPECT_FALSE(space.is_up_to_date());
}

// A numbering of the lowest order has no edge functions, and an element's list skips its edges;
// once the orders are raised, the next numbering lists the edges again.
TEST(Numbering, EdgeEntriesFollowTheLatestOrders)
{
    auto mesh = quad_2x2();
    H1Space<double> space(mesh, nullptr, 1);
    // At order 1 only the four vertices are listed.
    EXPECT_EQ(element_dofs(space, 3).size(), 4u);
    space.set_uniform_order(2);
    ASSERT_EQ(space.assign_dofs(), 25);
    // Four vertices, four edges, one bubble.
    EXPECT_EQ(element_dofs(space, 3).size(), 9u);
    space.set_uniform_order(1);
    // Back at order 1 only the 9 vertices of the mesh count, and the edge entries from the
    // numbering before must not show up again.
    ASSERT_EQ(space.assign_dofs(), 9);
    EXPECT_EQ(element_dofs(space, 3).size(), 4u);
}

TEST(Numbering, NoOrderEverSetNumbersNothing)
{
    H1Space<double> space;
    // Without a mesh and orders the numbering returns 0 and does not throw, whereas check() on
    // such a space does.
    EXPECT_EQ(space.assign_dofs(), 0);
}

TEST(Numbering, CopyKeepsOrdersFlagsAndSharesOrCopiesTheMesh)
{
    auto mesh = quad_2x2();
    auto source = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    source->set_element_order(3, 3, 4);
    source->assign_dofs();
    // One flag is cleared so that the copy must carry it over; a copy that sets every flag afresh
    // would fail.
    source->edata[1].changed = false;

    H1Space<double> same;
    // Given the mesh of the source, the copy shares it. The DOF count can be asked for at once, so
    // copying leaves the new space numbered.
    same.copy(source, mesh);
    EXPECT_EQ(same.get_mesh(), mesh);
    EXPECT_EQ(same.get_num_dofs(), source->get_num_dofs());
    EXPECT_EQ(same.get_element_order(3), 3 + 32 * 4);
    EXPECT_FALSE(same.edata[1].changed);
    EXPECT_TRUE(same.edata[0].changed);

    auto other = std::make_shared<Mesh>();
    H1Space<double> copied;
    // Given another mesh, the copy first fills that one from the source's mesh, which is why the
    // empty mesh has 4 active elements afterwards. Anything it held before should be regarded as
    // replaced.
    copied.copy(source, other);
    EXPECT_EQ(copied.get_mesh(), other);
    EXPECT_EQ(other->get_num_active_elements(), 4);
    EXPECT_EQ(copied.get_num_dofs(), source->get_num_dofs());
}

// A grid of quadrilaterals and pairs of triangles on [0, 24]^2 with hanging nodes (some
// elements refined four ways, some quadrilaterals cut in two, a few refined twice) and orders
// from 1 to 5 (quadrilaterals with other orders across than along), fixed on two sides.
struct MixedGrid {
    MeshSharedPtr mesh;
    std::vector<std::vector<int>> lists; ///< per element id: shape index and DOF, pair by pair
    std::vector<std::vector<double>> coefficients;
    std::vector<std::pair<int, int>> nodes; ///< per node id: dof and n
    int ndof = 0;
};

MixedGrid numbered_mixed_grid(int threads)
{
    constexpr int cells = 24;
    std::vector<Point> vertices;
    for (int j = 0; j <= cells; j++)
        for (int i = 0; i <= cells; i++)
            vertices.push_back({double(i), double(j)});
    auto vertex = [](int i, int j) { return j * (cells + 1) + i; };
    std::vector<std::vector<int>> elements;
    for (int j = 0; j < cells; j++)
        for (int i = 0; i < cells; i++) {
            const int a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                      d = vertex(i, j + 1);
            if ((i + 2 * j) % 5 == 0) {
                elements.push_back({a, b, c});
                elements.push_back({a, c, d});
            } else {
                elements.push_back({a, b, c, d});
            }
        }
    auto side = [](const Point& p, const Point& q) -> std::string {
        if (p[1] == 0 && q[1] == 0)
            return "bottom";
        if (p[0] == 0 && q[0] == 0)
            return "left";
        return "open";
    };
    MixedGrid grid;
    grid.mesh = build_mesh(vertices, elements, {}, side);
    const int base = grid.mesh->get_max_element_id();
    for (int id = 0; id < base; id++) {
        Element* e = grid.mesh->get_element(id);
        if (id % 7 == 3)
            grid.mesh->refine_element_id(id);
        else if (e->is_quad() && id % 11 == 5)
            grid.mesh->refine_element_id(id, 1 + id % 2);
    }
    for (int id = base; id < grid.mesh->get_max_element_id(); id++)
        if (id % 9 == 0 && grid.mesh->get_element(id)->active)
            grid.mesh->refine_element_id(id);

    static DefaultEssentialBCConst<double> bc(std::vector<std::string>{"bottom", "left"}, 2.0);
    static EssentialBCs bcs(&bc);
    const Testing::ScopedThreadCount thread_count(threads);
    const Vosmek::Testing::FullTeams full_teams;
    H1Space<double> space(grid.mesh, &bcs, 1);
    for (int id = 0; id < grid.mesh->get_max_element_id(); id++) {
        Element* e = grid.mesh->get_element(id);
        if (e->used && e->active)
            space.set_element_order(id, 1 + id % 5, e->is_quad() ? 1 + (id / 3) % 5 : -1);
    }
    grid.ndof = space.assign_dofs();

    for (int id = 0; id < grid.mesh->get_max_element_id(); id++) {
        Element* e = grid.mesh->get_element(id);
        grid.lists.emplace_back();
        grid.coefficients.emplace_back();
        if (!e->used || !e->active)
            continue;
        AsmList al;
        space.get_element_assembly_list(e, &al);
        for (unsigned k = 0; k < al.cnt; k++) {
            grid.lists.back().insert(grid.lists.back().end(), {al.idx[k], al.dof[k]});
            grid.coefficients.back().push_back(al.coef[k]);
        }
    }
    for (int id = 0; id < grid.mesh->get_max_node_id(); id++)
        grid.nodes.emplace_back(space.ndata[id].dof, space.ndata[id].n);
    return grid;
}

// The numbering taken in parts on the engine's threads is the one of a single pass over the
// elements: the same lists, coefficients and node data on 1 and 16 threads, and the numbers this
// grid has always been given.
TEST(Numbering, TheSameOnAnyNumberOfThreadsWithHangingNodesAndMixedOrders)
{
    const MixedGrid one = numbered_mixed_grid(1);
    const MixedGrid many = numbered_mixed_grid(16);
    ASSERT_GT(one.ndof, 5000);
    EXPECT_EQ(many.ndof, one.ndof);
    EXPECT_EQ(many.nodes, one.nodes);
    EXPECT_EQ(many.lists, one.lists);
    EXPECT_EQ(many.coefficients, one.coefficients);

    // The grid has constrained vertices and edges and fixed ones.
    int constrained = 0, fixed = 0;
    for (const std::vector<double>& coefficients : one.coefficients)
        for (double c : coefficients)
            constrained += c != 1.0 && c != 0.0 ? 1 : 0;
    for (const std::vector<int>& list : one.lists)
        for (std::size_t k = 1; k < list.size(); k += 2)
            fixed += list[k] < 0 ? 1 : 0;
    EXPECT_GT(constrained, 100);
    EXPECT_GT(fixed, 100);

    std::uint64_t digest = 14695981039346656037ull;
    auto mix = [&digest](long long value) {
        digest = (digest ^ static_cast<std::uint64_t>(value)) * 1099511628211ull;
    };
    mix(one.ndof);
    for (const std::vector<int>& list : one.lists) {
        mix(static_cast<long long>(list.size()));
        for (int value : list)
            mix(value);
    }
    for (const auto& [dof, n] : one.nodes) {
        mix(dof);
        mix(n);
    }
    EXPECT_EQ(one.ndof, 8985);
    EXPECT_EQ(digest, 391804066275586242ull);
}

TEST(AsmList, HoldsAtMost307Entries)
{
    AsmList al;
    // Fills the list to its limit, one entry less than V2D_MAX_LOCAL_BASIS_SIZE, which is
    // therefore 308. The next add has to throw.
    for (int k = 0; k < V2D_MAX_LOCAL_BASIS_SIZE - 1; k++)
        al.add(k, k, 1.0);
    EXPECT_EQ(al.cnt, 307u);
    EXPECT_THROW(al.add(0, 0, 1.0), Exceptions::Exception);
    // Clearing after the refused add makes the list empty again.
    al.clear();
    EXPECT_EQ(al.cnt, 0u);
}

TEST(EssentialBCs, LookupAndRejectedAdditionsKeepTheSet)
{
    // The condition a2 clashes with a on the same marker, and any clashes with every specific
    // condition. The conditions are declared before the sets, which only refer to them.
    DefaultEssentialBCConst<double> a("A", 1.0), b("B", 2.0), a2("A", 3.0), any(VOSMEK_ANY, 4.0);
    EssentialBCs bcs;
    bcs.add_boundary_conditions({&a, &b});
    EXPECT_EQ(bcs.get_boundary_condition("A"), &a);
    EXPECT_EQ(bcs.get_boundary_condition("B"), &b);
    // A marker without a condition is no error: the lookup returns null, and the caller has to
    // test for it.
    EXPECT_EQ(bcs.get_boundary_condition("C"), nullptr);
    EXPECT_THROW(bcs.add_boundary_condition(&a2), Exceptions::Exception);
    EXPECT_THROW(bcs.add_boundary_condition(&any), Exceptions::Exception);
    // The failed additions left the set as it was.
    EXPECT_EQ(bcs.size(), 2u);
    EXPECT_EQ(bcs.get_boundary_condition("A"), &a);
    // If the refused general condition had been registered, this lookup would return it instead of
    // null.
    EXPECT_EQ(bcs.get_boundary_condition("C"), nullptr);

    EssentialBCs all(&any);
    // A condition on VOSMEK_ANY answers for every marker name, including one that no mesh has.
    EXPECT_EQ(all.get_boundary_condition("anything"), &any);
    all.set_current_time(2.5);
    // The set passes the time on to its conditions, so the change is visible in the caller's own
    // object.
    EXPECT_EQ(any.time, 2.5);
}

} // namespace
} // namespace Vosmek::Vosmek2D
