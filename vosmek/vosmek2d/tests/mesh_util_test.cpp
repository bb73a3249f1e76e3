// Curve assignment, arcs from file data, son lookups and concurrent point location.

#include "common/exceptions.h"
#include "mesh/curved.h"
#include "mesh/mesh_util.h"
#include "mesh_builder.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

// curves[] is indexed by local edge number: the shared edge is edge 1 of element 0 and edge 2 of
// element 1, so the given arc must appear in curves[1] and its reversed copy in curves[2].
TEST(AssignCurve, InnerEdgeGivesTheNeighbourAReversedCopy)
{
    // Two triangles sharing the edge 1-2; element 0 runs it from 1 to 2, element 1 from 2 to 1.
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1, 2}, {1, 3, 2}});
    Node* edge = nullptr;
    auto arc = MeshUtil::load_arc(mesh.get(), 0, &edge, 1, 2, 30.0);
    ASSERT_NE(edge, nullptr);
    // release() empties the smart pointer, so the raw address is kept for the identity check and
    // the control point comparisons below.
    Arc* given = arc.get();
    MeshUtil::assign_curve(edge, arc.release(), 1, 2);
    Element* e0 = mesh->get_element(0);
    Element* e1 = mesh->get_element(1);
    ASSERT_NE(e0->cm, nullptr);
    ASSERT_NE(e1->cm, nullptr);
    EXPECT_TRUE(e0->cm->top_level);
    EXPECT_EQ(e0->cm->order, 4);
    EXPECT_EQ(e0->cm->curves[1], given);
    const Arc* reversed = static_cast<const Arc*>(e1->cm->curves[2]);
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->angle, -30.0);
    EXPECT_EQ(reversed->control_points[0][0], given->control_points[2][0]);
    EXPECT_EQ(reversed->control_points[2][1], given->control_points[0][1]);
    EXPECT_EQ(reversed->control_points[1][2], given->control_points[1][2]);
    EXPECT_EQ(e1->cm->curves[0], nullptr);

    // Both elements see the same curve: the points agree along the edge.
    for (double t : {-0.5, 0.0, 0.25}) {
        double x0, y0, x1, y1, nx, ny, tx, ty;
        CurvMap::nurbs_edge(e0, e0->cm->curves[1], 1, t, x0, y0, nx, ny, tx, ty);
        // Element 1 runs the edge backwards, so its parameter is negated: t = -0.5 on element 0 is
        // the point at 0.5 on element 1.
        CurvMap::nurbs_edge(e1, e1->cm->curves[2], 2, -t, x1, y1, nx, ny, tx, ty);
        EXPECT_NEAR(x0, x1, 1e-15);
        EXPECT_NEAR(y0, y1, 1e-15);
    }
}

TEST(LoadArc, MissingEdgeFailsUnlessSkipped)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1, 2}, {1, 3, 2}});
    // The non-null start value shows that load_arc itself stores null for a skipped edge; this
    // pointer is never dereferenced.
    Node* edge = reinterpret_cast<Node*>(1);
    try {
        MeshUtil::load_arc(mesh.get(), 7, &edge, 0, 3, 45.0);
        FAIL() << "expected the missing-edge exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(), "Mesh loading failed: Curve #7: edge 0-3 does not exist.");
    }
    EXPECT_EQ(MeshUtil::load_arc(mesh.get(), 7, &edge, 0, 3, 45.0, true), nullptr);
    EXPECT_EQ(edge, nullptr);

    auto arc = MeshUtil::load_arc(mesh.get(), 8, &edge, 0, 1, 90.0);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(edge, mesh->peek_edge_node(0, 1));
    // The apex of a quarter circle over (0, 0)-(1, 0) bulging downwards.
    EXPECT_NEAR(arc->control_points[1][0], 0.5, 1e-15);
    // The end tangents of a 90 degree arc meet 0.5 * tan(45°) = 0.5 below the middle of the unit
    // chord, and the weight is cos(45°) = sqrt(0.5).
    EXPECT_NEAR(arc->control_points[1][1], -0.5, 1e-15);
    EXPECT_NEAR(arc->control_points[1][2], std::sqrt(0.5), 1e-15);
}

TEST(NurbsBasis, PartitionOfUnityWithClosedIntervals)
{
    // Eight knots and degree 2 give 8 - 2 - 1 = 5 functions, hence the loop bound.
    const double knots[] = {0, 0, 0, 0.3, 0.7, 1, 1, 1};
    for (double t : {0.0, 0.1, 0.3, 0.5, 0.99, 1.0}) {
        double sum = 0.0;
        for (int i = 0; i < 5; i++)
            sum += CurvMap::nurbs_basis(i, 2, t, knots);
        // At an inner knot both neighbouring intervals count: every function doubles.
        EXPECT_NEAR(sum, (t == 0.3) ? 2.0 : 1.0, 1e-15) << t;
    }
    EXPECT_EQ(CurvMap::nurbs_basis(0, 2, 0.0, knots), 1.0);
    // The last function reaches 1 here only because the interval [0.7, 1] includes its right end;
    // half-open intervals would give 0.
    EXPECT_EQ(CurvMap::nurbs_basis(4, 2, 1.0, knots), 1.0);
}

TEST(BaseEdgeNode, FollowsTheFirstSonsDown)
{
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {}, {{{0, 1}, "bottom"}});
    int bottom = mesh->get_boundary_markers_conversion().get_internal_marker("bottom").marker;
    // After a split of kind 2 the first son along edge 0 is sons[2], while the kind 0 split below
    // it starts at sons[0]; the expected path goes through both.
    mesh->refine_element_id(0, 2);
    mesh->refine_element_id(mesh->get_element(0)->sons[2]->id, 0);
    Node* base = MeshUtil::get_base_edge_node(mesh->get_element(0), 0);
    EXPECT_TRUE(base->bnd);
    EXPECT_EQ(base->marker, bottom);
    EXPECT_EQ(base, mesh->get_element(0)->sons[2]->sons[0]->en[0]);
}

TEST(PointLocation, ConcurrentSearchesBuildTheGridOnce)
{
    MeshSharedPtr mesh = quarter_disc(3);
    mesh->refine_all_elements(0);
    mesh->refine_all_elements(0);
    // The farthest possible point, (0.7, 0.7), is about 0.99 from the origin, so the points fit in
    // a quarter disc of radius 1.
    std::vector<std::array<double, 2>> points;
    for (int k = 0; k < 400; k++)
        points.push_back(
            {std::fmod(k * 0.6180339887, 1.0) * 0.7, std::fmod(k * 0.4142135623, 1.0) * 0.7});
    // The rows are sized before the threads start and each thread writes only its own, so the
    // results need no lock.
    std::vector<std::vector<Element*>> found(8, std::vector<Element*>(points.size()));
    std::vector<std::thread> threads;
    // No point is looked up beforehand, so the very first searches can overlap.
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&, t] {
            for (size_t k = 0; k < points.size(); k++)
                found[t][k] = mesh->find_element_at_point(points[k][0], points[k][1]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t k = 0; k < points.size(); k++) {
        ASSERT_NE(found[0][k], nullptr);
        EXPECT_TRUE(RefMap::is_point_in_element(found[0][k], points[k][0], points[k][1]));
        for (int t = 1; t < 8; t++)
            EXPECT_EQ(found[t][k], found[0][k]);
    }
}

} // namespace
