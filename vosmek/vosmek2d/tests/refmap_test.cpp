// The reference map: constant Jacobians, tables, inversion and point location.

#include "common/exceptions.h"
#include "exception_message.h"
#include "mesh/refmap.h"
#include "mesh_builder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

using Vosmek::Vosmek2D::Testing::message_of;

// The reference triangle has legs of length 2, from (-1,-1) to (1,-1) and (-1,1), so an element
// with legs 2 gives Jacobian 1 and an identity inverse map.
TEST(RefMapConstant, TriangleJacobianFollowsTransformations)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {2, 0}, {0, 2}, {4, 0}, {0, 4}}, {{0, 1, 2}});
    RefMap rm;
    rm.set_active_element(mesh->get_element(0));
    ASSERT_TRUE(rm.is_jacobian_const());
    EXPECT_DOUBLE_EQ(rm.get_const_jacobian(), 1.0);
    const double2x2& m = *rm.get_const_inv_ref_map();
    EXPECT_DOUBLE_EQ(m[0][0], 1.0);
    EXPECT_DOUBLE_EQ(m[0][1], 0.0);
    EXPECT_DOUBLE_EQ(m[1][0], 0.0);
    EXPECT_DOUBLE_EQ(m[1][1], 1.0);
    // A son covers half the parent in each direction, so the Jacobian is multiplied by 0.5 * 0.5 =
    // 0.25. The pop must bring back exactly the earlier value.
    rm.push_transform(0);
    EXPECT_DOUBLE_EQ(rm.get_const_jacobian(), 0.25);
    rm.pop_transform();
    EXPECT_DOUBLE_EQ(rm.get_const_jacobian(), 1.0);
    // On an affine element the per-point tables must not be requested. Both getters raise an
    // error, and the constant accessors are the ones to use.
    EXPECT_EQ(message_of([&] { rm.get_jacobian(3); }),
              "RefMap::get_jacobian() called with a const jacobian.");
    EXPECT_EQ(message_of([&] { rm.get_inv_ref_map(3); }),
              "RefMap::get_inv_ref_map() called with a const jacobian.");

    // Reusing the same RefMap checks that nothing constant survives from the previous element.
    // With legs 4 the map stretches by 2 per direction, giving Jacobian 2 * 2 = 4 and inverse
    // entries 1/2.
    MeshSharedPtr big = build_mesh({{0, 0}, {4, 0}, {0, 4}}, {{0, 1, 2}});
    rm.set_active_element(big->get_element(0));
    EXPECT_DOUBLE_EQ(rm.get_const_jacobian(), 4.0);
    EXPECT_DOUBLE_EQ((*rm.get_const_inv_ref_map())[0][0], 0.5);
    EXPECT_DOUBLE_EQ((*rm.get_const_inv_ref_map())[1][1], 0.5);
}

TEST(RefMapTables, QuadrilateralJacobianIntegratesItsArea)
{
    // A general quadrilateral: area by the shoelace formula.
    MeshSharedPtr mesh = build_mesh({{0, 0}, {3, 0.5}, {2.5, 2}, {0.2, 1.5}}, {{0, 1, 2, 3}});
    // The two shoelace terms that involve the origin vanish, which leaves 0.5 * (4.75 + 3.35) =
    // 4.05.
    EXPECT_NEAR(integrated_area(mesh), 0.5 * ((3 * 2 - 0.5 * 2.5) + (2.5 * 1.5 - 2 * 0.2)), 1e-13);
}

// The square maps as x = xi1 + 1, and the left half takes xi1 to 0.5 * xi1 - 0.5. The points
// therefore fall in 0 to 1 in x while y still spans 0 to 2.
TEST(RefMapTables, PhysicalPointsOfSubElementsLieInTheirPart)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0, 1, 2, 3}});
    RefMap rm;
    rm.set_active_element(mesh->get_element(0));
    rm.push_transform(6); // left half
    const Quad2D* quad = rm.get_quad_2d();
    const double* x = rm.get_phys_x(5);
    const double* y = rm.get_phys_y(5);
    const double3* pt = quad->get_points(5, 1);
    for (int i = 0; i < quad->get_num_points(5, 1); i++) {
        EXPECT_NEAR(x[i], (0.5 * pt[i][0] - 0.5) + 1.0, 1e-15);
        EXPECT_NEAR(y[i], pt[i][1] + 1.0, 1e-15);
    }
}

// The physical points written into the caller's arrays are those of the element's map at the
// transformed points, bit for bit, for one transformation after another of the same order: the
// weights a straight triangle keeps between elements follow the transformation's values, also
// when a forced matrix changes in place; a quadrilateral's points, mapped four at a time, at every
// order.
TEST(RefMapTables, PhysicalPointsIntoOwnArraysFollowTheTransformation)
{
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {2, 0.5}, {0.3, 1.7}, {2.4, 2.1}}, {{0, 1, 2}, {1, 3, 2}});
    MeshSharedPtr quads = build_mesh({{0, 0}, {3, 0.5}, {2.5, 2}, {0.2, 1.5}}, {{0, 1, 2, 3}});
    RefMap rm;
    TrfMatrix forced = {{0.5, 0.25}, {-0.5, 0.0}};
    int order = 5;
    // The lambda captures by reference, so each call sees the current order, active element and
    // transformation. Changing any of these between calls is what drives the test.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        Element* e = rm.get_active_element();
        const int mode = e->get_mode();
        const double3* pt = rm.get_quad_2d()->get_points(order, mode);
        const int np = rm.get_quad_2d()->get_num_points(order, mode);
        const TrfMatrix* m = rm.get_ctm();
        const RefMap::Geometry geometry(e);
        double x[V2D_MAX_POINTS], y[V2D_MAX_POINTS];
        rm.get_phys(order, x, y);
        for (int i = 0; i < np; i++) {
            double px, py, jac[2][2];
            // The expected point applies scale and shift first and the element's map second. The
            // comparison is exact, so a different order of floating point operations in get_phys()
            // could fail here although it is mathematically equal.
            geometry.map(m->scale[0] * pt[i][0] + m->shift[0], m->scale[1] * pt[i][1] + m->shift[1],
                         px, py, jac);
            EXPECT_EQ(x[i], px) << i;
            EXPECT_EQ(y[i], py) << i;
        }
        // The cached tables are requested after the caller's arrays are filled, and both routes
        // must agree exactly.
        const double* table_x = rm.get_phys_x(order);
        const double* table_y = rm.get_phys_y(order);
        for (int i = 0; i < np; i++) {
            EXPECT_EQ(table_x[i], x[i]) << i;
            EXPECT_EQ(table_y[i], y[i]) << i;
        }
    };
    rm.set_active_element(mesh->get_element(0));
    check("first element");
    rm.set_active_element(mesh->get_element(1));
    check("second element");
    rm.push_transform(3);
    check("central son");
    rm.force_transform(SubElementIndex().son(1), &forced);
    check("forced");
    // The second force_transform() passes the same sub-element index and the same address; only
    // the value differs. A cache keyed on either of those would return the old points.
    forced.shift[1] = -0.5;
    rm.force_transform(SubElementIndex().son(1), &forced);
    check("forced, changed in place");
    rm.set_active_element(quads->get_element(0));
    rm.push_transform(2);
    // The loop variable is the captured order itself, so check() runs once for every order from 0
    // up to the maximum.
    for (order = 0; order <= rm.get_quad_2d()->get_max_order(VOSMEK_MODE_QUAD); order++)
        check("quadrilateral son");
}

// Each tangent record holds a unit direction in entries 0 and 1 and a length scale in entry 2. The
// scale is the edge length times the transformation's factor along the edge: 3 * 1 * 0.5 = 1.5.
TEST(RefMapTangents, StraightEdgeHasOneRecordWithItsLengthScale)
{
    MeshSharedPtr mesh = build_mesh({{0, 0}, {3, 0}, {3.5, 2}, {0.5, 2.5}}, {{0, 1, 2, 3}});
    RefMap rm;
    rm.set_active_element(mesh->get_element(0));
    rm.push_transform(4); // bottom half: m0 = 1
    rm.push_transform(0); // its lower left quarter: m0 = 0.5
    const Quad2D* quad = rm.get_quad_2d();
    // No edge table is named here, yet the loop below reads as many records as the edge table of
    // the highest order has points, so get_tangent() must fill at least that many.
    const double3* t = rm.get_tangent(0, -1);
    int table = quad->get_edge_points(0, quad->get_max_order(1), 1);
    for (int i = 0; i < quad->get_num_points(table, 1); i++) {
        EXPECT_DOUBLE_EQ(t[i][0], 1.0);
        EXPECT_DOUBLE_EQ(t[i][1], 0.0);
        EXPECT_DOUBLE_EQ(t[i][2], 3.0 * 0.5);
    }
}

TEST(RefMapTangents, CurvedEdgeLengthIsTheArcLength)
{
    MeshSharedPtr mesh = quarter_disc(1);
    RefMap rm;
    rm.set_active_element(mesh->get_element(0));
    const Quad2D* quad = rm.get_quad_2d();
    int table = quad->get_edge_points(1, 20, 0);
    const double3* t = rm.get_tangent(1, table);
    const double3* pt = quad->get_points(table, 0);
    double length = 0.0;
    for (int i = 0; i < quad->get_num_points(table, 0); i++)
        length += pt[i][2] * t[i][2] * 0.5; // half: the edge weights sum to 2
    // acos(-1) is pi, so the expected length is pi/2, a quarter of the unit circle's
    // circumference.
    EXPECT_NEAR(length, std::acos(-1.0) / 2, 1e-12);
}

class RoundTrip : public ::testing::TestWithParam<int>
{
};

// Forward-maps quadrature points with get_phys_x() and get_phys_y(), inverts them with
// untransform() and keeps the largest deviation in either coordinate. The parameter selects the
// shape: straight triangle, general quadrilateral, curved triangle, or a quadrilateral with three
// of its four edges curved.
TEST_P(RoundTrip, UntransformOfPhysicalPointsReturnsTheReferencePoints)
{
    MeshSharedPtr mesh;
    switch (GetParam()) {
    case 0:
        mesh = build_mesh({{0, 0}, {2, 0.3}, {0.4, 1.6}}, {{0, 1, 2}});
        break;
    case 1:
        mesh = build_mesh({{0, 0}, {3, 0.5}, {2.5, 2}, {0.2, 1.5}}, {{0, 1, 2, 3}});
        break;
    case 2:
        mesh = quarter_disc(1);
        break;
    default:
        mesh = build_mesh({{0, 0}, {2, 0.2}, {2.2, 1.8}, {0.3, 1.7}}, {{0, 1, 2, 3}},
                          {{1, 2, 30.0}, {3, 0, -20.0}, {2, 3, 15.0}});
        break;
    }
    if (GetParam() >= 2)
        mesh->refine_all_elements(0); // son maps too
    RefMap rm;
    const Quad2D* quad = rm.get_quad_2d();
    double worst = 0.0;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        // Refinement leaves the parent in the mesh as an inactive element, so ids must be filtered
        // before use.
        if (!e->used || !e->active)
            continue;
        rm.set_active_element(e);
        int mode = e->get_mode();
        for (int order : {4, 11}) {
            const double* x = rm.get_phys_x(order);
            const double* y = rm.get_phys_y(order);
            const double3* pt = quad->get_points(order, mode);
            for (int i = 0; i < quad->get_num_points(order, mode); i++) {
                double xi1, xi2;
                // The call depends only on the element, not on rm. No transformation is pushed
                // after set_active_element(), so the result is directly comparable with the
                // untransformed quadrature points.
                RefMap::untransform(e, x[i], y[i], xi1, xi2);
                worst = std::max({worst, std::fabs(xi1 - pt[i][0]), std::fabs(xi2 - pt[i][1])});
            }
        }
    }
    EXPECT_LT(worst, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(StraightAndCurved, RoundTrip, ::testing::Values(0, 1, 2, 3));

TEST(Untransform, StraightTriangleVerticesAreExactAndClockwiseIsRefused)
{
    MeshSharedPtr mesh = build_mesh({{0.1, 0.2}, {2.3, 0.1}, {0.4, 1.9}}, {{0, 1, 2}});
    Element* e = mesh->get_element(0);
    const double ref[3][2] = {{-1, -1}, {1, -1}, {-1, 1}};
    for (int i = 0; i < 3; i++) {
        double xi1, xi2;
        RefMap::untransform(e, e->vn[i]->x, e->vn[i]->y, xi1, xi2);
        EXPECT_NEAR(xi1, ref[i][0], 1e-15);
        EXPECT_NEAR(xi2, ref[i][1], 1e-15);
    }
    // Working on a copy keeps the mesh's own element intact. Swapping two vertices reverses the
    // orientation, and the copy keeps id 0, which the message reports. The point (0.5, 0.5) lies
    // inside the triangle, so orientation alone causes the refusal.
    Element clockwise = *e;
    std::swap(clockwise.vn[1], clockwise.vn[2]);
    double xi1, xi2;
    EXPECT_EQ(message_of([&] { RefMap::untransform(&clockwise, 0.5, 0.5, xi1, xi2); }),
              "Element #0 is concave or badly oriented in RefMap::untransform().");
}

TEST(Untransform, AlmostParallelogramGoesThroughNewton)
{
    // The third vertex misses the parallelogram position (3, 1) by 1e-13, which is_parallelogram()
    // must still notice. The point (1.5, 0.5) is the mean of the vertices up to that perturbation,
    // so it maps back to the reference centre (0, 0).
    MeshSharedPtr mesh = build_mesh({{0, 0}, {2, 0}, {3, 1 + 1e-13}, {1, 1}}, {{0, 1, 2, 3}});
    Element* e = mesh->get_element(0);
    EXPECT_FALSE(RefMap::is_parallelogram(e));
    double xi1, xi2;
    RefMap::untransform(e, 1.5, 0.5, xi1, xi2);
    EXPECT_NEAR(xi1, 0.0, 1e-12);
    EXPECT_NEAR(xi2, 0.0, 1e-12);
    MeshSharedPtr triangle = build_mesh({{0, 0}, {2, 0}, {0, 1}}, {{0, 1, 2}});
    // rfind() with position 0 tests for a prefix, so whatever follows the assertion text in the
    // message is not compared.
    EXPECT_EQ(message_of([&] {
                  RefMap::is_parallelogram(triangle->get_element(0));
              }).rfind("Failed assertion: e->is_quad() in refmap", 0),
              0u);
}

TEST(RefDomain, ToleranceIsOneEMinusEleven)
{
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    Element* quad = mesh->get_element(0);
    Element* tri = mesh->get_element(1);
    // The quadrilateral's reference domain ends at 1, so an overshoot of 5e-12 is accepted and one
    // of 2e-11 is not.
    EXPECT_TRUE(RefMap::is_in_ref_domain(quad, 1 + 5e-12, 0));
    EXPECT_FALSE(RefMap::is_in_ref_domain(quad, 1 + 2e-11, 0));
    // The triangle is bounded by xi1 + xi2 = 0. The point (0.5, -0.5) lies on that edge, so the
    // small addend is exactly the amount by which the sum exceeds it.
    EXPECT_TRUE(RefMap::is_in_ref_domain(tri, 0.5 + 5e-12, -0.5));
    EXPECT_FALSE(RefMap::is_in_ref_domain(tri, 0.5 + 2e-11, -0.5));
}

TEST(FindElement, SharedEdgeGoesToTheFirstElementAndOutsideGivesNull)
{
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
    // Both search modes must give identical answers, including the choice of element 0 for a point
    // on the shared edge x = 1.
    for (bool grid : {false, true}) {
        Element* e = RefMap::find_element_at_point(grid, mesh, 1.0, 0.5);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->id, 0);
        // Arbitrary start values show that a failed search leaves the caller's coordinates
        // untouched.
        double xi1 = 42, xi2 = 43;
        EXPECT_EQ(RefMap::find_element_at_point(grid, mesh, 3.0, 0.5, &xi1, &xi2), nullptr);
        EXPECT_EQ(xi1, 42);
        EXPECT_EQ(xi2, 43);
        e = RefMap::find_element_at_point(grid, mesh, 1.5, 0.25, &xi1, &xi2);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->id, 1);
        // Element 1 spans 1 to 2 in x and 0 to 1 in y, so xi1 = 2 * 0.5 - 1 = 0 and xi2 = 2 * 0.25
        // - 1 = -0.5.
        EXPECT_NEAR(xi1, 0.0, 1e-14);
        EXPECT_NEAR(xi2, -0.5, 1e-14);
    }
}

TEST(InverseMapOrder, AffineElementsKeepTheirOrderAndDistortedOnesNeedMore)
{
    // Element 1 has corners (1,1), (3,1), (4,4) and (0,3). Its opposite sides are not parallel
    // translates, so its inverse map is not constant and needs a positive order.
    MeshSharedPtr mesh =
        build_mesh({{0, 0}, {2, 0}, {3, 1}, {1, 1}, {0, 3}, {4, 4}}, {{0, 1, 2, 3}, {3, 2, 5, 4}});
    for (int id = 0; id < 2; id++)
        RefMap::set_element_iro_cache(mesh->get_element(id));
    EXPECT_EQ(mesh->get_element(0)->iro_cache, 0); // a parallelogram
    EXPECT_GT(mesh->get_element(1)->iro_cache, 0);
    MeshSharedPtr disc = quarter_disc(1);
    // set_element_iro_cache() is not called for the disc in this test, so the positive value has
    // to be in place once quarter_disc() returns.
    EXPECT_GT(disc->get_element(0)->iro_cache, 0);
}

} // namespace
