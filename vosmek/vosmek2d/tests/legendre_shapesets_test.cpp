// Shape functions of the Hcurl, Hdiv and L2 shapesets against independent mathematics: derivative
// entries against central differences, traces on the element edges, curl, orthogonality and
// exact values at chosen points.

#include "common/exceptions.h"
#include "shapeset/hcurl_shapeset_grad_leg.h"
#include "shapeset/hdiv_shapeset_legendre.h"
#include "shapeset/l2_shapeset_legendre.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

constexpr int triangle = 0;
constexpr int quad = 1;

// ---------------------------------------------------------------------------------------------
// Reference mathematics, written independently of the code under test.

/// P_n(s) by its explicit sum (n choose k)^2 ((s - 1)/2)^(n-k) ((s + 1)/2)^k.
double legendre_ref(int n, double s)
{
    double sum = 0.0;
    double binom = 1.0;
    for (int k = 0; k <= n; ++k) {
        sum += binom * binom * std::pow((s - 1) / 2, n - k) * std::pow((s + 1) / 2, k);
        binom = binom * (n - k) / (k + 1);
    }
    return sum;
}

/// Gauss-Legendre points and weights on [-1, 1] (Newton on P_n, exact up to degree 2n - 1).
void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w)
{
    x.assign(n, 0.0);
    w.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        double z = std::cos(M_PI * (i + 0.75) / (n + 0.5));
        for (int it = 0; it < 100; ++it) {
            double p0 = 1.0, p1 = z;
            for (int k = 1; k < n; ++k) {
                const double p2 = ((2 * k + 1) * z * p1 - k * p0) / (k + 1);
                p0 = p1;
                p1 = p2;
            }
            const double dp = n * (z * p1 - p0) / (z * z - 1);
            const double dz = p1 / dp;
            z -= dz;
            if (std::abs(dz) < 1e-16)
                break;
        }
        double p0 = 1.0, p1 = z;
        for (int k = 1; k < n; ++k) {
            const double p2 = ((2 * k + 1) * z * p1 - k * p0) / (k + 1);
            p0 = p1;
            p1 = p2;
        }
        const double dp = n * (z * p1 - p0) / (z * z - 1);
        x[i] = z;
        w[i] = 2.0 / ((1 - z * z) * dp * dp);
    }
}

struct QuadPoint {
    double x, y, w;
};

/// A rule exact for polynomials of degree 2n - 1 in each variable on the reference quadrilateral,
/// and, collapsed (Duffy), for degree 2n - 2 on the reference triangle.
std::vector<QuadPoint> element_rule(int mode, int n)
{
    std::vector<double> g, w;
    gauss_legendre(n, g, w);
    std::vector<QuadPoint> pts;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (mode == quad) {
                pts.push_back({g[i], g[j], w[i] * w[j]});
            } else {
                // (u, v) in the square -> triangle (-1,-1), (1,-1), (-1,1).
                const double u = g[i], v = g[j];
                const double x = (1 + u) * (1 - v) / 2 - 1;
                const double y = v;
                pts.push_back({x, y, w[i] * w[j] * (1 - v) / 2});
            }
        }
    return pts;
}

// ---------------------------------------------------------------------------------------------
// The shapesets under test, each with an element mode, seen as
// (kind, component, index, x, y) -> value through the Shapeset interface.

enum class Space { hcurl, hdiv, l2 };

const Shapeset& hcurl_shapeset()
{
    static const HcurlShapesetGradLeg s;
    return s;
}
const Shapeset& hdiv_shapeset()
{
    static const HdivShapesetLegendre s;
    return s;
}
const Shapeset& l2_shapeset()
{
    static const L2ShapesetLegendre s;
    return s;
}

struct Family {
    std::string name;
    Space space;
    const Shapeset& (*shapeset)();
    int mode;
    int kinds; // derivative kinds supplied: 3 (value, dx, dy) or 6 (with second derivatives)

    int count() const { return shapeset().get_max_index(mode) + 1; }
    int components() const { return shapeset().get_num_components(); }
    double eval(int kind, int comp, int index, double x, double y) const
    {
        return shapeset().get_value(kind, index, x, y, comp, mode);
    }
};

const std::vector<Family>& families()
{
    static const std::vector<Family> all = {
        {"HcurlTriangle", Space::hcurl, hcurl_shapeset, triangle, 3},
        {"HcurlQuad", Space::hcurl, hcurl_shapeset, quad, 3},
        {"HdivQuad", Space::hdiv, hdiv_shapeset, quad, 3},
        {"L2Quad", Space::l2, l2_shapeset, quad, 6},
        {"L2Triangle", Space::l2, l2_shapeset, triangle, 3},
    };
    return all;
}

struct ShapeCase {
    int family;
    int index;
};

std::vector<ShapeCase> all_cases(bool (*keep)(const Family&, int index))
{
    std::vector<ShapeCase> cases;
    for (int f = 0; f < static_cast<int>(families().size()); ++f)
        for (int i = 0; i < families()[f].count(); ++i)
            if (keep(families()[f], i))
                cases.push_back({f, i});
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<ShapeCase>& info)
{
    return families()[info.param.family].name + "_" + std::to_string(info.param.index);
}

/// Interior points of the element, away from the vertices, and one point outside it.
std::vector<std::pair<double, double>> sample_points(int mode)
{
    if (mode == triangle)
        return {{-1.0 / 3, -1.0 / 3}, {-0.8, -0.7}, {0.5, -0.9}, {-0.9, 0.6}, {-0.2, 0.1}, {1, 1}};
    return {{0.0, 0.0}, {-0.7, 0.3}, {0.45, -0.85}, {0.9, 0.8}, {-0.95, -0.6}, {1.2, -1.1}};
}

// ---------------------------------------------------------------------------------------------
// Derivative entries against central differences, for every function of every family.

class ShapeFunctionDerivatives : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(ShapeFunctionDerivatives, AgreeWithCentralDifferences)
{
    const Family& f = families()[GetParam().family];
    const int idx = GetParam().index;
    // Step ~ cbrt(machine epsilon): the truncation error h^2/6 |f'''| and the round-off
    // eps |f| / h balance there. Degree-11 factors have third derivatives of a few thousand on
    // [-1, 1] and a few times 10^4 just outside it, hence the bound.
    const double h = 1e-5;
    auto bound = [](double exact) { return 1e-6 * (1.0 + std::abs(exact)); };
    for (auto [x, y] : sample_points(f.mode))
        for (int c = 0; c < f.components(); ++c)
            for (int base = 0; base < (f.kinds == 6 ? 3 : 1); ++base) {
                // base 0 differentiates values (giving dx, dy); base 1 and 2 differentiate dx and
                // dy (giving dxx, dxy and dyy) where second derivatives exist.
                const int dx_kind = base == 0 ? 1 : (base == 1 ? 3 : 5);
                const int dy_kind = base == 0 ? 2 : (base == 1 ? 5 : 4);
                const double fd_x =
                    (f.eval(base, c, idx, x + h, y) - f.eval(base, c, idx, x - h, y)) / (2 * h);
                const double fd_y =
                    (f.eval(base, c, idx, x, y + h) - f.eval(base, c, idx, x, y - h)) / (2 * h);
                const double ex = f.eval(dx_kind, c, idx, x, y);
                const double ey = f.eval(dy_kind, c, idx, x, y);
                EXPECT_NEAR(fd_x, ex, bound(ex))
                    << "d/dx of kind " << base << " comp " << c << " at (" << x << ", " << y << ")";
                EXPECT_NEAR(fd_y, ey, bound(ey))
                    << "d/dy of kind " << base << " comp " << c << " at (" << x << ", " << y << ")";
            }
}

INSTANTIATE_TEST_SUITE_P(AllFunctions, ShapeFunctionDerivatives,
                         ::testing::ValuesIn(all_cases([](const Family&, int) { return true; })),
                         case_name);

// ---------------------------------------------------------------------------------------------
// Traces on the edges: tangential (Hcurl) and normal (Hdiv) components.

struct EdgeGeometry {
    double x0, y0, x1, y1; // first and second vertex
};

EdgeGeometry edge_geometry(int mode, int e)
{
    static const double tri[3][2] = {{-1, -1}, {1, -1}, {-1, 1}};
    static const double sq[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int n = mode == triangle ? 3 : 4;
    const auto& v = mode == triangle ? tri : sq;
    return {v[e][0], v[e][1], v[(e + 1) % n][0], v[(e + 1) % n][1]};
}

/// The edge function a vector index names: edge, order and orientation (-1 edge for bubbles).
struct EdgeFunction {
    int edge = -1, order = 0, orientation = 0;
};

EdgeFunction decode_edge_function(const Family& f, int idx)
{
    if (f.space == Space::hcurl && f.mode == triangle && idx < 66)
        return {idx % 6 / 2, idx / 6, idx % 2};
    if (f.space == Space::hcurl && f.mode == quad && idx < 88)
        return {idx % 8 / 2, idx / 8, idx % 2};
    if (f.space == Space::hdiv && idx < 88) {
        static const int edge_of_slot[4] = {3, 1, 0, 2};
        return {edge_of_slot[idx % 8 / 2], idx / 8, idx % 2};
    }
    return {};
}

class HcurlTangentialTraces : public ::testing::TestWithParam<ShapeCase>
{
};

// Along edge e, from its first vertex (t = -1) to its second (t = 1), the tangential component
// per unit of t, u . (V1 - V0)/2, is 1 for an order-0 function and sqrt((2o+1)/2) P_o(t) for
// order o >= 1 (orientation 0); orientation 1 is the same in the reversed direction. It is 0 on
// every other edge and, for bubbles, on all edges.
TEST_P(HcurlTangentialTraces, MatchLegendreOnOwnEdgeAndVanishElsewhere)
{
    const Family& f = families()[GetParam().family];
    const int idx = GetParam().index;
    const EdgeFunction ef = decode_edge_function(f, idx);
    const int edges = f.mode == triangle ? 3 : 4;
    for (int e = 0; e < edges; ++e) {
        const EdgeGeometry g = edge_geometry(f.mode, e);
        for (double t = -1.0; t <= 1.0 + 1e-12; t += 0.125) {
            const double x = (g.x0 + g.x1) / 2 + t * (g.x1 - g.x0) / 2;
            const double y = (g.y0 + g.y1) / 2 + t * (g.y1 - g.y0) / 2;
            const double trace = f.eval(0, 0, idx, x, y) * (g.x1 - g.x0) / 2 +
                                 f.eval(0, 1, idx, x, y) * (g.y1 - g.y0) / 2;
            double expected = 0.0;
            if (e == ef.edge) {
                const int o = ef.order;
                const double s = ef.orientation == 0 ? t : -t;
                const double along =
                    o == 0 ? 1.0 : std::sqrt((2 * o + 1) / 2.0) * legendre_ref(o, s);
                expected = ef.orientation == 0 ? along : -along;
            }
            EXPECT_NEAR(trace, expected, 1e-12) << "edge " << e << ", t = " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllFunctions, HcurlTangentialTraces,
                         ::testing::ValuesIn(all_cases([](const Family& f, int) {
                             return f.space == Space::hcurl;
                         })),
                         case_name);

class HdivNormalTraces : public ::testing::TestWithParam<ShapeCase>
{
};

// On its own edge the outward normal component of an edge function of order k is -P_k(t) for
// orientation 0 and P_k(-t) for orientation 1; it vanishes on the other edges, and bubbles have
// no normal component on any edge.
TEST_P(HdivNormalTraces, MatchLegendreOnOwnEdgeAndVanishElsewhere)
{
    const Family& f = families()[GetParam().family];
    const int idx = GetParam().index;
    const EdgeFunction ef = decode_edge_function(f, idx);
    for (int e = 0; e < 4; ++e) {
        const EdgeGeometry g = edge_geometry(quad, e);
        const double nx = (g.y1 - g.y0) / 2, ny = -(g.x1 - g.x0) / 2; // outward, unit on the square
        for (double t = -1.0; t <= 1.0 + 1e-12; t += 0.125) {
            const double x = (g.x0 + g.x1) / 2 + t * (g.x1 - g.x0) / 2;
            const double y = (g.y0 + g.y1) / 2 + t * (g.y1 - g.y0) / 2;
            const double normal = f.eval(0, 0, idx, x, y) * nx + f.eval(0, 1, idx, x, y) * ny;
            double expected = 0.0;
            if (e == ef.edge)
                expected =
                    ef.orientation == 0 ? -legendre_ref(ef.order, t) : legendre_ref(ef.order, -t);
            EXPECT_NEAR(normal, expected, 1e-12) << "edge " << e << ", t = " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllFunctions, HdivNormalTraces,
                         ::testing::ValuesIn(all_cases([](const Family& f, int) {
                             return f.space == Space::hdiv;
                         })),
                         case_name);

// ---------------------------------------------------------------------------------------------
// Curl of the Hcurl edge functions and divergence of the Hdiv functions.

class HcurlEdgeCurl : public ::testing::TestWithParam<ShapeCase>
{
};

// Order-0 functions have constant curl, +-1/2 on the square and +-1 on the triangle (twice the
// Whitney function there); every higher-order edge function is a gradient, so curl-free.
TEST_P(HcurlEdgeCurl, IsConstantForOrderZeroAndZeroAbove)
{
    const Family& f = families()[GetParam().family];
    const int idx = GetParam().index;
    const EdgeFunction ef = decode_edge_function(f, idx);
    double expected = 0.0;
    if (ef.order == 0)
        expected = (f.mode == quad ? 0.5 : 1.0) * (ef.orientation == 0 ? 1 : -1);
    for (auto [x, y] : sample_points(f.mode)) {
        const double curl = f.eval(1, 1, idx, x, y) - f.eval(2, 0, idx, x, y);
        if (ef.order > 0)
            EXPECT_EQ(curl, 0.0) << "at (" << x << ", " << y << ")";
        else
            EXPECT_NEAR(curl, expected, 1e-15) << "at (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeFunctions, HcurlEdgeCurl,
                         ::testing::ValuesIn(all_cases([](const Family& f, int index) {
                             return f.space == Space::hcurl &&
                                    decode_edge_function(f, index).edge >= 0;
                         })),
                         case_name);

// ---------------------------------------------------------------------------------------------
// Exact values at chosen points.

struct ExactValue {
    int family;
    int index;
    double x, y;
    double c0, c1;
};

class ExactValues : public ::testing::TestWithParam<ExactValue>
{
};

TEST_P(ExactValues, Hold)
{
    const ExactValue& v = GetParam();
    const Family& f = families()[v.family];
    EXPECT_NEAR(f.eval(0, 0, v.index, v.x, v.y), v.c0, 1e-14);
    if (f.components() == 2) {
        EXPECT_NEAR(f.eval(0, 1, v.index, v.x, v.y), v.c1, 1e-14);
    }
}

const double s2 = std::sqrt(2.0), s6 = std::sqrt(6.0), s10 = std::sqrt(10.0);
const double c3 = -1.0 / 3; // the triangle's centroid is (c3, c3)
constexpr int hct = 0, hcq = 1, hdq = 2, l2q = 3, l2t = 4;

INSTANTIATE_TEST_SUITE_P(
    ChosenPoints, ExactValues,
    ::testing::Values(
        // Hcurl triangle at the centroid.
        ExactValue{hct, 0, c3, c3, 2.0 / 3, 1.0 / 3},
        ExactValue{hct, 1, c3, c3, -2.0 / 3, -1.0 / 3},
        ExactValue{hct, 2, c3, c3, -1.0 / 3, 1.0 / 3},
        ExactValue{hct, 4, c3, c3, -1.0 / 3, -2.0 / 3}, ExactValue{hct, 6, c3, c3, 0, s6 / 6},
        ExactValue{hct, 12, c3, c3, -s10 / 9, -s10 / 18}, ExactValue{hct, 66, c3, c3, 0, -1.0 / 9},
        ExactValue{hct, 67, c3, c3, s2 / 18, s2 / 18}, ExactValue{hct, 68, c3, c3, -1.0 / 9, 0},
        ExactValue{hct, 93, c3, c3, 1.0 / 27, 0}, ExactValue{hct, 95, c3, c3, 0, 0},
        ExactValue{hct, 98, c3, c3, 0, 0},
        // Hcurl triangle at other points: order-2 edge-0 function, and outside the element.
        ExactValue{hct, 12, 0.5, -0.5, 0.28125 * s10, 0.28125 * s10},
        ExactValue{hct, 12, 1, 1, 3 * s10, 1.5 * s10},
        // Hcurl quadrilateral rows.
        ExactValue{hcq, 0, -1, -1, 1, 0}, ExactValue{hcq, 0, -1, 1, 0, 0},
        ExactValue{hcq, 2, 1, 1, 0, 1}, ExactValue{hcq, 4, 0.3, 0.2, -0.6, 0},
        ExactValue{hcq, 6, 0.3, 0.2, 0, -0.35},
        ExactValue{hcq, 8, 0.3, -0.4, s6 / 4 * 0.3 * 1.4, s6 / 8 * (1 - 0.09)},
        ExactValue{hcq, 9, 0.3, -0.4, s6 / 4 * 0.3 * 1.4, s6 / 8 * (1 - 0.09)},
        ExactValue{hcq, 16, 0.3, -0.4, s10 / 8 * (3 * 0.09 - 1) * 1.4, s10 / 8 * 0.3 * 0.91},
        ExactValue{hcq, 17, 0.3, -0.4, -s10 / 8 * (3 * 0.09 - 1) * 1.4, -s10 / 8 * 0.3 * 0.91},
        ExactValue{hcq, 88, 0.7, 0, -s6 / 4, 0},
        ExactValue{hcq, 98, 0.5, 0.5, s6 / 4 * 0.5 * -0.75, 0},
        ExactValue{hcq, 198, 0, -0.6, 0, -s6 / 4},
        // Hdiv quadrilateral rows.
        ExactValue{hdq, 0, -1, 0.4, 1, 0}, ExactValue{hdq, 0, 1, 0.4, 0, 0},
        ExactValue{hdq, 1, -1, 0.4, -1, 0}, ExactValue{hdq, 4, 0.2, 0.6, 0, 0.2},
        ExactValue{hdq, 12, 0.2, 0.6, 0, 0.2 * 0.2}, ExactValue{hdq, 13, 0.2, 0.6, 0, 0.2 * 0.2},
        ExactValue{hdq, 88, 0.3, 0.5, 0, -s6 / 4 * 0.75},
        ExactValue{hdq, 198, 0.5, 0.3, s6 / 4 * 0.75, 0},
        // L2 quadrilateral: 1 at (1, 1), (-1)^(i+j) at (-1, -1).
        ExactValue{l2q, 0, 0.3, -0.2, 1, 0}, ExactValue{l2q, 120, 1, 1, 1, 0},
        ExactValue{l2q, 11 * 3 + 4, -1, -1, -1, 0},
        ExactValue{l2q, 11 * 2 + 1, 0.5, 0.5, -0.125 * 0.5, 0},
        // L2 triangle: the constant, order-2 edge functions -sqrt 6 l0 l1, -sqrt 6 l1 l2,
        // -sqrt 6 l2 l0 and the order-3 edge-0 function -sqrt 10 l0 l1 (l1 - l0), here at
        // (-0.5, -0.2) where (l0, l1, l2) = (0.35, 0.25, 0.4), and the order-3 interior function
        // at the centroid.
        ExactValue{l2t, 0, 0.3, -0.9, 1, 0}, ExactValue{l2t, 4, 0, -1, -s6 / 4, 0},
        ExactValue{l2t, 5, -0.5, -0.2, -s6 * 0.1, 0}, ExactValue{l2t, 6, -0.5, -0.2, -s6 * 0.14, 0},
        ExactValue{l2t, 7, -0.5, -0.2, s10 * 0.00875, 0}, ExactValue{l2t, 10, c3, c3, -s10 / 9, 0}),
    [](const ::testing::TestParamInfo<ExactValue>& info) {
        return families()[info.param.family].name + "_" + std::to_string(info.param.index) + "_" +
               std::to_string(info.index);
    });

// ---------------------------------------------------------------------------------------------
// L2 functions: quadrilateral ones are orthogonal with the Legendre norms; the interior functions
// of triangles have unit H1 seminorm.

/// Gram matrix of a family's functions `idx` over the element: values (kind 0) or gradients.
std::vector<std::vector<double>> gram_matrix(const Family& f, const std::vector<int>& idx,
                                             bool gradients)
{
    const auto rule = element_rule(f.mode, 12);
    const std::size_t n = idx.size();
    std::vector<std::vector<double>> gram(n, std::vector<double>(n, 0.0));
    std::vector<double> a(n), b(n);
    for (const QuadPoint& p : rule) {
        for (std::size_t i = 0; i < n; ++i) {
            a[i] = f.eval(gradients ? 1 : 0, 0, idx[i], p.x, p.y);
            b[i] = gradients ? f.eval(2, 0, idx[i], p.x, p.y)
                             : (f.components() == 2 ? f.eval(0, 1, idx[i], p.x, p.y) : 0.0);
        }
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                gram[i][j] += p.w * (a[i] * a[j] + b[i] * b[j]);
    }
    return gram;
}

TEST(L2Shapeset, QuadrilateralFunctionsAreOrthogonalWithLegendreNorms)
{
    const Family& f = families()[l2q];
    std::vector<int> idx(121);
    for (int i = 0; i < 121; ++i)
        idx[i] = i;
    const auto gram = gram_matrix(f, idx, /* gradients = */ false);
    for (int a = 0; a < 121; ++a)
        for (int b = 0; b < 121; ++b) {
            const int i = a / 11, j = a % 11;
            const double expected = a == b ? 4.0 / ((2 * i + 1) * (2 * j + 1)) : 0.0;
            EXPECT_NEAR(gram[a][b], expected, 1e-12) << "functions " << a << " and " << b;
        }
}

/// The triangle blocks: index 0 the constant, 1..3 vertices, order p from p(p+1)/2 + 1: edges
/// 0, 1, 2, then p - 2 interior functions.
struct L2TriangleFunction {
    enum Kind { constant, vertex, edge, interior } kind;
    int item, order;
};

L2TriangleFunction decode_l2_triangle(int idx)
{
    if (idx == 0)
        return {L2TriangleFunction::constant, 0, 0};
    if (idx <= 3)
        return {L2TriangleFunction::vertex, idx - 1, 1};
    int p = 2;
    while ((p + 1) * (p + 2) / 2 < idx)
        ++p;
    const int k = idx - p * (p + 1) / 2 - 1;
    return {k < 3 ? L2TriangleFunction::edge : L2TriangleFunction::interior, k < 3 ? k : k - 3, p};
}

TEST(L2Shapeset, TriangleInteriorFunctionsHaveUnitH1Seminorm)
{
    const Family& f = families()[l2t];
    std::vector<int> idx;
    for (int i = 0; i <= 66; ++i)
        if (decode_l2_triangle(i).kind == L2TriangleFunction::interior)
            idx.push_back(i);
    ASSERT_EQ(idx.size(), 36u); // sum of p - 2 over p = 3..10
    const auto gram = gram_matrix(f, idx, /* gradients = */ true);
    for (std::size_t a = 0; a < idx.size(); ++a)
        EXPECT_NEAR(gram[a][a], 1.0, 1e-12) << "function " << idx[a];
}

class L2TriangleTraces : public ::testing::TestWithParam<ShapeCase>
{
};

// Along edge e (s = -1 at vertex e, 1 at vertex e + 1): a vertex function is linear, 1 at its
// vertex and 0 at the others; an edge function of order p is the Lobatto function l_p(s) on its
// own edge and 0 on the others; interior functions vanish on every edge.
TEST_P(L2TriangleTraces, AreLobattoOnOwnEdgeAndVanishElsewhere)
{
    const Family& f = families()[GetParam().family];
    const int idx = GetParam().index;
    const L2TriangleFunction fn = decode_l2_triangle(idx);
    for (int e = 0; e < 3; ++e) {
        const EdgeGeometry g = edge_geometry(triangle, e);
        for (double s = -1.0; s <= 1.0 + 1e-12; s += 0.125) {
            const double x = (g.x0 + g.x1) / 2 + s * (g.x1 - g.x0) / 2;
            const double y = (g.y0 + g.y1) / 2 + s * (g.y1 - g.y0) / 2;
            double expected = 0.0;
            if (fn.kind == L2TriangleFunction::vertex && fn.item == e)
                expected = (1 - s) / 2;
            else if (fn.kind == L2TriangleFunction::vertex && fn.item == (e + 1) % 3)
                expected = (1 + s) / 2;
            else if (fn.kind == L2TriangleFunction::edge && fn.item == e)
                expected = (legendre_ref(fn.order, s) - legendre_ref(fn.order - 2, s)) /
                           std::sqrt(2.0 * (2 * fn.order - 1));
            EXPECT_NEAR(f.eval(0, 0, idx, x, y), expected, 1e-12) << "edge " << e << ", s = " << s;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllFunctions, L2TriangleTraces,
                         ::testing::ValuesIn(all_cases([](const Family& f, int index) {
                             return f.space == Space::l2 && f.mode == triangle && index > 0;
                         })),
                         case_name);

// ---------------------------------------------------------------------------------------------
// The functions of an element of the highest order are linearly independent: their Gram matrix is
// positive definite (a repeated or mis-indexed function makes it singular).

/// Orientation-0 edge functions of every order and every bubble; for L2 triangles the
/// functions of order 10 (without the constant, which the vertex functions span).
std::vector<int> highest_order_element(const Family& f)
{
    std::vector<int> idx;
    for (int i = 0; i < f.count(); ++i) {
        const EdgeFunction ef = decode_edge_function(f, i);
        const bool twin = ef.edge >= 0 && ef.orientation == 1;
        const bool l2_constant = f.space == Space::l2 && f.mode == triangle && i == 0;
        if (!twin && !l2_constant)
            idx.push_back(i);
    }
    return idx;
}

class HighestOrderElement : public ::testing::TestWithParam<int>
{
};

TEST_P(HighestOrderElement, FunctionsAreLinearlyIndependent)
{
    const Family& f = families()[GetParam()];
    const std::vector<int> idx = highest_order_element(f);
    auto gram = gram_matrix(f, idx, /* gradients = */ false);
    const std::size_t n = idx.size();
    // Cholesky on the Gram matrix scaled to a unit diagonal; a pivot near 0 means dependence.
    std::vector<double> d(n);
    for (std::size_t a = 0; a < n; ++a)
        d[a] = std::sqrt(gram[a][a]);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
            gram[a][b] /= d[a] * d[b];
    for (std::size_t k = 0; k < n; ++k) {
        double pivot = gram[k][k];
        for (std::size_t m = 0; m < k; ++m)
            pivot -= gram[k][m] * gram[k][m];
        ASSERT_GT(pivot, 1e-10) << "function " << idx[k] << " depends on the ones before it";
        const double root = std::sqrt(pivot);
        gram[k][k] = root;
        for (std::size_t r = k + 1; r < n; ++r) {
            double v = gram[r][k];
            for (std::size_t m = 0; m < k; ++m)
                v -= gram[r][m] * gram[k][m];
            gram[r][k] = v / root;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllFamilies, HighestOrderElement, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return families()[info.param].name;
                         });

// The Hdiv shapeset has no triangle functions: its lookups answer -1 (which is also the code of a
// constrained edge function), and evaluating any of them is a clear error, constrained or not.
TEST(HdivShapeset, TrianglesHaveNoFunctions)
{
    const HdivShapesetLegendre s;
    const int edge_fn = s.get_edge_index(0, 0, 1, triangle);
    EXPECT_EQ(edge_fn, -1);
    EXPECT_EQ(s.get_num_bubbles(2, triangle), 0);
    EXPECT_THROW(s.get_fn_value(edge_fn, 0.0, -1.0, 0, triangle), Vosmek::Exceptions::Exception);
    const int constrained = HdivShapesetLegendre::get_constrained_edge_index(1, 2, 0, 1);
    EXPECT_THROW(s.get_fn_value(constrained, 0.0, -1.0, 0, triangle),
                 Vosmek::Exceptions::Exception);
    EXPECT_NO_THROW(s.get_fn_value(constrained, 0.0, -1.0, 0, quad));
}

} // namespace
