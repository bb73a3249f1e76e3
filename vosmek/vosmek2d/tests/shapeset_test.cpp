#include "common/exceptions.h"
#include "shapeset/shapeset_h1.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;
using ::testing::HasSubstr;

namespace
{

// A shapeset with edge functions from order 0 (ebias 0), quadrilaterals only, values only: the
// constant 1 (order 0, both orientations) and x, -x (order 1, orientations 0 and 1) on edge 0.
double one(double, double)
{
    return 1.0;
}
double plus_x(double x, double)
{
    return x;
}
double minus_x(double x, double)
{
    return -x;
}
const shape_fn_t values[3] = {one, plus_x, minus_x};
const shape_fn_t* const value_components[1] = {values};
const int edge0[4] = {0, 0, 1, 2};
const int no_edge[4] = {-1, -1, -1, -1};
const int* const edge_rows[4] = {edge0, no_edge, no_edge, no_edge};
const int orders[3] = {0, 1, 1};

class ConstantsAndLines : public Shapeset
{
public:
    ConstantsAndLines()
    {
        function_tables[0][1] = value_components;
        edge_index_table[1] = edge_rows;
        order_table[1] = orders;
        max_order = 1;
        min_order = 0;
        ebias = 0;
    }
    std::unique_ptr<Shapeset> clone() const override
    {
        return std::unique_ptr<Shapeset>(new ConstantsAndLines(*this));
    }
    int get_max_index(int) const override { return 2; }
    SpaceType get_space_type() const override { return VOSMEK_HCURL_SPACE; }
    int get_id() const override { return 99; }

private:
    ConstantsAndLines(const ConstantsAndLines&) = default;
};

// The sub-interval [lo, hi] of the reference edge that part q names.
void part_interval(int q, double& lo, double& hi)
{
    int pieces = 2;
    while (q >= pieces) {
        q -= pieces;
        pieces *= 2;
    }
    hi = 1.0 - q * 2.0 / pieces;
    lo = hi - 2.0 / pieces;
}

} // namespace

TEST(ConstrainedEdgeIndex, EncodesAndDecodes)
{
    int index = Shapeset::get_constrained_edge_index(2, 5, 1, 3);
    EXPECT_EQ(index, -430);
    H1ShapesetJacobi ss;
    EXPECT_EQ(ss.get_order(index, 0), 5);
    EXPECT_EQ(ss.get_order(index, 1), 5);
}

TEST(ConstrainedEdgeIndex, PartsAreDyadicSubintervalsFromThePlusEnd)
{
    struct Case {
        int part;
        double lo, hi;
    };
    for (auto c : {Case{0, 0, 1}, {1, -1, 0}, {2, 0.5, 1}, {5, -1, -0.5}, {6, 0.75, 1}}) {
        double lo, hi;
        part_interval(c.part, lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

// With vertex functions beside the edge functions, the constrained combination reproduces the
// edge function of order p restricted to its part, minus the straight line through its end
// values, as a polynomial: sum_j a_j B_j(m) = T(t(m)) - (1 - w) T(lo) - w T(hi) for every m in
// [-1, 1], with w = (m + 1)/2 and t = lo + w (hi - lo), T and B_j the edge-0 functions of the
// opposite orientation. Both sides have degree p and agree at the p - 1 collocation points and
// at both ends, so they must agree everywhere; sample points in between check it.
TEST(ConstrainedEdgeCombination, H1ReproducesTheRestrictedEdgeFunction)
{
    H1ShapesetJacobi ss;
    for (int mode = 0; mode < 2; mode++)
        for (int p = 2; p <= 10; p++)
            for (int part = 0; part < 14; part++)
                for (int o = 0; o < 2; o++) {
                    int count;
                    const double* a = ss.get_constrained_edge_combination(p, part, o, count, mode);
                    ASSERT_EQ(count, p - 1);
                    double lo, hi;
                    part_interval(part, lo, hi);
                    int t_fn = ss.get_edge_index(0, 1 - o, p, mode);
                    double ta = ss.get_fn_value(t_fn, lo, -1, 0, mode);
                    double tb = ss.get_fn_value(t_fn, hi, -1, 0, mode);
                    for (double m : {-0.93, -0.41, 0.07, 0.52, 0.88}) {
                        double w = (m + 1) / 2, t = lo + w * (hi - lo);
                        double lhs = 0;
                        for (int j = 0; j < count; j++)
                            lhs += a[j] * ss.get_fn_value(ss.get_edge_index(0, 1 - o, j + 2, mode),
                                                          m, -1, 0, mode);
                        double rhs = ss.get_fn_value(t_fn, t, -1, 0, mode) - (1 - w) * ta - w * tb;
                        EXPECT_NEAR(lhs, rhs, 1e-12)
                            << "mode " << mode << ", order " << p << ", part " << part
                            << ", orientation " << o << ", m " << m;
                    }
                }
}

TEST(ConstrainedEdgeCombination, H1OrderTwoHalvesHaveCoefficientOneQuarter)
{
    H1ShapesetJacobi ss;
    for (int part : {0, 1}) {
        int count;
        const double* a = ss.get_constrained_edge_combination(2, part, 0, count, 0);
        ASSERT_EQ(count, 1);
        EXPECT_NEAR(a[0], 0.25, 1e-15);
    }
}

// A negative index evaluates the combination of the requested edge's own functions, in every
// derivative kind.
TEST(ConstrainedEdgeCombination, NegativeIndexEvaluatesTheCombinationOnItsEdge)
{
    H1ShapesetJacobi ss;
    for (int mode = 0; mode < 2; mode++) {
        int edge = 1, order = 5, orientation = 1, part = 4;
        int index = Shapeset::get_constrained_edge_index(edge, order, orientation, part);
        int count;
        const double* a =
            ss.get_constrained_edge_combination(order, part, orientation, count, mode);
        for (int kind = 0; kind < 6; kind++) {
            double x = -0.3, y = -0.2, expected = 0;
            for (int j = 0; j < count; j++)
                expected +=
                    a[j] * ss.get_value(kind, ss.get_edge_index(edge, orientation, j + 2, mode), x,
                                        y, 0, mode);
            EXPECT_NEAR(ss.get_value(kind, index, x, y, 0, mode), expected, 1e-13);
        }
    }
}

TEST(ConstrainedEdgeCombination, EdgeFunctionsFromOrderZero)
{
    ConstantsAndLines ss;
    int count;
    // Order 0: c T / B0 with c = (hi - lo)/2 = 1/2 for the halves.
    for (int part : {0, 1}) {
        const double* a = ss.get_constrained_edge_combination(0, part, 0, count, 1);
        ASSERT_EQ(count, 1);
        EXPECT_NEAR(a[0], 0.5, 1e-15);
    }
    // Order 1 on part 0, [0, 1], t(m) = (1 + m)/2. Orientation 0 works in the basis of
    // orientation 1, {1, -m}, with T = -x: (1/2) T(t(m)) = -(1 + m)/4 = -1/4 + (1/4)(-m).
    const double* a = ss.get_constrained_edge_combination(1, 0, 0, count, 1);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(a[0], -0.25, 1e-15);
    EXPECT_NEAR(a[1], 0.25, 1e-15);
    // Orientation 1 works in the basis {1, m} with T = x: (1 + m)/4.
    a = ss.get_constrained_edge_combination(1, 0, 1, count, 1);
    EXPECT_NEAR(a[0], 0.25, 1e-15);
    EXPECT_NEAR(a[1], 0.25, 1e-15);
}

TEST(ConstrainedEdgeCombination, CacheKeepsArraysAndGrowsByDoubling)
{
    H1ShapesetJacobi ss;
    EXPECT_EQ(ss.get_constrained_cache_size(), 0);
    int count;
    const double* first = ss.get_constrained_edge_combination(3, 1, 0, count, 0);
    EXPECT_EQ(ss.get_constrained_cache_size(), 1024);
    EXPECT_EQ(ss.get_constrained_edge_combination(3, 1, 0, count, 0), first);
    // Part 83 of order 5, orientation 0, has the key 2 * (9 * 83 + 3) = 1500.
    ss.get_constrained_edge_combination(5, 83, 0, count, 0);
    EXPECT_EQ(ss.get_constrained_cache_size(), 2048);
    EXPECT_EQ(ss.get_constrained_edge_combination(3, 1, 0, count, 0), first);
}

TEST(ConstrainedEdgeCombination, RejectsOrdersBelowTheFirstEdgeFunctionAndNegativeParts)
{
    H1ShapesetJacobi ss;
    int count;
    try {
        ss.get_constrained_edge_combination(1, 0, 0, count, 0);
        FAIL() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_THAT(e.message(), HasSubstr("Failed assertion: (order - ebias) >= 0"));
    }
    try {
        ss.get_constrained_edge_combination(3, -1, 0, count, 0);
        FAIL() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_THAT(e.message(), HasSubstr("Failed assertion: part >= 0"));
    }
    EXPECT_THROW(ss.get_constrained_edge_combination(11, 0, 0, count, 0),
                 Vosmek::Exceptions::Exception);
}

TEST(Shapeset, MissingTablesAreRefusedWithAMessage)
{
    ConstantsAndLines ss;
    EXPECT_EQ(ss.get_fn_value(1, 0.5, 0, 0, 1), 0.5);
    try {
        ss.get_value(3, 0, 0, 0, 0, 1);
        FAIL() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_THAT(e.message(), HasSubstr("no table of derivative kind 3"));
    }
    EXPECT_THROW(ss.get_fn_value(0, 0, 0, 0, 0), Vosmek::Exceptions::Exception);
}

TEST(Shapeset, QuadBubbleListsAreFiledUnderTheReversedOrder)
{
    H1ShapesetJacobi ss;
    // Order (h = 3, v = 2) is encoded 2 * 32 + 3; its list is filed under 3 * 32 + 2.
    int order = V2D_MAKE_QUAD_ORDER(3, 2);
    EXPECT_EQ(order, 67);
    EXPECT_EQ(V2D_GET_H_ORDER(order), 3);
    EXPECT_EQ(V2D_GET_V_ORDER(order), 2);
    ASSERT_EQ(ss.get_num_bubbles(order, 1), 2);
    EXPECT_EQ(ss.get_bubble_indices(order, 1)[1], 45);
}
