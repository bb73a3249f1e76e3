// Curved edges and the exact curvilinear element map.

#include "common/exceptions.h"
#include "mesh/curved.h"
#include "mesh/refmap.h"
#include "mesh_builder.h"
#include "shapeset/shapeset_h1.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::Testing;

namespace
{

const double pi = std::acos(-1.0);

// The parameter is the number of elements that make up the quarter disc.
class QuarterDiscArea : public ::testing::TestWithParam<int>
{
};

TEST_P(QuarterDiscArea, IsPiOverFourThroughReferenceMapIntegration)
{
    MeshSharedPtr mesh = quarter_disc(GetParam());
    mesh->initial_single_check();
    EXPECT_NEAR(integrated_area(mesh), pi / 4, 1e-9);
}

TEST_P(QuarterDiscArea, StaysExactUnderRefinement)
{
    MeshSharedPtr mesh = quarter_disc(GetParam());
    mesh->refine_all_elements(0);
    mesh->refine_all_elements(0);
    // Each refinement splits an element into four, so two rounds multiply the count by 16: three
    // elements become 48.
    EXPECT_EQ(mesh->get_num_active_elements(), 16 * GetParam());
    EXPECT_NEAR(integrated_area(mesh), pi / 4, 1e-9);
    // Every new boundary vertex lies on the circle.
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        const Node* n = mesh->get_node(id);
        // Node ids may belong to unused slots, so that is tested first. The coordinate limits drop
        // boundary vertices on the two axes, which lie on straight edges, and with them the arc's
        // end points.
        if (n->used && n->type == VOSMEK_TYPE_VERTEX && n->bnd && n->x > 1e-12 && n->y > 1e-12) {
            EXPECT_NEAR(std::hypot(n->x, n->y), 1.0, 1e-14);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, QuarterDiscArea, ::testing::Values(1, 2, 3));

TEST(NurbsEdge, ArcMidpointAndEndsAreExact)
{
    MeshSharedPtr mesh = quarter_disc(1);
    Element* e = mesh->get_element(0);
    // Curves are indexed by edge, and edge 1 runs from vertex 1 at (1, 0) to vertex 2 at (0, 1).
    const Curve* arc = e->cm->curves[1];
    ASSERT_NE(arc, nullptr);
    double x, y, nx, ny, tx, ty;
    // The parameter t runs from -1 to 1 along the edge, so 0 is the middle of the arc, at 45
    // degrees, where both coordinates are about 0.7071.
    CurvMap::nurbs_edge(e, arc, 1, 0.0, x, y, nx, ny, tx, ty);
    EXPECT_NEAR(x, std::sqrt(2.0) / 2, 1e-15);
    EXPECT_NEAR(y, std::sqrt(2.0) / 2, 1e-15);
    // The outer normal of the disc is radial; the tangent runs counter-clockwise.
    EXPECT_NEAR(nx, std::sqrt(2.0) / 2, 1e-15);
    EXPECT_NEAR(ny, std::sqrt(2.0) / 2, 1e-15);
    // The tangent is the normal turned by +90 degrees, (-ny, nx).
    EXPECT_NEAR(tx, -std::sqrt(2.0) / 2, 1e-15);
    EXPECT_NEAR(ty, std::sqrt(2.0) / 2, 1e-15);

    // The end points are compared without tolerance: they must be the vertex coordinates bit for
    // bit, not a rounded value such as the 6e-17 that a computed cosine of 90 degrees gives.
    CurvMap::nurbs_edge(e, arc, 1, -1.0, x, y, nx, ny, tx, ty);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_NEAR(nx, 1.0, 1e-15);
    EXPECT_NEAR(ny, 0.0, 1e-15);
    CurvMap::nurbs_edge(e, arc, 1, 1.0, x, y, nx, ny, tx, ty);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 1.0);
    EXPECT_NEAR(nx, 0.0, 1e-15);
    EXPECT_NEAR(ny, 1.0, 1e-15);
}

TEST(NurbsEdge, ReversedArcGivesTheNegatedNormal)
{
    MeshSharedPtr mesh = quarter_disc(1);
    Element* e = mesh->get_element(0);
    // The caller owns the curve that reverse_curve returns, hence the smart pointer; the element's
    // own arc stays in place for the comparison.
    std::unique_ptr<Curve> reversed(MeshUtil::reverse_curve(e->cm->curves[1]));
    EXPECT_EQ(static_cast<Arc*>(reversed.get())->angle, -90.0);
    for (double t : {-1.0, -0.3, 0.0, 0.7, 1.0}) {
        double x, y, nx, ny, tx, ty;
        CurvMap::nurbs_edge(e, e->cm->curves[1], 1, t, x, y, nx, ny, tx, ty);
        // The same points run backwards: evaluate the reversed curve at -t on the same edge data.
        double rx = 0, ry = 0, rnx, rny, rtx, rty;
        // An element running the edge the other way: swap the edge's vertices.
        Element flipped = *e;
        flipped.vn[1] = e->vn[2];
        flipped.vn[2] = e->vn[1];
        // At t = -0.3 the original is 0.35 of the parameter range from its start, and the reversed
        // curve at 0.3 is 0.65 from its own start, which is the same point.
        CurvMap::nurbs_edge(&flipped, reversed.get(), 1, -t, rx, ry, rnx, rny, rtx, rty);
        EXPECT_NEAR(rx, x, 1e-14);
        EXPECT_NEAR(ry, y, 1e-14);
        // Reversing the direction of travel turns the tangent round and the normal with it, while
        // the position stays the same.
        EXPECT_NEAR(rnx, -nx, 1e-14);
        EXPECT_NEAR(rny, -ny, 1e-14);
    }
}

TEST(NurbsEdge, GeneralNurbsReturnsItsTrueNormalAndTangent)
{
    // The quarter circle as a general NURBS curve of degree 2 with an interior knot: two
    // 45-degree rational Bezier pieces.
    MeshSharedPtr mesh = quarter_disc(1);
    Element* e = mesh->get_element(0);
    Nurbs nurbs;
    nurbs.degree = 2;
    nurbs.control_point_count = 5;
    double w = std::cos(pi / 8), h = std::tan(pi / 8);
    double c = std::cos(pi / 4), s = std::sin(pi / 4);
    // Each entry is x, y and weight. The points at 0, 45 and 90 degrees lie on the circle with
    // weight 1; the two between them are where neighbouring tangents meet, such as (1, 0.4142)
    // with weight cos 22.5 degrees, about 0.9239.
    nurbs.control_points = {{1, 0, 1}, {1, h, w}, {c, s, 1}, {h, 1, w}, {0, 1, 1}};
    nurbs.knot_count = 8;
    // The count is control points + degree + 1 = 5 + 2 + 1 = 8. Doubling the interior knot at
    // degree 2 makes the curve pass through the 45-degree point there.
    nurbs.knots = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    // The samples fall in both pieces, and t = 0 lands exactly on the interior knot where they
    // join.
    for (double t : {-0.9, -0.4, 0.0, 0.25, 0.8}) {
        double x, y, nx, ny, tx, ty;
        CurvMap::nurbs_edge(e, &nurbs, 1, t, x, y, nx, ny, tx, ty);
        double r = std::hypot(x, y);
        EXPECT_NEAR(r, 1.0, 1e-14);
        // On a unit circle about the origin the outer normal is the position itself divided by its
        // length.
        EXPECT_NEAR(nx, x / r, 1e-13);
        EXPECT_NEAR(ny, y / r, 1e-13);
        EXPECT_NEAR(tx, -y / r, 1e-13);
        EXPECT_NEAR(ty, x / r, 1e-13);
    }
}

TEST(NurbsEdge, ArcWhoseRadiiDisagreeIsRefused)
{
    // Far from the origin the centre's round-off makes the two radii differ beyond tolerance.
    MeshSharedPtr mesh = build_mesh({{1e12, 0}, {1e12 + 1, 0.5}, {1e12, 1}}, {{0, 1, 2}});
    Element* e = mesh->get_element(0);
    Arc arc(137.0);
    // This arc is not attached to the mesh, so the test gives it the end points of edge 1 itself.
    arc.set_control_points(e->vn[1]->x, e->vn[1]->y, e->vn[2]->x, e->vn[2]->y);
    double x, y, nx, ny, tx, ty;
    try {
        CurvMap::nurbs_edge(e, &arc, 1, 0.5, x, y, nx, ny, tx, ty);
        FAIL() << "expected the bad-radius exception";
    } catch (const Vosmek::Exceptions::Exception& ex) {
        EXPECT_STREQ(ex.what(), "Internal error in nurbs_edge() - bad radius R.");
    }
}

TEST(MapPoint, TriangleSkipsBothEdgesAtAReferenceVertex)
{
    MeshSharedPtr mesh = quarter_disc(1);
    Element* e = mesh->get_element(0);
    // The corners of the reference triangle, listed in the order of the element's vertices so that
    // index i serves both.
    const double ref[3][2] = {{-1, -1}, {1, -1}, {-1, 1}};
    for (int i = 0; i < 3; i++) {
        double x, y;
        CurvMap::map_point(e, e->cm->curves, ref[i][0], ref[i][1], x, y);
        // Checked before the coordinates so that a division by zero at a corner is reported as
        // such and not merely as a misplaced point.
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_DOUBLE_EQ(x, e->vn[i]->x);
        EXPECT_DOUBLE_EQ(y, e->vn[i]->y);
    }
}

// The parameter is true for the triangle and false for the quadrilateral.
class MapJacobian : public ::testing::TestWithParam<bool>
{
};

TEST_P(MapJacobian, MatchesCentralDifferences)
{
    // A curved triangle or quadrilateral with arcs of both signs.
    MeshSharedPtr mesh =
        GetParam()
            ? build_mesh({{0, 0}, {2, 0.2}, {0.3, 1.7}}, {{0, 1, 2}}, {{1, 2, 40.0}, {0, 1, -25.0}})
            : build_mesh({{0, 0}, {2, 0.2}, {2.2, 1.8}, {0.3, 1.7}}, {{0, 1, 2, 3}},
                         {{1, 2, 30.0}, {3, 0, -20.0}, {2, 3, 15.0}});
    Element* e = mesh->get_element(0);
    // Step cbrt(eps) balances truncation (h^2) and round-off (eps / h) of central differences.
    const double h = std::cbrt(2.2e-16);
    for (double xi1 : {-0.7, -0.1, 0.3}) {
        for (double xi2 : {-0.6, 0.1, 0.2}) {
            // The reference triangle ends where xi1 + xi2 = 0. The sample (0.3, 0.1) is skipped,
            // while (-0.1, 0.1) lies on that side and is kept, so its forward steps are evaluated
            // just outside.
            if (GetParam() && xi1 + xi2 > 0)
                continue;
            double x, y, jac[2][2];
            CurvMap::map_point_with_jacobian(e, e->cm->curves, xi1, xi2, x, y, jac);
            double px, py;
            // The position is computed by two functions, and both must agree before the
            // derivatives of one can be judged by differences of the other.
            CurvMap::map_point(e, e->cm->curves, xi1, xi2, px, py);
            EXPECT_NEAR(x, px, 1e-14);
            EXPECT_NEAR(y, py, 1e-14);
            double xp, yp, xm, ym;
            CurvMap::map_point(e, e->cm->curves, xi1 + h, xi2, xp, yp);
            CurvMap::map_point(e, e->cm->curves, xi1 - h, xi2, xm, ym);
            // Rows of the matrix are x and y, columns are xi1 and xi2. With h near 6e-6 both error
            // sources are around 4e-11, well inside the tolerance.
            EXPECT_NEAR(jac[0][0], (xp - xm) / (2 * h), 1e-9);
            EXPECT_NEAR(jac[1][0], (yp - ym) / (2 * h), 1e-9);
            CurvMap::map_point(e, e->cm->curves, xi1, xi2 + h, xp, yp);
            CurvMap::map_point(e, e->cm->curves, xi1, xi2 - h, xm, ym);
            EXPECT_NEAR(jac[0][1], (xp - xm) / (2 * h), 1e-9);
            EXPECT_NEAR(jac[1][1], (yp - ym) / (2 * h), 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapJacobian, ::testing::Values(true, false));

TEST(SonMaps, NullWhenTooDeepOrStraightEnough)
{
    MeshSharedPtr mesh = quarter_disc(1);
    Element* e = mesh->get_element(0);
    ASSERT_GT(e->iro_cache, 0);
    EXPECT_NE(CurvMap::make_son_map(e, 0), nullptr);

    int saved = e->iro_cache;
    // A zero here stands for an element straight enough to need no curved son; the saved value is
    // put back for the checks that follow.
    e->iro_cache = 0;
    EXPECT_EQ(CurvMap::make_son_map(e, 0), nullptr);
    e->iro_cache = saved;

    CurvMap* top = e->cm;
    CurvMap deep;
    deep.top_level = false;
    deep.parent = e;
    // A son's index is 8 times the parent's plus son + 1, and 8 times 2^62 no longer fits into 64
    // bits, so no map can be made.
    deep.sub_index = UINT64_C(1) << 62;
    e->cm = &deep;
    EXPECT_EQ(CurvMap::make_son_map(e, 1), nullptr);
    deep.sub_index = 5;
    auto son = CurvMap::make_son_map(e, 1);
    ASSERT_NE(son, nullptr);
    // Son 1 of index 5 gives 5 * 8 + 2 = 42.
    EXPECT_EQ(son->sub_index, 5u * 8 + 2);
    EXPECT_EQ(son->parent, e);
    // The temporary map is a local variable, so the element must get its own map back before that
    // variable is destroyed.
    e->cm = top;
}

TEST(CurvedMesh, CopiesOwnTheirMapsAndCurves)
{
    MeshSharedPtr mesh = quarter_disc(2);
    mesh->refine_all_elements(0);
    auto copy = std::make_shared<Mesh>();
    copy->copy(mesh);
    // Drops the original after refinement, so the area below has to come from maps and curves held
    // by the copy, including those of the sons.
    mesh.reset();
    EXPECT_NEAR(integrated_area(copy), pi / 4, 1e-9);
}

/// The polynomial approximation that the map's coefficients describe, at a reference point.
std::array<double, 2> coefficient_map(const Element* e, const CurvMap* cm, double xi1, double xi2)
{
    static const H1ShapesetJacobi shapeset;
    int mode = e->get_mode();
    int nvert = static_cast<int>(e->nvert);
    // The indices must be gathered in the order in which the coefficients are stored: vertices,
    // then edge by edge from degree 2 up, then bubbles. Any other order would pair coefficients
    // with the wrong functions.
    std::vector<int> indices;
    for (int i = 0; i < nvert; i++)
        indices.push_back(shapeset.get_vertex_index(i, mode));
    for (int edge = 0; edge < nvert; edge++)
        for (int k = 2; k <= cm->order; k++)
            indices.push_back(shapeset.get_edge_index(edge, 0, k, mode));
    // The bubble set is looked up by a key that depends on the mode: order 4 gives 4 in mode 0 and
    // 132 otherwise.
    int key = mode == 0 ? cm->order : cm->order * 33;
    const int* bubbles = shapeset.get_bubble_indices(key, mode);
    for (int b = 0; b < shapeset.get_num_bubbles(key, mode); b++)
        indices.push_back(bubbles[b]);
    EXPECT_EQ(static_cast<int>(indices.size()), cm->coefficient_count);
    std::array<double, 2> p = {0, 0};
    for (size_t j = 0; j < indices.size(); j++) {
        double v = shapeset.get_fn_value(indices[j], xi1, xi2, 0, mode);
        p[0] += cm->coefficients[j][0] * v;
        p[1] += cm->coefficients[j][1] * v;
    }
    return p;
}

/// Largest distance between the coefficient map and the exact map over a grid of points.
double coefficient_map_error(const Element* e)
{
    double m[2], t[2];
    // A son's exact geometry is evaluated on the element returned here; m and t scale and shift
    // the son's reference coordinates into that element's.
    const Element* working = e->cm->geometry_element(e, m, t);
    double worst = 0.0;
    // The step is a power of two, so the 17 values per direction are exact and include both ends.
    for (double xi1 = -1; xi1 <= 1 + 1e-12; xi1 += 0.125)
        for (double xi2 = -1; xi2 <= 1 + 1e-12; xi2 += 0.125) {
            if (e->is_triangle() && xi1 + xi2 > 1e-12)
                continue;
            double x, y;
            CurvMap::map_point(working, working->cm->curves, m[0] * xi1 + t[0], m[1] * xi2 + t[1],
                               x, y);
            auto p = coefficient_map(e, e->cm, xi1, xi2);
            worst = std::max(worst, std::hypot(p[0] - x, p[1] - y));
        }
    return worst;
}

/// A quadratic Bezier curve (a NURBS of degree 2 with unit weights) over the edge a-b, bulging
/// by `height` at the middle.
Nurbs* parabola(const Node* a, const Node* b, double height)
{
    auto n = new Nurbs;
    n->degree = 2;
    n->control_point_count = 3;
    double dx = b->x - a->x, dy = b->y - a->y, l = std::hypot(dx, dy);
    // A quadratic Bezier curve takes half of its middle control point's offset at the centre,
    // hence the factor 2: a height of 0.3 needs an offset of 0.6. The direction (dy, -dx) points
    // to the right of a-b, outwards for a counter-clockwise element.
    n->control_points = {
        {a->x, a->y, 1},
        {(a->x + b->x) / 2 + 2 * height * dy / l, (a->y + b->y) / 2 - 2 * height * dx / l, 1},
        {b->x, b->y, 1}};
    n->knot_count = 6;
    n->knots = {0, 0, 0, 1, 1, 1};
    return n;
}

class Coefficients : public ::testing::TestWithParam<bool>
{
};

TEST_P(Coefficients, ReproduceAPolynomialMapAndVanishWithoutCurves)
{
    bool triangle = GetParam();
    MeshSharedPtr mesh =
        triangle ? build_mesh({{0, 0}, {2, 0.2}, {0.3, 1.7}}, {{0, 1, 2}})
                 : build_mesh({{0, 0}, {2, 0.2}, {2.2, 1.8}, {0.3, 1.7}}, {{0, 1, 2, 3}});
    Element* e = mesh->get_element(0);
    // The mesh is built without curves, so the test attaches a map itself and sets the order
    // before the coefficients are computed.
    e->cm = new CurvMap;
    e->cm->top_level = true;
    e->cm->order = 4;
    e->cm->update_refmap_coeffs(e);
    // At order 4 a triangle has 3 vertex, 9 edge and 3 bubble coefficients, 15 in all; a
    // quadrilateral has 4 + 12 + 9 = 25.
    EXPECT_EQ(e->cm->coefficient_count, triangle ? 3 * 4 + 3 : 4 * 4 + 9);
    // Without curves the vertex functions alone describe the map, so everything after the first
    // nvert coefficients must vanish.
    for (int j = e->nvert; j < e->cm->coefficient_count; j++) {
        EXPECT_NEAR(e->cm->coefficients[j][0], 0.0, 1e-14);
        EXPECT_NEAR(e->cm->coefficients[j][1], 0.0, 1e-14);
    }
    EXPECT_LT(coefficient_map_error(e), 1e-14);

    // One parabolic edge: the exact map is a polynomial of degree 2 in each direction.
    e->cm->curves[1] = parabola(e->vn[1], e->vn[2], 0.3);
    // Coefficients do not follow a changed curve by themselves; the update has to be called again
    // and must replace the earlier values.
    e->cm->update_refmap_coeffs(e);
    EXPECT_LT(coefficient_map_error(e), 1e-13);
    // The straight edges keep zero coefficients.
    for (int k = 0; k < 3; k++) {
        // Each edge owns three consecutive coefficients after the vertices, so edge 2 of a
        // triangle starts at 3 + 2 * 3 = 9.
        EXPECT_NEAR(e->cm->coefficients[e->nvert + 0 * 3 + k][0], 0.0, 1e-14);
        EXPECT_NEAR(e->cm->coefficients[e->nvert + 2 * 3 + k][1], 0.0, 1e-14);
    }
    EXPECT_GT(std::fabs(e->cm->coefficients[e->nvert + 1 * 3][0]), 0.01);
}

TEST_P(Coefficients, ApproximateArcsOfTopLevelAndSonMaps)
{
    bool triangle = GetParam();
    MeshSharedPtr mesh =
        triangle ? quarter_disc(1)
                 : build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {{1, 2, 60.0}});
    Element* e = mesh->get_element(0);
    double top_error = coefficient_map_error(e);
    EXPECT_LT(top_error, 2e-3);
    // The lower bound shows that the exact arc really is compared with an approximation; a helper
    // comparing a map with itself would give about zero.
    EXPECT_GT(top_error, 1e-8); // an arc is no polynomial
    mesh->refine_all_elements(0);
    for (Element* son : e->sons) {
        ASSERT_NE(son->cm, nullptr);
        EXPECT_FALSE(son->cm->top_level);
        // A son covers a smaller part of the arc with the same kind of polynomial, so its error
        // must fall below the parent's.
        EXPECT_LT(coefficient_map_error(son), top_error);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Coefficients, ::testing::Values(true, false));

TEST(Coefficients, OrdersBeyondTheBuffersFail)
{
    MeshSharedPtr mesh = quarter_disc(1);
    Element* e = mesh->get_element(0);
    e->cm->order = 12;
    try {
        e->cm->update_refmap_coeffs(e);
        FAIL() << "expected the failed assertion";
    } catch (const Vosmek::Exceptions::Exception& ex) {
        // Searching backwards from position 0 can match only at the start, so this accepts any
        // text after the given beginning of the message.
        EXPECT_EQ(
            std::string(ex.what()).rfind("Failed assertion: np <= 15 && ne <= 10 in curved", 0),
            0u);
    }
    // After the refused order the same map must still be usable: order 4 gives the triangle's 15
    // coefficients again.
    e->cm->order = 4;
    e->cm->update_refmap_coeffs(e);
    EXPECT_EQ(e->cm->coefficient_count, 15);
}

} // namespace
