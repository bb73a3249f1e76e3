/*
 * Tests the H1 shapeset for triangles (mode 0) and quadrilaterals (mode 1) from three sides: fixed
 * index tables, mathematics written out here independently, and agreement between different ways
 * of asking for the same value. The index tests pin how vertex, edge and bubble functions are
 * numbered, and the later tests take their function numbers through those same lookups.
 * Derivatives are checked against differences of values, boundary traces against the local Lobatto
 * functions, and bubbles by quadrature. The last test covers cloning, including the cache of
 * constrained edge combinations that a shapeset fills on request.
 */
#include "common/exceptions.h"
#include "quadrature/quad.h"
#include "shapeset/shapeset_h1.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

// These are the values passed as the mode argument, and loops written as mode 0 to 1 depend on
// them staying 0 and 1.
constexpr int tri = 0, quad = 1;

// Legendre P_n and the normalised Lobatto functions, written out here independently of the
// shapeset: l_0 = (1 - t)/2, l_1 = (1 + t)/2, l_k = (P_k - P_(k-2)) / sqrt(2(2k - 1)).
double legendre(int n, double t)
{
    // Holds P_0 and P_1, then climbs by (k + 1) P_(k+1) = (2k + 1) t P_k - k P_(k-1). For n = 2
    // and t = 0 the single step gives (0 - 1) / 2 = -0.5.
    double p0 = 1, p1 = t;
    if (n == 0)
        return p0;
    for (int k = 1; k < n; k++) {
        double p2 = ((2 * k + 1) * t * p1 - k * p0) / (k + 1);
        p0 = p1;
        p1 = p2;
    }
    return p1;
}

double lobatto(int k, double t)
{
    // Orders 0 and 1 must leave here, because order 1 would ask legendre for degree -1, which
    // skips its loop and silently returns t.
    if (k == 0)
        return (1 - t) / 2;
    if (k == 1)
        return (1 + t) / 2;
    // P_k and P_(k-2) agree at t = -1 and t = 1, so these functions vanish at both ends. For k = 2
    // and t = 0 this is (-0.5 - 1) / sqrt 6, about -0.612.
    return (legendre(k, t) - legendre(k - 2, t)) / std::sqrt(2.0 * (2 * k - 1));
}

// The result serves as the number of edges too, since edge e starts at vertex e.
int num_vertices(int mode)
{
    return mode == tri ? 3 : 4;
}

// The point of edge e of the mode at edge parameter s (-1 at the edge's first vertex).
void edge_point(const Shapeset& ss, int mode, int e, double s, double& x, double& y)
{
    const double* a = ss.get_ref_vertex(e, mode);
    // The remainder closes the outline: the last edge runs from the last vertex back to vertex 0.
    const double* b = ss.get_ref_vertex((e + 1) % num_vertices(mode), mode);
    // The weight (s + 1) / 2 runs from 0 to 1, so s = -1 gives a, s = 0 the midpoint and s = 1
    // gives b.
    x = a[0] + (s + 1) / 2 * (b[0] - a[0]);
    y = a[1] + (s + 1) / 2 * (b[1] - a[1]);
}

// Random points of the reference element, and a few outside it.
std::vector<std::pair<double, double>> sample_points(int mode, int count, unsigned seed)
{
    // The caller's seed fixes the sequence, so a failing point comes back on the next run with the
    // same standard library.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<std::pair<double, double>> pts;
    while (static_cast<int>(pts.size()) < count) {
        double x = u(gen), y = u(gen);
        // The reference triangle is the half of the square with x + y <= 0. Draws from the other
        // half are thrown away, and the loop goes on until count points are kept.
        if (mode == tri && x + y > 0)
            continue;
        pts.emplace_back(x, y);
    }
    // The result holds count + 2 points. (1, 1) is outside the triangle but is a corner of the
    // square; (-1.3, 0.4) is outside both. Polynomial identities hold there as well, so callers
    // need no special case.
    pts.emplace_back(1.0, 1.0);
    pts.emplace_back(-1.3, 0.4);
    return pts;
}

} // namespace

// GoogleTest builds a new fixture for each test, so constrained combinations cached by one test
// are not seen by the next.
class H1Shapeset : public ::testing::Test
{
protected:
    H1ShapesetJacobi ss;
};

TEST_F(H1Shapeset, IdentityAndLimits)
{
    // 3 vertex functions, 13 per edge (one for each of the five even orders 2 to 10, two for each
    // of the four odd ones) and 36 bubbles make 78, numbered from 0.
    EXPECT_EQ(ss.get_max_index(tri), 77);
    // By the same count, 4 vertex functions, 4 times 13 edge functions and 81 bubbles make 137.
    EXPECT_EQ(ss.get_max_index(quad), 136);
    EXPECT_EQ(ss.get_space_type(), VOSMEK_H1_SPACE);
    EXPECT_EQ(ss.get_id(), 1);
    EXPECT_EQ(ss.get_max_order(), 10);
    EXPECT_EQ(ss.get_min_order(), 1);
    EXPECT_EQ(ss.get_num_components(), 1);
    // Edge functions proper start at order 2; the edge lookup answers orders 0 and 1 with vertex
    // functions.
    EXPECT_EQ(ss.get_ebias(), 2);
}

TEST_F(H1Shapeset, TriangleIndexLayout)
{
    // First index of each order 2..10, and the order of every index.
    const int first[] = {3, 6, 13, 18, 27, 34, 45, 54, 67, 78};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(ss.get_order(i, tri), 1);
    // The entry for the next order ends the range, so the closing 78 is one past the last index.
    // Order 3 covers 6 to 12: two orientations on three edges, then bubble 12.
    for (int p = 2; p <= 10; p++)
        for (int i = first[p - 2]; i < first[p - 1]; i++)
            EXPECT_EQ(ss.get_order(i, tri), p) << "index " << i;
    EXPECT_EQ(ss.get_order(12, tri), 3);
    EXPECT_EQ(ss.get_order(77, tri), 10);
    for (int v = 0; v < 3; v++)
        EXPECT_EQ(ss.get_vertex_index(v, tri), v);

    // Column k stands for order k / 2 and orientation k % 2. The first four columns are the edge's
    // two vertex functions, swapped by the orientation. Later even orders repeat one number, while
    // odd orders use two neighbouring ones.
    const int rows[3][22] = {
        {0, 1, 1, 0, 3, 3, 6, 7, 13, 13, 18, 19, 27, 27, 34, 35, 45, 45, 54, 55, 67, 67},
        {1, 2, 2, 1, 4, 4, 8, 9, 14, 14, 20, 21, 28, 28, 36, 37, 46, 46, 56, 57, 68, 68},
        {2, 0, 0, 2, 5, 5, 10, 11, 15, 15, 22, 23, 29, 29, 38, 39, 47, 47, 58, 59, 69, 69}};
    for (int e = 0; e < 3; e++)
        for (int k = 0; k < 22; k++)
            EXPECT_EQ(ss.get_edge_index(e, k % 2, k / 2, tri), rows[e][k]) << e << " " << k;

    // Bubbles: one master sequence, every order a prefix of it.
    const int master[36] = {12, 16, 17, 24, 25, 26, 30, 31, 32, 33, 40, 41, 42, 43, 44, 48, 49, 50,
                            51, 52, 53, 60, 61, 62, 63, 64, 65, 66, 70, 71, 72, 73, 74, 75, 76, 77};
    for (int p = 0; p <= 2; p++) {
        // The lowest triangle bubble has order 3, so below that the count is 0 and the list is a
        // null pointer that must not be read.
        EXPECT_EQ(ss.get_num_bubbles(p, tri), 0);
        EXPECT_EQ(ss.get_bubble_indices(p, tri), nullptr);
    }
    for (int p = 3; p <= 10; p++) {
        int n = ss.get_num_bubbles(p, tri);
        // This has to stop the test on a mismatch, because n bounds the reads of both arrays
        // below. Order 4 gives 3 * 2 / 2 = 3 bubbles: 12, 16 and 17.
        ASSERT_EQ(n, (p - 1) * (p - 2) / 2);
        const int* list = ss.get_bubble_indices(p, tri);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(list[i], master[i]);
    }
    EXPECT_EQ(ss.get_num_bubbles(10, tri), 36);
}

TEST_F(H1Shapeset, QuadIndexLayout)
{
    EXPECT_EQ(ss.get_vertex_index(0, quad), 0);
    EXPECT_EQ(ss.get_vertex_index(1, quad), 15);
    EXPECT_EQ(ss.get_vertex_index(2, quad), 16);
    EXPECT_EQ(ss.get_vertex_index(3, quad), 1);
    // The columns are laid out as in the triangle table: order k / 2, orientation k % 2.
    const int rows[4][22] = {
        {0,  15, 15, 0,  30, 30,  41,  42,  54,  54,  65,
         66, 78, 78, 89, 90, 102, 102, 113, 114, 126, 126},
        {15, 16, 16, 15, 17, 17, 18, 19, 20, 20, 21, 22, 23, 23, 24, 25, 26, 26, 27, 28, 29, 29},
        {16, 1,  1,  16, 31, 31,  43,  44,  55,  55,  67,
         68, 79, 79, 91, 92, 103, 103, 115, 116, 127, 127},
        {1, 0, 0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11, 12, 13, 14, 14}};
    for (int e = 0; e < 4; e++)
        for (int k = 0; k < 22; k++)
            EXPECT_EQ(ss.get_edge_index(e, k % 2, k / 2, quad), rows[e][k]) << e << " " << k;

    // A quadrilateral order packs two numbers as h + 32 * v. Index 2 has 65, which is h = 1 and v
    // = 2; index 30 has 34, which is h = 2 and v = 1; the top index has 330, which is 10 in both.
    struct OrderCase {
        int index, order;
    };
    for (auto c : {OrderCase{0, 33}, {2, 65}, {3, 97}, {30, 34}, {41, 35}, {136, 330}})
        EXPECT_EQ(ss.get_order(c.index, quad), c.order) << c.index;

    struct BubbleCase {
        int order;
        std::vector<int> list;
    };
    // An order (h, v) has (h - 1)(v - 1) bubbles. 67 is (3, 2) and gives two, 98 is (2, 3) and
    // gives two others, and 42 is (10, 1), where the linear direction leaves none.
    const BubbleCase cases[] = {{33, {}},
                                {66, {32}},
                                {67, {32, 45}},
                                {98, {32, 33}},
                                {42, {}},
                                {99, {32, 33, 45, 46}},
                                {2 * 32 + 3, {32, 45}}};
    for (const auto& c : cases) {
        // The size must match before the list is read; for an empty case the loop below never
        // touches the pointer.
        ASSERT_EQ(ss.get_num_bubbles(c.order, quad), static_cast<int>(c.list.size())) << c.order;
        const int* list = ss.get_bubble_indices(c.order, quad);
        for (size_t i = 0; i < c.list.size(); i++)
            EXPECT_EQ(list[i], c.list[i]) << c.order;
    }
    // (10, 10): 81 bubbles, the nine groups i = 2..10 of nine each, ending with 136.
    ASSERT_EQ(ss.get_num_bubbles(330, quad), 81);
    const int* list = ss.get_bubble_indices(330, quad);
    // Group starts are alternately 13 and 11 apart, because edge functions sit between the groups
    // of nine: four numbers for an odd order, two for an even one. Bubbles 32 to 40 are followed
    // by edge functions 41 to 44, then bubble 45.
    const int group_start[] = {32, 45, 56, 69, 80, 93, 104, 117, 128};
    for (int g = 0; g < 9; g++)
        for (int j = 0; j < 9; j++)
            EXPECT_EQ(list[9 * g + j], group_start[g] + j);
    EXPECT_EQ(ss.get_num_bubbles(11 + 32 * 5, quad), 0); // h above 10
}

TEST_F(H1Shapeset, EdgeIndexOrientationPairs)
{
    for (int mode = 0; mode < 2; mode++)
        for (int e = 0; e < num_vertices(mode); e++)
            for (int k = 2; k <= 10; k++) {
                int i0 = ss.get_edge_index(e, 0, k, mode), i1 = ss.get_edge_index(e, 1, k, mode);
                // An even l_k is unchanged by reversing the edge, so both orientations share one
                // number. An odd one changes sign, and its reversed form takes the next number.
                EXPECT_EQ(i1 - i0, k % 2) << mode << " " << e << " " << k;
            }
    EXPECT_EQ(ss.get_edge_index(0, 0, 0, tri), 0);
    EXPECT_EQ(ss.get_edge_index(0, 1, 0, tri), 1);
    EXPECT_EQ(ss.get_edge_index(0, 0, 1, tri), 1);
    EXPECT_EQ(ss.get_edge_index(2, 0, 3, tri), 10);
    EXPECT_EQ(ss.get_edge_index(2, 1, 10, tri), 69);
    EXPECT_EQ(ss.get_edge_index(2, 0, 3, quad), 43);
    EXPECT_EQ(ss.get_edge_index(3, 1, 9, quad), 13);
}

// Central differences with Richardson extrapolation: D(h) = f' + c h^2 + O(h^4), so
// (4 D(h/2) - D(h)) / 3 = f' + O(h^4). With h = 1e-3 the truncation (h^4 times fifth derivatives
// of these degree-10 polynomials, at most ~1e4) stays near 1e-8, and the rounding error of the
// differences (eps * |f| / h) near 1e-12; 1e-7 relative to the size of the derivative separates
// that from any real fault, which is of the order of the function itself.
class H1Derivatives : public ::testing::TestWithParam<int>
{
};

TEST_P(H1Derivatives, AgreeWithDifferencesOfTheLowerKinds)
{
    H1ShapesetJacobi ss;
    const int mode = GetParam();
    const double h = 1e-3;
    // kind -> (kind differenced, direction: 0 x, 1 y)
    const int from[6] = {-1, 0, 0, 1, 2, 1};
    // Kinds 1 and 2 are the x and y derivatives of the value, 3 and 4 the second derivatives in x
    // and y, and 5 the mixed one, taken here as the y difference of kind 1. Entry 0 is a filler,
    // since values have no lower kind; the kind loop starts at 1.
    const int dir[6] = {-1, 0, 1, 0, 1, 1};
    for (int index = 0; index <= ss.get_max_index(mode); index++) {
        // The seed moves with the index, so functions are sampled at different points while each
        // failure stays repeatable.
        for (auto [x, y] : sample_points(mode, 12, 7u + index)) {
            for (int kind = 1; kind < 6; kind++) {
                auto f = [&](double d) {
                    double px = dir[kind] == 0 ? x + d : x, py = dir[kind] == 1 ? y + d : y;
                    return ss.get_value(from[kind], index, px, py, 0, mode);
                };
                auto central = [&](double step) { return (f(step) - f(-step)) / (2 * step); };
                // The weights cancel the h^2 term. For f(d) = d^3 the central differences are h^2
                // and h^2 / 4, and the combination gives 0, the true slope at 0.
                double estimate = (4 * central(h / 2) - central(h)) / 3;
                double exact = ss.get_value(kind, index, x, y, 0, mode);
                // The tolerance is absolute for derivatives up to 1 in size and grows with the
                // derivative beyond that.
                EXPECT_NEAR(exact, estimate, 1e-7 * std::max(1.0, std::fabs(exact)))
                    << "mode " << mode << ", index " << index << ", kind " << kind << " at (" << x
                    << ", " << y << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, H1Derivatives, ::testing::Values(tri, quad));

class H1Traces : public ::testing::TestWithParam<int>
{
};

// Vertex functions are 1 at their vertex and 0 at the others, and sum to 1; an edge function of
// order k is l_k of its edge parameter (reversed for orientation 1) on its own edge and 0 on the
// others; bubbles vanish on the whole boundary.
TEST_P(H1Traces, VertexEdgeAndBubbleFunctionsOnTheBoundary)
{
    H1ShapesetJacobi ss;
    const int mode = GetParam();
    const int nv = num_vertices(mode);
    const double tol = 1e-14;
    for (int v = 0; v < nv; v++) {
        int fn = ss.get_vertex_index(v, mode);
        for (int w = 0; w < nv; w++) {
            const double* p = ss.get_ref_vertex(w, mode);
            EXPECT_NEAR(ss.get_fn_value(fn, p[0], p[1], 0, mode), v == w ? 1.0 : 0.0, tol);
        }
    }
    // The sum is 1 as a polynomial identity, so it must hold at the sample points outside the
    // element too.
    for (auto [x, y] : sample_points(mode, 20, 3u)) {
        double sum = 0;
        for (int v = 0; v < nv; v++)
            sum += ss.get_fn_value(ss.get_vertex_index(v, mode), x, y, 0, mode);
        EXPECT_NEAR(sum, 1.0, tol);
    }

    // Marks the numbers reached as edge or vertex functions. Whatever stays unmarked is treated as
    // a bubble, so both marking loops must finish before the bubble loop.
    std::vector<bool> seen(ss.get_max_index(mode) + 1, false);
    // Both ends are included, so edge functions and bubbles are checked at the vertices as well as
    // between them.
    const double params[] = {-1.0, -0.83, -0.4, 0.0, 0.3, 0.71, 1.0};
    for (int e = 0; e < nv; e++) {
        for (int k = 2; k <= 10; k++) {
            for (int r = 0; r < 2; r++) {
                // For even k both orientations return the same function, which is then compared
                // with l_k(s) and l_k(-s); these are equal.
                int fn = ss.get_edge_index(e, r, k, mode);
                seen[fn] = true;
                for (int f = 0; f < nv; f++) {
                    for (double s : params) {
                        double x, y;
                        edge_point(ss, mode, f, s, x, y);
                        double expected = f != e ? 0.0 : lobatto(k, r == 0 ? s : -s);
                        EXPECT_NEAR(ss.get_fn_value(fn, x, y, 0, mode), expected, tol)
                            << "edge " << e << ", order " << k << ", orientation " << r
                            << " on edge " << f << " at " << s;
                    }
                }
            }
        }
    }
    for (int v = 0; v < nv; v++)
        seen[ss.get_vertex_index(v, mode)] = true;
    int bubbles = 0;
    for (int fn = 0; fn <= ss.get_max_index(mode); fn++) {
        if (seen[fn])
            continue;
        bubbles++;
        for (int f = 0; f < nv; f++)
            for (double s : params) {
                double x, y;
                edge_point(ss, mode, f, s, x, y);
                EXPECT_NEAR(ss.get_fn_value(fn, x, y, 0, mode), 0.0, tol) << "bubble " << fn;
            }
    }
    // The counts are (10 - 1)(10 - 2) / 2 = 36 and 9 * 9 = 81. A number that no lookup reaches, or
    // one shared by two functions, would shift them.
    EXPECT_EQ(bubbles, mode == tri ? 36 : 81);
}

TEST_P(H1Traces, OddOrientationsAreExactNegativesInEveryKind)
{
    H1ShapesetJacobi ss;
    const int mode = GetParam();
    // Only odd orders are walked. At even orders both lookups give the same function, which is not
    // its own negative. Equality can be exact because changing a sign involves no rounding.
    for (int e = 0; e < num_vertices(mode); e++)
        for (int k = 3; k <= 9; k += 2) {
            int i0 = ss.get_edge_index(e, 0, k, mode), i1 = ss.get_edge_index(e, 1, k, mode);
            for (auto [x, y] : sample_points(mode, 5, 11u))
                for (int kind = 0; kind < 6; kind++)
                    EXPECT_EQ(ss.get_value(kind, i0, x, y, 0, mode),
                              -ss.get_value(kind, i1, x, y, 0, mode));
        }
}

INSTANTIATE_TEST_SUITE_P(BothModes, H1Traces, ::testing::Values(tri, quad));

// The boundary tests trust the local lobatto, so it is held to fixed numbers of its own here.
TEST(Lobatto, ReferenceValues)
{
    EXPECT_NEAR(lobatto(10, 0.3), 0.0795778707, 1e-10);
    // l_9 is odd, so a lost sign of the argument would show here; the even l_10 above could not
    // reveal it.
    EXPECT_NEAR(lobatto(9, -0.3), -0.0493527246, 1e-10);
    EXPECT_NEAR(lobatto(2, 0.0), -std::sqrt(6.0) / 4, 1e-15);
}

TEST_F(H1Shapeset, TriangleValuesAtTheCentroid)
{
    // At the point (-1/3, -1/3) the three vertex functions are equal, each 1/3.
    const double c = -1.0 / 3;
    const double s6 = std::sqrt(6.0), s10 = std::sqrt(10.0);
    struct Case {
        int index, kind;
        double value;
    };
    // Function 3 is -sqrt 6 l0 l1 with l0 = -(x + y) / 2 and l1 = (x + 1) / 2. At the centroid
    // that is -sqrt 6 / 9; its second x derivative is sqrt 6 / 2, its second y derivative is 0 and
    // its mixed one is sqrt 6 / 4.
    const Case cases[] = {
        {0, 0, 1.0 / 3},   {1, 0, 1.0 / 3},   {2, 0, 1.0 / 3},    {3, 0, -s6 / 9},
        {4, 0, -s6 / 9},   {5, 0, -s6 / 9},   {6, 0, 0.0},        {7, 0, 0.0},
        {8, 0, s10 / 27},  {9, 0, -s10 / 27}, {10, 0, -s10 / 27}, {11, 0, s10 / 27},
        {12, 0, -s10 / 9}, {12, 1, 0.0},      {12, 2, 0.0},       {12, 3, s10 / 2},
        {12, 4, s10 / 2},  {12, 5, s10 / 4},  {3, 1, 0.0},        {3, 2, s6 / 6},
        {3, 3, s6 / 2},    {3, 4, 0.0},       {3, 5, s6 / 4},
    };
    for (const Case& t : cases)
        EXPECT_NEAR(ss.get_value(t.kind, t.index, c, c, 0, tri), t.value, 1e-14)
            << "index " << t.index << ", kind " << t.kind;
    // Traces given in closed form.
    EXPECT_NEAR(ss.get_fn_value(3, 0.0, -1.0, 0, tri), -s6 / 4, 1e-14);
    // Edge 0 runs along y = -1 with s = x, so this is l_3(0.5) = (-0.4375 - 0.5) / sqrt 10.
    EXPECT_NEAR(ss.get_fn_value(6, 0.5, -1.0, 0, tri), -0.2964635, 1e-7);
    // Edge 1 runs from (1, -1) to (-1, 1), so s = -x = 0.3 and the value is l_10(0.3).
    EXPECT_NEAR(ss.get_fn_value(68, -0.3, 0.3, 0, tri), 0.0795778707, 1e-10);
    // Edge 2 runs downwards along x = -1, so y = 0.3 is s = -0.3 and the value is l_9(-0.3).
    EXPECT_NEAR(ss.get_fn_value(58, -1.0, 0.3, 0, tri), -0.0493527246, 1e-10);
    // Order 4 on edge 0 is -(sqrt 14 / 4) l0 l1 (5 s^2 - t^2).
    double x = 0.2, y = -0.5;
    // On the edge itself t = l0 + l1 is 1. Inside the triangle it is smaller, here 0.15 + 0.6 =
    // 0.75 with s = 0.45, so the formula also fixes how the trace continues inwards.
    double l0 = -(x + y) / 2, l1 = (x + 1) / 2, s = l1 - l0, t = l0 + l1;
    EXPECT_NEAR(ss.get_fn_value(13, x, y, 0, tri),
                -std::sqrt(14.0) / 4 * l0 * l1 * (5 * s * s - t * t), 1e-14);
}

TEST_F(H1Shapeset, QuadValues)
{
    // Bubble 32 is l_2(x) l_2(y), and l_2(0) = -sqrt 6 / 4, whose square is 6/16.
    EXPECT_NEAR(ss.get_fn_value(32, 0.0, 0.0, 0, quad), 3.0 / 8, 1e-14);
    EXPECT_NEAR(ss.get_dx_value(32, 0.5, 0.0, 0, quad), -3.0 / 8, 1e-14);
    // Edge 3 runs downwards, so y = 0.5 is s = -0.5 and the value is l_3(-0.5). Number 4 is the
    // reversed function, with the opposite sign.
    EXPECT_NEAR(ss.get_fn_value(3, -1.0, 0.5, 0, quad), 3 * std::sqrt(10.0) / 32, 1e-14);
    EXPECT_NEAR(ss.get_fn_value(4, -1.0, 0.5, 0, quad), -3 * std::sqrt(10.0) / 32, 1e-14);
    // On edge 0 numbers 30, 41, 42 are l2(x), l3(x), -l3(x).
    for (double x : {-0.7, 0.1, 0.9}) {
        EXPECT_NEAR(ss.get_fn_value(30, x, -1, 0, quad), lobatto(2, x), 1e-14);
        EXPECT_NEAR(ss.get_fn_value(41, x, -1, 0, quad), lobatto(3, x), 1e-14);
        EXPECT_NEAR(ss.get_fn_value(42, x, -1, 0, quad), -lobatto(3, x), 1e-14);
    }
    // Numbers 0 to 29 are linear in x, so their second x derivative must be exactly zero. Function
    // 0 is (1 - x)(1 - y) / 4 with mixed derivative 1/4, and function 15 is (1 + x)(1 - y) / 4
    // with -1/4, at any point.
    for (auto [x, y] : sample_points(quad, 5, 5u)) {
        for (int n = 0; n <= 29; n++)
            EXPECT_EQ(ss.get_value(3, n, x, y, 0, quad), 0.0);
        EXPECT_DOUBLE_EQ(ss.get_value(5, 0, x, y, 0, quad), 0.25);
        EXPECT_DOUBLE_EQ(ss.get_value(5, 15, x, y, 0, quad), -0.25);
    }
}

// On a grid each quadrilateral function comes out as its products of one-variable factors, to the
// bit what the functions give point by point; triangle and constrained functions, evaluated at
// each point, as well.
TEST_F(H1Shapeset, GridValuesAreThePointValuesToTheBit)
{
    PointGrid along_y;
    ASSERT_TRUE(find_point_grid(g_quad_2d_std.get_points(20, quad),
                                g_quad_2d_std.get_num_points(20, quad), along_y));
    // A son's points, along x first, of a grid with a signed zero.
    PointGrid along_x;
    along_x.nx = along_y.ny;
    along_x.ny = along_y.nx + 1;
    // With these strides the value of point (i, j) lies at i + j * nx, so neighbours along x are
    // adjacent in the result.
    along_x.x_stride = 1;
    along_x.y_stride = along_x.nx;
    // Halving and shifting maps [-1, 1] onto [-1, 0], the left half of the element.
    for (double x : along_y.x)
        along_x.x.push_back(x * 0.5 - 0.5);
    along_x.y = along_y.y;
    along_x.y.push_back(-0.0);
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    auto expect_point_values = [&](const PointGrid& grid, int kind, int index, int mode) {
        std::vector<double> values(grid.nx * grid.ny);
        ss.get_grid_values(kind, index, 0, mode, grid, values.data());
        for (int i = 0; i < grid.nx; i++)
            for (int j = 0; j < grid.ny; j++) {
                const double at = ss.get_value(kind, index, grid.x[i], grid.y[j], 0, mode);
                const double got = values[i * grid.x_stride + j * grid.y_stride];
                if (!same(got, at)) {
                    ADD_FAILURE() << "mode " << mode << " kind " << kind << " index " << index
                                  << " at (" << grid.x[i] << ", " << grid.y[j] << "): " << got
                                  << " for " << at;
                    // Leaves only this lambda at the first differing point, so one bad function
                    // reports once and the remaining ones are still checked.
                    return;
                }
            }
    };
    for (const PointGrid* grid : {&along_y, &along_x})
        for (int kind = 0; kind < 6; kind++) {
            for (int index = 0; index <= ss.get_max_index(quad); index++)
                expect_point_values(*grid, kind, index, quad);
            // The three numbers are a vertex function, an edge function of order 5 and the last
            // bubble.
            for (int index : {0, 20, ss.get_max_index(tri)})
                expect_point_values(*grid, kind, index, tri);
            // This negative index names a combination for edge 1, order 5, orientation 0 and part
            // 2, not a table entry.
            expect_point_values(*grid, kind, Shapeset::get_constrained_edge_index(1, 5, 0, 2),
                                quad);
        }
}

// Every triangle bubble has unit H1 seminorm: |grad b|^2 has degree at most 18, which the
// standard rule of order 18 integrates exactly.
TEST_F(H1Shapeset, TriangleBubblesHaveUnitSeminorm)
{
    const int order = 18;
    const double3* pts = g_quad_2d_std.get_points(order, tri);
    int np = g_quad_2d_std.get_num_points(order, tri);
    // The list for order 10 contains the bubbles of the lower orders too, so this one list covers
    // them all.
    const int* bubbles = ss.get_bubble_indices(10, tri);
    for (int b = 0; b < ss.get_num_bubbles(10, tri); b++) {
        double sum = 0;
        for (int i = 0; i < np; i++) {
            double gx = ss.get_dx_value(bubbles[b], pts[i][0], pts[i][1], 0, tri);
            double gy = ss.get_dy_value(bubbles[b], pts[i][0], pts[i][1], 0, tri);
            // The third entry of a quadrature point is its weight; the first two are its
            // coordinates.
            sum += pts[i][2] * (gx * gx + gy * gy);
        }
        EXPECT_NEAR(sum, 1.0, 1e-12) << "bubble " << bubbles[b];
    }
    // And they are negative inside the triangle at the lowest order.
    EXPECT_LT(ss.get_fn_value(12, -0.5, -0.5, 0, tri), 0.0);
}

// The functions of an element of order p span the polynomials of degree p (triangles) or of
// degree p in each variable (quadrilaterals): their L2 Gram matrix is non-singular, which a
// Cholesky factorisation with clearly positive pivots shows.
TEST_F(H1Shapeset, FunctionsOfOrderTenAreLinearlyIndependent)
{
    for (int mode = 0; mode < 2; mode++) {
        std::vector<int> fns;
        for (int v = 0; v < num_vertices(mode); v++)
            fns.push_back(ss.get_vertex_index(v, mode));
        // Only orientation 0 is taken. The other orientation is the same function or its negative,
        // and adding it would make the Gram matrix singular.
        for (int e = 0; e < num_vertices(mode); e++)
            for (int k = 2; k <= 10; k++)
                fns.push_back(ss.get_edge_index(e, 0, k, mode));
        int order = mode == tri ? 10 : V2D_MAKE_QUAD_ORDER(10, 10);
        const int* b = ss.get_bubble_indices(order, mode);
        for (int i = 0; i < ss.get_num_bubbles(order, mode); i++)
            fns.push_back(b[i]);
        // Polynomials of total degree 10 in two variables have dimension 11 * 12 / 2 = 66, those
        // of degree 10 in each variable 11 * 11 = 121. With the right count, independence means
        // the functions span the space.
        ASSERT_EQ(fns.size(), mode == tri ? 66u : 121u);

        // Products of two functions reach degree 20, per variable on the quadrilateral, so the
        // rule needs this order.
        int qorder = 20;
        const double3* pts = g_quad_2d_std.get_points(qorder, mode);
        int np = g_quad_2d_std.get_num_points(qorder, mode);
        size_t n = fns.size();
        std::vector<double> g(n * n, 0.0);
        for (int q = 0; q < np; q++) {
            std::vector<double> v(n);
            for (size_t i = 0; i < n; i++)
                v[i] = ss.get_fn_value(fns[i], pts[q][0], pts[q][1], 0, mode);
            for (size_t i = 0; i < n; i++)
                for (size_t j = 0; j < n; j++)
                    g[i * n + j] += pts[q][2] * v[i] * v[j];
        }
        // Factorises in place, column by column. The lower triangle is overwritten with the
        // factor, and the upper one keeps Gram entries that are not read again.
        for (size_t i = 0; i < n; i++) {
            for (size_t k = 0; k < i; k++)
                g[i * n + i] -= g[i * n + k] * g[i * n + k];
            // Before its root is taken, the pivot is the squared L2 distance of function i from
            // the span of those before it; a dependent function would bring it down to rounding
            // size. The check must precede the square root and the division below.
            ASSERT_GT(g[i * n + i], 1e-12) << "mode " << mode << ", function " << i;
            g[i * n + i] = std::sqrt(g[i * n + i]);
            for (size_t j = i + 1; j < n; j++) {
                for (size_t k = 0; k < i; k++)
                    g[j * n + i] -= g[j * n + k] * g[i * n + k];
                g[j * n + i] /= g[i * n + i];
            }
        }
    }
}

TEST_F(H1Shapeset, CloneSharesTablesAndOutlivesTheOriginal)
{
    auto original = std::make_unique<H1ShapesetJacobi>();
    int count;
    // Fills the original's cache before cloning, so the size of 0 expected from the copy shows
    // that cached combinations do not travel with it.
    original->get_constrained_edge_combination(4, 1, 0, count, tri);
    auto copy = original->clone();
    EXPECT_EQ(copy->get_constrained_cache_size(), 0);
    EXPECT_EQ(copy->get_id(), 1);
    EXPECT_EQ(copy->get_edge_index(3, 1, 9, quad), 13);
    // Makes the copy fill a cache of its own while the original still exists.
    copy->get_constrained_edge_combination(4, 1, 0, count, quad);
    original.reset();
    EXPECT_EQ(copy->get_fn_value(0, -1, -1, 0, tri), 1.0);
    // The copy was not asked for this combination before, so it has to be worked out from the
    // tables after the original is gone.
    double c =
        copy->get_fn_value(Shapeset::get_constrained_edge_index(0, 3, 0, 0), 0.1, -1, 0, tri);
    EXPECT_TRUE(std::isfinite(c));
}
