/*
 * Checks the numerical integration tables of the 2D library against closed-form integrals, then
 * the helpers that choose, recognise or extend those tables. The exactness tests sum weight times
 * monomial over a rule's points and compare with moments computed independently of the tables.
 * Later tests pin what callers index by: point counts, the numbering of edge tables behind the
 * element tables, point order within a table, and the exceptions for indices out of range. Points
 * are read as (x, y, weight) in 2D and (x, weight) in 1D. The tests only read the process-wide
 * rule objects, so they can run in any order.
 */
#include "common/exceptions.h"
#include "function/quad_2d_cheb.h"
#include "quadrature/limit_order.h"
#include "quadrature/quad.h"
#include "views/linearizer_point_set.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;

namespace
{

// Rounding of sums of at most 169 products of order-one numbers stays far below this.
constexpr double exact_tol = 1e-13;

// Integral of x^n over [-1, 1].
double interval_moment(int n)
{
    // Odd powers cancel over the symmetric interval; even ones give, for example, 2/3 for n = 2.
    // Expects n >= 0, since n % 2 is -1 for negative odd n.
    return n % 2 == 1 ? 0.0 : 2.0 / (n + 1);
}

// Integral of x^a y^b over the reference triangle (-1,-1), (1,-1), (-1,1): integrating in y from
// -1 to -x first gives ((-x)^(b+1) - (-1)^(b+1)) / (b+1), so the integral is
// (-1)^(b+1) / (b+1) * (M(a+b+1) - M(a)) with M the interval moments.
double triangle_moment(int a, int b)
{
    // For a = b = 0 the sign is -1 and the result is -(M(1) - M(0)) = 2, the triangle's area. For
    // a = 1, b = 0 it is -(M(2) - M(1)) = -2/3, the area times the centroid's x of -1/3.
    double sign = (b + 1) % 2 == 0 ? 1.0 : -1.0;
    return sign / (b + 1) * (interval_moment(a + b + 1) - interval_moment(a));
}

// Adds the third component of each point. For an element rule the total must be the area of the
// reference domain, for an edge rule the length 2 of the parameter interval.
double weight_sum(const double3* pts, int n)
{
    double s = 0;
    for (int i = 0; i < n; i++)
        s += pts[i][2];
    return s;
}

} // namespace

// Carries no state; the test parameter is the order of the rule under test.
class TriangleRuleExactness : public ::testing::TestWithParam<int>
{
};

TEST_P(TriangleRuleExactness, IntegratesEveryMonomialOfItsDegree)
{
    int order = GetParam();
    // Order 0 is served by the same one-point centroid rule as order 1, which is already exact for
    // linear functions, so it is held to degree 1.
    int degree = order == 0 ? 1 : order;
    const double3* pts = g_quad_2d_std.get_points(order, VOSMEK_MODE_TRIANGLE);
    int np = g_quad_2d_std.get_num_points(order, VOSMEK_MODE_TRIANGLE);
    for (int a = 0; a <= degree; a++) {
        // Triangle rules are exact by total degree, so a + b is bounded: order 2 checks the six
        // monomials 1, y, y^2, x, xy and x^2.
        for (int b = 0; a + b <= degree; b++) {
            double sum = 0;
            for (int i = 0; i < np; i++)
                sum += pts[i][2] * std::pow(pts[i][0], a) * std::pow(pts[i][1], b);
            EXPECT_NEAR(sum, triangle_moment(a, b), exact_tol)
                << "order " << order << ", x^" << a << " y^" << b;
        }
    }
    EXPECT_NEAR(weight_sum(pts, np), 2.0, exact_tol);
}

// Range excludes its end, so this runs orders 0 to 20, the highest triangle order.
INSTANTIATE_TEST_SUITE_P(AllOrders, TriangleRuleExactness, ::testing::Range(0, 21));

class QuadRuleExactness : public ::testing::TestWithParam<int>
{
};

TEST_P(QuadRuleExactness, IntegratesEveryMonomialOfItsDegreeInEachVariable)
{
    int order = GetParam();
    // An n-point Gauss rule is exact up to degree 2n - 1, so two consecutive orders share one
    // rule: orders 4 and 5 both give n = 3 and degree 5. Even orders are thus tested one degree
    // above their own number.
    int n = order / 2 + 1;
    const double3* pts = g_quad_2d_std.get_points(order, VOSMEK_MODE_QUAD);
    // Must be fatal: the loops below read n * n points on the strength of this count.
    ASSERT_EQ(g_quad_2d_std.get_num_points(order, VOSMEK_MODE_QUAD), n * n);
    for (int a = 0; a <= 2 * n - 1; a++) {
        for (int b = 0; b <= 2 * n - 1; b++) {
            double sum = 0;
            for (int i = 0; i < n * n; i++)
                sum += pts[i][2] * std::pow(pts[i][0], a) * std::pow(pts[i][1], b);
            // The square is a product of intervals, so the integral factors: x^2 y^2 gives 2/3 *
            // 2/3 = 4/9. Each exponent runs to 2n - 1 on its own, unlike the total degree of the
            // triangle.
            EXPECT_NEAR(sum, interval_moment(a) * interval_moment(b), exact_tol)
                << "order " << order << ", x^" << a << " y^" << b;
        }
    }
    EXPECT_NEAR(weight_sum(pts, n * n), 4.0, exact_tol);
}

INSTANTIATE_TEST_SUITE_P(AllOrders, QuadRuleExactness, ::testing::Range(0, 25));

TEST(Quad1D, GaussRulesAreExactAscendingAndSharedByOrderPairs)
{
    Quad1DStd local; // a stack instance shares the process-wide tables
    EXPECT_EQ(local.get_max_order(), 24);
    EXPECT_EQ(local.get_ref_vertex(0), -1.0);
    EXPECT_EQ(local.get_ref_vertex(1), 1.0);
    for (int order = 0; order <= 24; order++) {
        int n = order / 2 + 1;
        ASSERT_EQ(local.get_num_points(order), n);
        const double2* pts = local.get_points(order);
        // Compares addresses, not values: both objects must hand out the very same table.
        EXPECT_EQ(pts, g_quad_1d_std.get_points(order));
        // Strict order also rules out duplicate points.
        for (int i = 1; i < n; i++)
            EXPECT_LT(pts[i - 1][0], pts[i][0]);
        for (int a = 0; a <= 2 * n - 1; a++) {
            double sum = 0;
            for (int i = 0; i < n; i++)
                sum += pts[i][1] * std::pow(pts[i][0], a);
            EXPECT_NEAR(sum, interval_moment(a), exact_tol) << "order " << order << ", x^" << a;
        }
    }
    // 4 / 2 + 1 and 5 / 2 + 1 are both 3, so the pair is one table at one address.
    EXPECT_EQ(local.get_points(4), local.get_points(5));
    EXPECT_EQ(local.get_num_points(24), 13);
    EXPECT_THROW(local.get_points(25), Vosmek::Exceptions::Exception);
}

TEST(Quad2DStd, TriangleLowOrderRules)
{
    for (int order : {0, 1}) {
        ASSERT_EQ(g_quad_2d_std.get_num_points(order, VOSMEK_MODE_TRIANGLE), 1);
        const double3* p = g_quad_2d_std.get_points(order, VOSMEK_MODE_TRIANGLE);
        EXPECT_DOUBLE_EQ(p[0][0], -1.0 / 3);
        EXPECT_DOUBLE_EQ(p[0][1], -1.0 / 3);
        EXPECT_DOUBLE_EQ(p[0][2], 2.0);
    }
    // The degree-3 rule carries a negative weight at the centroid.
    const double3* p = g_quad_2d_std.get_points(3, VOSMEK_MODE_TRIANGLE);
    // The weights sum to 2, so the three points not pinned here carry 3.125 between them.
    ASSERT_EQ(g_quad_2d_std.get_num_points(3, VOSMEK_MODE_TRIANGLE), 4);
    EXPECT_DOUBLE_EQ(p[0][0], -1.0 / 3);
    EXPECT_DOUBLE_EQ(p[0][1], -1.0 / 3);
    EXPECT_DOUBLE_EQ(p[0][2], -1.125);
}

TEST(Quad2DStd, PointCountsAndLimits)
{
    // Indexed by order. Unlike the square's counts, these follow no formula in the test and are
    // listed one by one.
    const int counts[21] = {1,  1,  3,  4,  6,  7,  12, 13, 16, 19, 25,
                            27, 33, 37, 42, 48, 52, 61, 70, 73, 79};
    for (int k = 0; k <= 20; k++)
        EXPECT_EQ(g_quad_2d_std.get_num_points(k, VOSMEK_MODE_TRIANGLE), counts[k]) << k;
    EXPECT_EQ(g_quad_2d_std.get_max_order(0), 20);
    EXPECT_EQ(g_quad_2d_std.get_max_order(1), 24);
    // The limit for triangles is one below the highest order that has a table; limit_order clamps
    // to this value, not to the maximum.
    EXPECT_EQ(g_quad_2d_std.get_order_limit(0), 19);
    EXPECT_EQ(g_quad_2d_std.get_order_limit(1), 24);
    // Element tables come first, then one table per edge and order: 21 + 3 * 21 = 84 for triangles
    // and 25 + 4 * 25 = 125 for quadrilaterals.
    EXPECT_EQ(g_quad_2d_std.get_num_tables(0), 84);
    EXPECT_EQ(g_quad_2d_std.get_num_tables(1), 125);
    EXPECT_EQ(g_quad_2d_std.get_ref_vertex(2, 0)[0], -1.0);
    EXPECT_EQ(g_quad_2d_std.get_ref_vertex(2, 0)[1], 1.0);
    EXPECT_EQ(g_quad_2d_std.get_ref_vertex(2, 1)[0], 1.0);
    EXPECT_EQ(g_quad_2d_std.get_ref_vertex(2, 1)[1], 1.0);
}

TEST(Quad2DStd, QuadTableRunsXSlowest)
{
    const double3* p = g_quad_2d_std.get_points(5, VOSMEK_MODE_QUAD);
    ASSERT_EQ(g_quad_2d_std.get_num_points(5, VOSMEK_MODE_QUAD), 9);
    const double2* g = g_quad_1d_std.get_points(5);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // Point (i, j) sits at 3 * i + j, so x stays fixed while y runs through its three
            // values; entry 5 is i = 1, j = 2. Equality is exact because coordinates and weight
            // products must come straight from the 1D table.
            EXPECT_EQ(p[3 * i + j][0], g[i][0]);
            EXPECT_EQ(p[3 * i + j][1], g[j][0]);
            EXPECT_EQ(p[3 * i + j][2], g[i][1] * g[j][1]);
        }
    }
}

TEST(Quad2DStd, EdgeTableIndices)
{
    // The index is (max order + 1) + order * edges + edge, so edges vary fastest. Triangle edge 2
    // at order 20 gives 21 + 60 + 2 = 83, and quadrilateral edge 1 at order 0 gives 25 + 0 + 1 =
    // 26.
    EXPECT_EQ(g_quad_2d_std.get_edge_points(0, 0, 0), 21);
    EXPECT_EQ(g_quad_2d_std.get_edge_points(2, 20, 0), 83);
    EXPECT_EQ(g_quad_2d_std.get_edge_points(3, 24, 1), 124);
    EXPECT_EQ(g_quad_2d_std.get_edge_points(1, 0, 1), 26);
    // Order 21 would otherwise yield an index past the 84 triangle tables, and -1 would land among
    // the element tables.
    EXPECT_THROW(g_quad_2d_std.get_edge_points(0, 21, 0), Vosmek::Exceptions::Exception);
    EXPECT_THROW(g_quad_2d_std.get_edge_points(0, -1, 1), Vosmek::Exceptions::Exception);
}

TEST(Quad2DStd, TablesBeyondTheLastFailTheCheck)
{
    // 83 and 124 are the last valid indices of the two modes; the calls below go one past each.
    EXPECT_NO_THROW(g_quad_2d_std.get_points(83, 0));
    EXPECT_NO_THROW(g_quad_2d_std.get_num_points(124, 1));
    try {
        g_quad_2d_std.get_points(84, 0);
        FAIL() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        // Only the start of the message is compared, so the text after "in" may change freely.
        EXPECT_THAT(e.message(),
                    ::testing::StartsWith("Failed assertion: order < num_tables[mode] in "));
    }
    EXPECT_THROW(g_quad_2d_std.get_num_points(125, 1), Vosmek::Exceptions::Exception);
}

// An edge table integrates along its edge with the parameter s in [-1, 1]: the weights sum to 2
// whatever the edge's length, and a polynomial in s of degree 2n - 1 is integrated exactly.
TEST(Quad2DStd, EdgeTablesLieOnTheirEdgesAndIntegrateInTheEdgeParameter)
{
    for (int mode = 0; mode < 2; mode++) {
        int nv = mode == 0 ? 3 : 4;
        for (int order = 0; order <= g_quad_2d_std.get_max_order(mode); order++) {
            for (int e = 0; e < nv; e++) {
                const double* v1 = g_quad_2d_std.get_ref_vertex(e, mode);
                // The modulo closes the loop: the last edge runs back to vertex 0.
                const double* v2 = g_quad_2d_std.get_ref_vertex((e + 1) % nv, mode);
                int idx = g_quad_2d_std.get_edge_points(e, order, mode);
                int n = g_quad_2d_std.get_num_points(idx, mode);
                ASSERT_EQ(n, order / 2 + 1);
                const double3* p = g_quad_2d_std.get_points(idx, mode);
                double moment = 0;
                // The highest degree the rule integrates exactly; order 6 has n = 4 and a = 7.
                int a = 2 * n - 1;
                for (int i = 0; i < n; i++) {
                    // Recover s from the point: the point is v1 + (s + 1)/2 (v2 - v1).
                    double dx = v2[0] - v1[0], dy = v2[1] - v1[1];
                    // Projects the point onto the edge direction, giving t = 0 at v1 and t = 1 at
                    // v2.
                    double t =
                        ((p[i][0] - v1[0]) * dx + (p[i][1] - v1[1]) * dy) / (dx * dx + dy * dy);
                    // The projection alone would hide a point lying off the edge; rebuilding the
                    // point from t exposes it.
                    EXPECT_NEAR(p[i][0], v1[0] + t * dx, 1e-15);
                    EXPECT_NEAR(p[i][1], v1[1] + t * dy, 1e-15);
                    double s = 2 * t - 1;
                    // Tests the top odd and even powers in one sum. The odd one integrates to 0,
                    // so only M(a - 1) is expected below, 2/7 for n = 4.
                    moment += p[i][2] * (std::pow(s, a) + std::pow(s, a - 1));
                }
                EXPECT_NEAR(weight_sum(p, n), 2.0, exact_tol);
                EXPECT_NEAR(moment, interval_moment(a - 1), exact_tol);
            }
        }
    }
    // Triangle edge 1 lies on x + y = 0 and runs from (1, -1) towards (-1, 1).
    int idx = g_quad_2d_std.get_edge_points(1, 6, 0);
    const double3* p = g_quad_2d_std.get_points(idx, 0);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(p[i][0] + p[i][1], 0.0, 1e-15);
        // Fixes the direction as well as the line: x must fall from each point to the next.
        if (i > 0) {
            EXPECT_LT(p[i][0], p[i - 1][0]);
        }
    }
}

// The quadrilateral rules are grids along y first, the Chebyshev points of solutions along x
// first, an edge rule a line; triangle rules and points out of grid order are none.
TEST(PointGrid, QuadrilateralAndEdgeRulesAreGridsTriangleRulesAreNot)
{
    for (int order = 0; order <= 24; order++) {
        SCOPED_TRACE(order);
        PointGrid grid;
        const double3* p = g_quad_2d_std.get_points(order, VOSMEK_MODE_QUAD);
        ASSERT_TRUE(
            find_point_grid(p, g_quad_2d_std.get_num_points(order, VOSMEK_MODE_QUAD), grid));
        const int n = order / 2 + 1;
        EXPECT_EQ(grid.nx, n);
        EXPECT_EQ(grid.ny, n);
        // With y running fastest, one step in x skips a whole column of n points. For n = 3, point
        // (1, 2) is entry 1 * 3 + 2 * 1 = 5.
        EXPECT_EQ(grid.x_stride, n);
        EXPECT_EQ(grid.y_stride, 1);
        const double2* g = g_quad_1d_std.get_points(order);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(grid.x[i], g[i][0]);
            EXPECT_EQ(grid.y[i], g[i][0]);
        }
    }
    const Quad2D& cheb = get_cheb_quad();
    for (int order = 1; order <= 10; order++) {
        SCOPED_TRACE(order);
        PointGrid grid;
        const double3* p = cheb.get_points(order, VOSMEK_MODE_QUAD);
        ASSERT_TRUE(find_point_grid(p, cheb.get_num_points(order, VOSMEK_MODE_QUAD), grid));
        EXPECT_EQ(grid.nx, order + 1);
        EXPECT_EQ(grid.ny, order + 1);
        // The strides are the other way round from the Gauss tables: at order 2, point (1, 2) is
        // entry 1 * 1 + 2 * 3 = 7.
        EXPECT_EQ(grid.x_stride, 1);
        EXPECT_EQ(grid.y_stride, order + 1);
        for (int i = 0; i <= order; i++)
            for (int j = 0; j <= order; j++) {
                EXPECT_EQ(p[i * grid.x_stride + j * grid.y_stride][0], grid.x[i]);
                EXPECT_EQ(p[i * grid.x_stride + j * grid.y_stride][1], grid.y[j]);
            }
        EXPECT_FALSE(find_point_grid(cheb.get_points(order, VOSMEK_MODE_TRIANGLE),
                                     cheb.get_num_points(order, VOSMEK_MODE_TRIANGLE), grid));
    }
    // Starts at 2 because orders 0 and 1 have a single point, which has no grid order to break.
    for (int order = 2; order <= 20; order++) {
        PointGrid grid;
        EXPECT_FALSE(find_point_grid(g_quad_2d_std.get_points(order, VOSMEK_MODE_TRIANGLE),
                                     g_quad_2d_std.get_num_points(order, VOSMEK_MODE_TRIANGLE),
                                     grid))
            << order;
    }
    for (int edge = 0; edge < 4; edge++) {
        const int table = g_quad_2d_std.get_edge_points(edge, 9, VOSMEK_MODE_QUAD);
        PointGrid grid;
        ASSERT_TRUE(find_point_grid(g_quad_2d_std.get_points(table, VOSMEK_MODE_QUAD),
                                    g_quad_2d_std.get_num_points(table, VOSMEK_MODE_QUAD), grid));
        EXPECT_EQ(grid.nx * grid.ny, 5) << edge;
        // Even edges are horizontal and keep one y, odd edges are vertical and keep one x; order 9
        // puts 5 points on either.
        EXPECT_EQ(edge % 2 == 0 ? grid.ny : grid.nx, 1) << edge;
    }
    // A grid of four points; the same points out of grid order, or with -0 for 0 at one of them;
    // no points.
    const double3 along_x[4] = {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    const double3 crossed[4] = {{-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {1, -1, 1}};
    // Under == these would form a grid with y fastest, since 0.0 == -0.0 holds. Refusing them
    // requires telling the two zeros apart.
    const double3 signed_zero[4] = {{0.0, -1, 1}, {-0.0, 1, 1}, {1, -1, 1}, {1, 1, 1}};
    PointGrid grid;
    // The accepted call has to come first: it fills the grid whose stride is checked after the
    // three refusals.
    EXPECT_TRUE(find_point_grid(along_x, 4, grid));
    EXPECT_FALSE(find_point_grid(crossed, 4, grid));
    EXPECT_FALSE(find_point_grid(signed_zero, 4, grid));
    EXPECT_FALSE(find_point_grid(along_x, 0, grid));
    EXPECT_EQ(grid.x_stride, 1) << "left as it was";
}

TEST(LimitOrder, ClampsAndMapsOntoServedTables)
{
    struct Case {
        int mode, in, out;
    };
    // Triangle orders are only clamped to 19. Quadrilateral orders are also raised to the odd one
    // of their pair, 2 to 3 and 22 to 23, except 24, whose partner 25 has no table.
    const Case cases[] = {{0, 0, 0},   {0, 7, 7},   {0, 19, 19}, {0, 20, 19}, {0, 40, 19},
                          {1, 0, 1},   {1, 1, 1},   {1, 2, 3},   {1, 22, 23}, {1, 23, 23},
                          {1, 24, 24}, {1, 25, 24}, {1, 40, 24}};
    for (const Case& c : cases) {
        // limit_order changes its argument in place, so it works on a copy and c.in stays
        // available for the message.
        int order = c.in;
        limit_order(order, c.mode);
        EXPECT_EQ(order, c.out) << "mode " << c.mode << ", order " << c.in;
    }
    // Every limited quadrilateral order has the same rule as the order it came from.
    for (int o = 0; o <= 24; o++) {
        int limited = o;
        limit_order(limited, 1);
        // The first coordinate is enough to identify the rule, because Gauss rules with different
        // point counts have different outermost points.
        EXPECT_EQ(g_quad_2d_std.get_points(limited, 1)[0][0], g_quad_2d_std.get_points(o, 1)[0][0]);
    }
}

TEST(LinearizerPointSet, TablesOfVerticesAndMidpoints)
{
    const auto& lp = Views::linearizer_point_set;
    EXPECT_EQ(lp.get_num_points(0, 0), 3);
    EXPECT_EQ(lp.get_num_points(1, 0), 12);
    EXPECT_EQ(lp.get_num_points(0, 1), 4);
    EXPECT_EQ(lp.get_num_points(1, 1), 21);
    EXPECT_EQ(lp.get_max_order(0), 1);
    EXPECT_EQ(lp.get_num_tables(1), 2);
    // Order 1 starts with the edge midpoints in edge order (the quadrilateral's centre next).
    for (int mode = 0; mode < 2; mode++) {
        int nv = mode == 0 ? 3 : 4;
        const double3* verts = lp.get_points(0, mode);
        const double3* pts = lp.get_points(1, mode);
        for (int e = 0; e < nv; e++) {
            const double3& a = verts[e];
            const double3& b = verts[(e + 1) % nv];
            // Exact comparison is fine here: the vertices have coordinates of -1 and 1, whose
            // averages carry no rounding.
            EXPECT_EQ(pts[e][0], (a[0] + b[0]) / 2);
            EXPECT_EQ(pts[e][1], (a[1] + b[1]) / 2);
        }
    }
    // Entry 4 follows the four edge midpoints, entries 0 to 3.
    EXPECT_EQ(lp.get_points(1, 1)[4][0], 0.0);
    EXPECT_EQ(lp.get_points(1, 1)[4][1], 0.0);
    EXPECT_THROW(lp.get_points(2, 0), Vosmek::Exceptions::Exception);
}
