// Refinement, unrefinement and regularisation.

#include "common/exceptions.h"
#include "exception_message.h"
#include "mesh/mesh.h"
#include "mesh/mesh_util.h"
#include "mesh_builder.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

using Vosmek::Vosmek2D::Testing::message_of;

// A plane mesh without holes and without hanging nodes satisfies vertices - edges + faces = 1, the
// outer face being left out. The tests use this sum to detect lost or duplicated nodes, so the
// three numbers must come from the same state of the mesh.
struct Counts {
    int vertices = 0, edges = 0, faces = 0;
};

/// Used vertex and edge nodes, active elements.
Counts count(const MeshSharedPtr& mesh)
{
    Counts c;
    // Identifiers run over storage slots, not over live nodes: a released node keeps its slot
    // until it is reused, so the used flag has to be tested before the type means anything.
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        const Node* n = mesh->get_node(id);
        if (!n->used)
            continue;
        (n->type == VOSMEK_TYPE_VERTEX ? c.vertices : c.edges)++;
    }
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Element* e = mesh->get_element(id);
        // A refined element stays used but is no longer active. Counting it along with its sons
        // would cover the same area twice and spoil the Euler sum.
        if (e->used && e->active)
            c.faces++;
    }
    return c;
}

/// Vertices lying inside an edge of an active element (hanging nodes), counted once each.
int hanging_vertices(const MeshSharedPtr& mesh)
{
    int count = 0;
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        const Node* n = mesh->get_node(id);
        // Vertices of the base mesh have no parents and carry a negative p1. They cannot be the
        // middle of an edge, so there is no edge to look up for them.
        if (!n->used || n->type != VOSMEK_TYPE_VERTEX || n->p1 < 0)
            continue;
        // A vertex made by refinement is the middle of the edge between its parents. If the node
        // of that whole edge is still referenced, some element has not split it and the vertex
        // hangs there. With two squares side by side and only the left one refined, the middle of
        // the common edge is such a vertex. The peek call finds nodes without creating them, so
        // counting leaves the mesh unchanged.
        const Node* edge = mesh->peek_edge_node(n->p1, n->p2);
        if (edge != nullptr && edge->used && edge->ref > 0)
            count++;
    }
    return count;
}

/// Largest number of hanging levels on an edge of an active element.
int max_edge_degree(const MeshSharedPtr& mesh)
{
    int worst = 0;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Element* e = mesh->get_element(id);
        // Edges of a refined element are split by its own sons, which would look like hanging
        // levels although no active element owns the long edge any more.
        if (!e->used || !e->active)
            continue;
        // The edge i runs from vertex i to next_vert(i), which wraps round, so a triangle gives
        // the pairs 0-1, 1-2 and 2-0.
        for (unsigned i = 0; i < e->nvert; i++)
            worst = std::max(
                worst,
                mesh->get_edge_degree(e->vn[i]->id, e->vn[e->next_vert(static_cast<int>(i))]->id));
    }
    return worst;
}

// Two triangles and two quadrilaterals in a 3 x 1 strip: a mixed simply connected domain.
MeshSharedPtr mixed_strip()
{
    // Vertices 0 to 3 form the bottom row and 4 to 7 the top row. Element 0 is the left square, 1
    // and 2 are the halves of the middle square cut along 1-6, and 3 is the right square. That
    // makes 8 vertices, 11 edges and 4 faces, and 8 - 11 + 4 = 1. Boundary edges without a name
    // here, such as 1-2 and 2-3, are expected under the marker "bnd".
    return build_mesh({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}},
                      {{0, 1, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7, 6}}, {},
                      {{{0, 1}, "bottom"}, {{4, 0}, "left"}, {{3, 7}, "right"}});
}

// The parameter picks the mesh: 0 is the straight-sided mixed strip, any other value the curved
// quarter disc.
class UniformRefinement : public ::testing::TestWithParam<int>
{
};

TEST_P(UniformRefinement, QuadruplesElementsAndKeepsEuler)
{
    MeshSharedPtr mesh = GetParam() == 0 ? mixed_strip() : quarter_disc(3);
    Counts c = count(mesh);
    EXPECT_EQ(c.vertices - c.edges + c.faces, 1);
    for (int level = 0; level < 3; level++) {
        int before = mesh->get_num_active_elements();
        // Code 0 splits triangles and quadrilaterals alike into four. For the strip the first
        // round gives 8 + 11 + 2 = 21 vertices (old ones, edge middles, centres of the two
        // squares), 22 + 6 + 8 = 36 edges and 16 faces, and 21 - 36 + 16 = 1 again.
        mesh->refine_all_elements(0);
        c = count(mesh);
        EXPECT_EQ(mesh->get_num_active_elements(), 4 * before);
        EXPECT_EQ(c.faces, 4 * before);
        EXPECT_EQ(c.vertices - c.edges + c.faces, 1);
        // Both sides of each inner edge are split in the same round, so no middle vertex may be
        // left hanging, not even between a triangle and a quadrilateral.
        EXPECT_EQ(hanging_vertices(mesh), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, UniformRefinement, ::testing::Values(0, 1));

TEST(RefineElement, NoRefinementAndRefinedTwice)
{
    MeshSharedPtr mesh = mixed_strip();
    int seq = mesh->get_seq();
    // Code -1 asks for no refinement. The sequence number must stay as it was, because data cached
    // under it would otherwise be thrown away for an unchanged mesh.
    mesh->refine_element_id(0, -1);
    EXPECT_EQ(mesh->get_seq(), seq);
    EXPECT_EQ(mesh->get_num_active_elements(), 4);
    mesh->refine_element_id(0, 0);
    EXPECT_NE(mesh->get_seq(), seq);
    EXPECT_EQ(message_of([&] { mesh->refine_element_id(0, 0); }),
              "Attempt to refine element #0 which has been refined already.");
    // Code 7 is no valid refinement, yet the message is the one for a refined element: that state
    // is checked before the code is looked at.
    EXPECT_EQ(message_of([&] { mesh->refine_element_id(0, 7); }),
              "Attempt to refine element #0 which has been refined already.");
    // Element 3 is still active, so here the bad code itself is reached and trips the assertion.
    // Comparing rfind(text, 0) with 0 tests only how the message begins, which keeps the rest of
    // the assertion text out of the test.
    EXPECT_EQ(
        message_of([&] { mesh->refine_element_id(3, 5); }).rfind("Failed assertion: 0 in mesh", 0),
        0u);
}

TEST(RefineElement, NeighboursShareTheMidEdgeVertex)
{
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{0, 1, 4, 3}, {1, 2, 5, 4}});
    mesh->refine_element_id(0, 0);
    // The common edge 1-4 runs from (1, 0) to (1, 1). Its middle is filed under these two parents,
    // which is how the right square can find it later.
    Node* mid = mesh->peek_vertex_node(1, 4);
    ASSERT_NE(mid, nullptr);
    EXPECT_DOUBLE_EQ(mid->x, 1.0);
    EXPECT_DOUBLE_EQ(mid->y, 0.5);
    int vertices = count(mesh).vertices;
    mesh->refine_element_id(1, 0);
    EXPECT_EQ(mesh->peek_vertex_node(1, 4), mid);
    // Splitting a square needs four edge middles and a centre. One middle exists already, so the
    // count goes from 6 + 5 = 11 to 15 and not to 16.
    EXPECT_EQ(count(mesh).vertices, vertices + 4); // the shared one is found, not made again
}

TEST(RefineElement, HalvingCutsFillTheirSlots)
{
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {2, 0}, {2, 1}, {0, 1}, {4, 0}, {4, 1}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
    // Code 1 cuts horizontally and puts the bottom and top halves into slots 0 and 1. Code 2 cuts
    // vertically and puts the left and right halves into slots 2 and 3. The unused slots must be
    // null, since they tell which cut was made.
    mesh->refine_element_id(0, 1);
    mesh->refine_element_id(1, 2);
    Element* h = mesh->get_element(0);
    Element* v = mesh->get_element(1);
    EXPECT_NE(h->sons[0], nullptr);
    EXPECT_NE(h->sons[1], nullptr);
    EXPECT_EQ(h->sons[2], nullptr);
    EXPECT_EQ(h->sons[3], nullptr);
    EXPECT_EQ(v->sons[0], nullptr);
    EXPECT_EQ(v->sons[1], nullptr);
    EXPECT_NE(v->sons[2], nullptr);
    EXPECT_NE(v->sons[3], nullptr);
    EXPECT_DOUBLE_EQ(h->sons[0]->vn[2]->y, 0.5); // bottom son's top right corner
    EXPECT_DOUBLE_EQ(v->sons[2]->vn[1]->x, 3.0); // left son's bottom right corner
    EXPECT_EQ(mesh->get_num_active_elements(), 4);

    int son1, son2;
    // The return value is the number of sons touching the edge. When it is 1, only son1 is checked
    // here.
    EXPECT_EQ(MeshUtil::get_edge_sons(h, 0, son1, son2), 1);
    EXPECT_EQ(son1, 0);
    // Two sons are reported in the direction in which the edge is walked. Edge 1 goes up the right
    // side, so the bottom son 0 comes first; edge 3 goes down the left side and gives 1 before 0.
    EXPECT_EQ(MeshUtil::get_edge_sons(h, 1, son1, son2), 2);
    EXPECT_EQ(son1, 0);
    EXPECT_EQ(son2, 1);
    EXPECT_EQ(MeshUtil::get_edge_sons(h, 2, son1, son2), 1);
    EXPECT_EQ(son1, 1);
    EXPECT_EQ(MeshUtil::get_edge_sons(h, 3, son1, son2), 2);
    EXPECT_EQ(son1, 1);
    EXPECT_EQ(son2, 0);
    // After the vertical cut the whole right edge belongs to the right half, which sits in slot 3.
    EXPECT_EQ(MeshUtil::get_edge_sons(v, 1, son1, son2), 1);
    EXPECT_EQ(son1, 3);
    // The sons of an edge exist only for a refined element, so asking an active one, here the
    // bottom half, is a broken precondition and asserts.
    EXPECT_EQ(message_of([&] {
                  MeshUtil::get_edge_sons(h->sons[0], 0, son1, son2);
              }).rfind("Failed assertion: !e->active in mesh_util", 0),
              0u);
}

TEST(RefineElement, SonsInheritBoundaryFlagsAndMarkers)
{
    MeshSharedPtr mesh = mixed_strip();
    int bottom = mesh->get_boundary_markers_conversion().get_internal_marker("bottom").marker;
    int left = mesh->get_boundary_markers_conversion().get_internal_marker("left").marker;
    int right = mesh->get_boundary_markers_conversion().get_internal_marker("right").marker;
    int other = mesh->get_boundary_markers_conversion().get_internal_marker("bnd").marker;
    mesh->refine_element_id(0, 0);
    mesh->refine_element_id(1, 3); // triangle into quadrilaterals
    mesh->refine_element_id(3, 1); // horizontal cut: splits the right and left edges only

    // Boundary edges keep their markers in both halves; their mid-points lie on the boundary.
    const struct {
        // The pairs are edges of the base mesh: 0-1 and 4-0 of the left square, 1-2 of the lower
        // triangle and 3-7 of the right square. Together they cover refinement codes 0, 3 and 1.
        int a, b, marker;
    } halved[] = {{0, 1, bottom}, {4, 0, left}, {1, 2, other}, {3, 7, right}};
    for (const auto& h : halved) {
        Node* mid = mesh->peek_vertex_node(h.a, h.b);
        ASSERT_NE(mid, nullptr) << h.a << "-" << h.b;
        EXPECT_TRUE(mid->bnd);
        for (int end : {h.a, h.b}) {
            // The half edges are filed under an old end and the new middle, so both halves can be
            // reached without going through the sons.
            Node* half = mesh->peek_edge_node(end, mid->id);
            ASSERT_NE(half, nullptr);
            EXPECT_TRUE(half->bnd);
            EXPECT_EQ(half->marker, h.marker);
        }
    }
    // The horizontal cut leaves edge 2-3 whole: it has no middle vertex, and its edge node passes
    // to the bottom son with the marker intact.
    EXPECT_EQ(mesh->peek_vertex_node(2, 3), nullptr);
    EXPECT_EQ(mesh->peek_edge_node(2, 3)->marker, other);

    // Inner mid-points and centres are not on the boundary.
    EXPECT_FALSE(mesh->peek_vertex_node(1, 5)->bnd);
    // The ends of 1-5 and 1-6 all lie on the boundary, yet the edges are inner. The flag of a
    // middle vertex therefore has to follow the edge and not its end vertices.
    EXPECT_FALSE(mesh->peek_vertex_node(1, 6)->bnd);
    EXPECT_FALSE(
        mesh->peek_vertex_node(mesh->peek_vertex_node(0, 1)->id, mesh->peek_vertex_node(4, 5)->id)
            ->bnd);
    // The left square gives 4 elements, the lower triangle 3 quadrilaterals, the upper triangle
    // stays as 1, and the right square gives 2.
    EXPECT_EQ(mesh->get_num_active_elements(), 4 + 3 + 1 + 2);
}

TEST(RefineTowardsBoundary, UnknownMarkerAndAnisotropicCodes)
{
    MeshSharedPtr mesh = mixed_strip();
    EXPECT_EQ(message_of([&] { mesh->refine_towards_boundary("nowhere", 1); }),
              "None of the markers in Mesh::refine_towards_boundary found in the Mesh.");
    // With depth 0 there is nothing to refine and the unknown name is not reported; an empty text
    // means that nothing was thrown.
    EXPECT_EQ(message_of([&] { mesh->refine_towards_boundary("nowhere", 0); }), "");

    // A single column of quadrilaterals touching "bottom" only along edge 0.
    MeshSharedPtr column = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}},
                                      {{0, 1, 2, 3}, {3, 2, 4, 5}}, {}, {{{0, 1}, "bottom"}});
    // The last argument allows cuts in one direction. Element 0 touches "bottom" with edge 0
    // alone, so a cut parallel to that edge is enough, and the column has 3 active elements
    // afterwards.
    column->refine_towards_boundary("bottom", 1, true);
    EXPECT_NE(column->get_element(0)->sons[0], nullptr);
    EXPECT_EQ(column->get_element(0)->sons[2], nullptr); // code 1: a horizontal cut
    EXPECT_TRUE(column->get_element(1)->active);         // vertices 0 and 1 are not its own
    column->refine_towards_boundary(VOSMEK_ANY, 1, false);
    EXPECT_GT(column->get_num_active_elements(), 3);
}

TEST(RefineInAreas, RefinesTheMarkedElementsDepthTimes)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                                    {{0, 1, 4, 3}, {1, 2, 5, 4}}, {}, {}, {"iron", "air"});
    mesh->refine_in_area("iron", 2);
    // Two rounds of four turn the iron square into 4 * 4 = 16 elements, and the air square stays
    // whole.
    EXPECT_EQ(mesh->get_num_active_elements(), 16 + 1);
    EXPECT_EQ(message_of([&] { mesh->refine_in_areas({"copper"}, 1); }),
              "None of the markers in Mesh::refine_in_areas found in the Mesh.");
    // One matching entry is enough: the unknown "copper" is tolerated next to VOSMEK_ANY. The last
    // argument makes the refined state the initial one, which the check of ninitial below
    // confirms.
    mesh->refine_in_areas({VOSMEK_ANY, "copper"}, 1, 0, true);
    EXPECT_EQ(mesh->get_num_active_elements(), 4 * 17);
    EXPECT_EQ(mesh->ninitial, mesh->get_max_element_id());
}

TEST(Unrefinement, RestoresTheBaseElementWithItsMarkersAndFlags)
{
    MeshSharedPtr mesh = mixed_strip();
    int bottom = mesh->get_boundary_markers_conversion().get_internal_marker("bottom").marker;
    int left = mesh->get_boundary_markers_conversion().get_internal_marker("left").marker;
    Counts before = count(mesh);
    int max_id = mesh->get_max_element_id();
    // The three calls build a tree of uneven depth: son 0 is split into four and son 2 is halved.
    // Unrefining element 0 must therefore descend through several levels and through different
    // kinds of cut.
    mesh->refine_element_id(0, 0);
    mesh->refine_element_id(mesh->get_element(0)->sons[0]->id, 0);
    mesh->refine_element_id(mesh->get_element(0)->sons[2]->id, 1);
    int seq = mesh->get_seq();
    mesh->unrefine_element_id(0);
    EXPECT_NE(mesh->get_seq(), seq);
    Element* e = mesh->get_element(0);
    EXPECT_TRUE(e->active);
    // Element 0 has the vertices 0, 1, 5, 4, so edge 0 is "bottom", edge 3 is "left" and edge 1 is
    // the inner edge 1-5. Its edge nodes must get marker and boundary flag back after the halves
    // are gone.
    EXPECT_EQ(e->en[0]->marker, bottom);
    EXPECT_EQ(e->en[3]->marker, left);
    EXPECT_TRUE(e->en[0]->bnd);
    EXPECT_TRUE(e->en[3]->bnd);
    EXPECT_FALSE(e->en[1]->bnd);
    // Equal counts show that no middle vertex, centre or half edge was left behind and that no
    // edge of a neighbour was released with them.
    Counts after = count(mesh);
    EXPECT_EQ(after.vertices, before.vertices);
    EXPECT_EQ(after.edges, before.edges);
    EXPECT_EQ(after.faces, before.faces);
    EXPECT_EQ(mesh->get_num_active_elements(), 4);
    // The sons' identifiers are reused.
    mesh->refine_element_id(3, 0);
    // The refinements above made 4 + 4 + 2 = 10 sons with the identifiers max_id to max_id + 9. A
    // fresh slot would start at max_id + 10, so the strict bound holds only if a freed one was
    // taken.
    EXPECT_LT(mesh->get_element(3)->sons[0]->id, max_id + 10);
    EXPECT_EQ(mesh->refinements.back(), std::make_pair(3, 0));
}

TEST(Unrefinement, TriangleSplitIntoQuadrilateralsIsRefused)
{
    MeshSharedPtr mesh = mixed_strip();
    mesh->refine_element_id(1, 3);
    EXPECT_EQ(message_of([&] { mesh->unrefine_element_id(1); }),
              "Element #1 was split into quadrilaterals, which cannot be merged back.");
    // The refusal must leave the element refined: it still has its sons and may not become active
    // beside them.
    EXPECT_FALSE(mesh->get_element(1)->active);
}

/// A mesh refined repeatedly at one corner: deep hanging nodes along the refined region.
MeshSharedPtr corner_refined(bool triangles)
{
    MeshSharedPtr mesh = triangles
                             ? build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}})
                             : build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                                          {{0, 1, 4, 3}, {1, 2, 5, 4}});
    mesh->refine_all_elements(0);
    // Refine again and again the element at a point just beside an edge of a coarse neighbour.
    const double x = triangles ? 0.3 + 1e-9 : 1.0 - 1e-9;
    // For triangles the point lies just below the diagonal 0-2, for quadrilaterals just left of x
    // = 1 and below y = 0.5. The tiny offset makes the choice of element unique while keeping it
    // next to the coarse neighbour.
    const double y = triangles ? 0.3 : 0.5 - 1e-9;
    // Each round halves the element that touches the coarse edge, so that edge collects one more
    // hanging level each time. Its neighbour was refined only once, by the call above.
    for (int level = 0; level < 4; level++)
        mesh->refine_element_id(mesh->find_element_at_point(x, y)->id, 0);
    return mesh;
}

class Regularization : public ::testing::TestWithParam<bool>
{
};

TEST_P(Regularization, OneLevelAndNone)
{
    MeshSharedPtr mesh = corner_refined(GetParam());
    // The source must have more than one hanging level, otherwise regularize(1) would have nothing
    // to do and the test would prove little.
    EXPECT_GT(max_edge_degree(mesh), 1);
    double area = integrated_area(mesh);

    // Both runs work on copies, because the untouched source is needed to look up the origins and
    // to start the second run from the same state.
    auto one = std::make_shared<Mesh>();
    one->copy(mesh);
    std::vector<int> parents = one->regularize(1);
    EXPECT_EQ(max_edge_degree(one), 1);
    // A hanging vertex must remain: refining until none is left would also lower the degree, but
    // would do more than was asked.
    EXPECT_GT(hanging_vertices(one), 0);
    EXPECT_NEAR(integrated_area(one), area, 1e-13);
    for (int id = 0; id < one->get_max_element_id(); id++) {
        Element* e = one->get_element(id);
        if (!e->used || !e->active)
            continue;
        // Each element descends from an active element of the original mesh that contains it.
        Element* origin = mesh->get_element(parents[id]);
        // The returned vector is indexed by the new element identifier and holds an identifier of
        // the source mesh. Sending a solution over relies on the origin being active and on it
        // containing the element.
        ASSERT_TRUE(origin->active);
        double cx, cy;
        e->get_center(cx, cy);
        EXPECT_TRUE(RefMap::is_point_in_element(origin, cx, cy));
    }

    auto none = std::make_shared<Mesh>();
    none->copy(mesh);
    parents = none->regularize(0);
    EXPECT_EQ(max_edge_degree(none), 0);
    EXPECT_EQ(hanging_vertices(none), 0);
    // With 0 no hanging node may stay, and the result is a new base mesh: identifiers without
    // gaps, no refined elements and no parents.
    EXPECT_EQ(none->get_num_base_elements(), none->get_num_active_elements());
    EXPECT_EQ(none->get_max_element_id(), none->get_num_active_elements());
    EXPECT_EQ(static_cast<int>(parents.size()), none->get_num_active_elements());
    for (int id = 0; id < none->get_max_element_id(); id++) {
        Element* e = none->get_element(id);
        EXPECT_EQ(e->id, id);
        EXPECT_TRUE(e->used && e->active);
        EXPECT_EQ(e->parent, nullptr);
        for (unsigned i = 0; i < e->nvert; i++) {
            Node* edge = e->en[i];
            // Renumbering moves elements to other slots, so the edge nodes must name the element
            // at its new place; an old pointer would break the neighbour search.
            EXPECT_TRUE(edge->elem[0] == e || edge->elem[1] == e);
        }
    }
    // The Euler sum needs a conforming mesh, so it can be checked here but not for the copy with
    // one hanging level.
    Counts c = count(none);
    EXPECT_EQ(c.vertices - c.edges + c.faces, 1);
    EXPECT_NEAR(integrated_area(none), area, 1e-13);
    EXPECT_NO_THROW(none->initial_single_check());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Regularization, ::testing::Values(true, false));

TEST(Regularization, CurvedElementsAreNotSupported)
{
    MeshSharedPtr mesh = quarter_disc(2);
    // Even level 0 is refused on a curved mesh, rather than returning elements without their
    // curves.
    EXPECT_EQ(message_of([&] { mesh->regularize(0); }),
              "Regularization of curved elements is not supported.");
}

} // namespace
