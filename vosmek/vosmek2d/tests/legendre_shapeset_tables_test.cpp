// Index, order, edge and bubble tables of the Hcurl, Hdiv and L2 shapesets, their identification,
// the construction check of the Hcurl shapeset, cloning, and constrained edge functions built from
// their edge functions.

#include "common/exceptions.h"
#include "shapeset/hcurl_shapeset_grad_leg.h"
#include "shapeset/hdiv_shapeset_legendre.h"
#include "shapeset/l2_shapeset_legendre.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

// These values are passed as the mode argument, index the per-mode tables, and give the vertex
// count as 3 + mode, so they must stay 0 and 1.
constexpr int triangle = 0;
constexpr int quad = 1;

// Packs the two directional orders into one number, with h in the low five bits. Orders reach 11
// here, well below 32, so the parts can't run into each other: (2, 1) gives 34 and (10, 10) gives
// 330.
constexpr int quad_order(int h, int v)
{
    return v * 32 + h;
}

// The enumerators double as indices into which_name, so both lists must keep the same order.
enum Which { hcurl, hdiv, l2 };
const char* const which_name[3] = {"Hcurl", "Hdiv", "L2"};

// All three shapesets are built on the first call, whichever is asked for, and then shared by the
// tests as const objects. A test that has to alter or destroy a shapeset needs its own instance or
// a clone. The casts give the branches of the conditional a common type.
const Shapeset& shapeset(Which w)
{
    static const HcurlShapesetGradLeg hc;
    static const HdivShapesetLegendre hd;
    static const L2ShapesetLegendre l;
    return w == hcurl ? static_cast<const Shapeset&>(hc)
                      : (w == hdiv ? static_cast<const Shapeset&>(hd) : l);
}

// Copies the list into a vector so that tests can compare it whole. A positive count with a null
// list is recorded as a failure, but an empty vector is returned, so the calling test goes on
// without reading through the null pointer.
std::vector<int> bubbles(const Shapeset& s, int order, int mode)
{
    const int n = s.get_num_bubbles(order, mode);
    const int* list = s.get_bubble_indices(order, mode);
    if (n > 0 && list == nullptr)
        ADD_FAILURE() << "order " << order << " has a count but no list";
    return n > 0 && list ? std::vector<int>(list, list + n) : std::vector<int>();
}

// ---------------------------------------------------------------------------------------------
// Identification and fixed numbers.

TEST(LegendreShapesets, IdentifyThemselves)
{
    // The maximum indices are inclusive. The L2 quadrilateral's 120 means 121 functions, 11 x 11
    // for orders 0 to 10 in each direction; the L2 triangle's 66 means the constant at index 0
    // plus the 66 functions of the order 10 list.
    struct Row {
        Which w;
        SpaceType type;
        int id, components, max_tri, max_quad, ebias;
    };
    const Row rows[] = {{hcurl, VOSMEK_HCURL_SPACE, 13, 2, 164, 307, 0},
                        {hdiv, VOSMEK_HDIV_SPACE, 20, 2, 149, 307, 0},
                        {l2, VOSMEK_L2_SPACE, 30, 1, 66, 120, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(which_name[r.w]);
        const Shapeset& s = shapeset(r.w);
        EXPECT_EQ(s.get_space_type(), r.type);
        EXPECT_EQ(s.get_id(), r.id);
        EXPECT_EQ(s.get_num_components(), r.components);
        EXPECT_EQ(s.get_max_index(triangle), r.max_tri);
        EXPECT_EQ(s.get_max_index(quad), r.max_quad);
        EXPECT_EQ(s.get_max_order(), 10);
        EXPECT_EQ(s.get_min_order(), 0);
        EXPECT_EQ(s.get_ebias(), r.ebias);
        // None of these shapesets has functions tied to vertices, so each of the 3 or 4 vertices
        // must answer -1 rather than a usable index.
        for (int mode = 0; mode < 2; ++mode)
            for (int v = 0; v < 3 + mode; ++v)
                EXPECT_EQ(s.get_vertex_index(v, mode), -1) << "vertex " << v << ", mode " << mode;
        const double* v2 = s.get_ref_vertex(2, quad);
        EXPECT_EQ(v2[0], 1.0);
        EXPECT_EQ(v2[1], 1.0);
        const double* t2 = s.get_ref_vertex(2, triangle);
        EXPECT_EQ(t2[0], -1.0);
        EXPECT_EQ(t2[1], 1.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Single lookups, one row each.

struct OrderRow {
    // For quadrilaterals the expected order is the packed code of quad_order, for triangles a
    // plain degree.
    Which w;
    int index, mode, order;
};

class OrderOfIndex : public ::testing::TestWithParam<OrderRow>
{
};

TEST_P(OrderOfIndex, IsThePolynomialOrder)
{
    const OrderRow& r = GetParam();
    EXPECT_EQ(shapeset(r.w).get_order(r.index, r.mode), r.order);
}

// In the last row, 430 shifted right by 3 is 53, whose low four bits are 5. A constrained function
// thus reports one plain order even in quadrilateral mode, not an h and v pair.
INSTANTIATE_TEST_SUITE_P(
    Rows, OrderOfIndex,
    ::testing::Values(
        // Hcurl quadrilateral codes are h + 32 v; edge functions can reach 11 in one direction.
        OrderRow{hcurl, 80, quad, quad_order(11, 1)}, OrderRow{hcurl, 0, quad, quad_order(0, 1)},
        OrderRow{hcurl, 2, quad, quad_order(1, 0)}, OrderRow{hcurl, 11, quad, quad_order(1, 2)},
        OrderRow{hcurl, 88, quad, quad_order(0, 2)}, OrderRow{hcurl, 307, quad, quad_order(11, 10)},
        OrderRow{hcurl, 198, quad, quad_order(2, 0)}, OrderRow{hcurl, 65, triangle, 10},
        OrderRow{hcurl, 66, triangle, 2}, OrderRow{hcurl, 93, triangle, 3},
        OrderRow{hcurl, 94, triangle, 3}, OrderRow{hcurl, 95, triangle, 4},
        OrderRow{hcurl, 164, triangle, 10}, OrderRow{hcurl, 0, triangle, 0},
        OrderRow{hdiv, 97, quad, quad_order(0, 11)}, OrderRow{hdiv, 307, quad, quad_order(11, 10)},
        OrderRow{hdiv, 4, quad, quad_order(0, 1)}, OrderRow{hdiv, 12, quad, quad_order(1, 1)},
        OrderRow{hdiv, 80, quad, quad_order(1, 10)}, OrderRow{hdiv, 84, quad, quad_order(10, 1)},
        OrderRow{l2, 1, quad, 32}, OrderRow{l2, 11, quad, 1}, OrderRow{l2, 120, quad, 330},
        OrderRow{l2, 0, triangle, 0}, OrderRow{l2, 3, triangle, 1}, OrderRow{l2, 4, triangle, 2},
        OrderRow{l2, 10, triangle, 3}, OrderRow{l2, 11, triangle, 4},
        OrderRow{l2, 66, triangle, 10},
        // A negative index is a constrained edge function of the order in its bits 3..6.
        OrderRow{hcurl, -430, quad, 5}));

// An expected index of -1 means that the shapeset has no such edge function.
struct EdgeRow {
    Which w;
    int edge, orientation, order, mode, index;
};

class EdgeIndex : public ::testing::TestWithParam<EdgeRow>
{
};

TEST_P(EdgeIndex, NamesTheEdgeFunction)
{
    const EdgeRow& r = GetParam();
    EXPECT_EQ(shapeset(r.w).get_edge_index(r.edge, r.orientation, r.order, r.mode), r.index);
}

// The Hcurl rows follow 8 * order + 2 * edge + orientation on quadrilaterals and 6 * order + 2 *
// edge + orientation on triangles: edge 1, orientation 0, order 3 of a triangle gives 18 + 2 + 0 =
// 20. The Hdiv rows use the same stride of 8 but place the edges in the sequence 3, 1, 0, 2, so
// edge 0 at order 1 starts at 8 + 4 = 12.
INSTANTIATE_TEST_SUITE_P(
    Rows, EdgeIndex,
    ::testing::Values(EdgeRow{hcurl, 1, 1, 0, quad, 3}, EdgeRow{hcurl, 0, 0, 10, quad, 80},
                      EdgeRow{hcurl, 3, 1, 10, quad, 87}, EdgeRow{hcurl, 2, 0, 10, triangle, 64},
                      EdgeRow{hcurl, 0, 1, 1, triangle, 7}, EdgeRow{hcurl, 1, 0, 3, triangle, 20},
                      EdgeRow{hdiv, 3, 0, 0, quad, 0}, EdgeRow{hdiv, 1, 1, 0, quad, 3},
                      EdgeRow{hdiv, 0, 0, 1, quad, 12}, EdgeRow{hdiv, 2, 1, 10, quad, 87},
                      EdgeRow{l2, 0, 0, 2, triangle, -1}, EdgeRow{l2, 3, 1, 10, quad, -1},
                      EdgeRow{l2, 2, 0, 0, quad, -1}));

// ---------------------------------------------------------------------------------------------
// Bubble lists that the spaces number their interior degrees of freedom by.

struct ListRow {
    Which w;
    int mode, order;
    std::vector<int> list;
};

class BubbleList : public ::testing::TestWithParam<ListRow>
{
};

// The vectors are compared element by element, so the sequence counts as well as the content.
// Several lists are not sorted, and reordering a table would renumber the interior degrees of
// freedom.
TEST_P(BubbleList, HoldsTheFunctionsInOrder)
{
    const ListRow& r = GetParam();
    EXPECT_EQ(bubbles(shapeset(r.w), r.order, r.mode), r.list);
}

// In the L2 quadrilateral rows an index is 11 * h + v, so order (2, 1) yields 0, 1, 11, 12, 22,
// 23. Hcurl and Hdiv quadrilaterals draw on two families, one starting at 88 and one at 198, which
// the lists interleave.
INSTANTIATE_TEST_SUITE_P(
    Rows, BubbleList,
    ::testing::Values(
        ListRow{hcurl, triangle, 0, {}}, ListRow{hcurl, triangle, 1, {}},
        ListRow{hcurl, triangle, 2, {66, 67, 68}},
        ListRow{hcurl, triangle, 3, {66, 67, 68, 69, 70, 71, 93, 94}},
        ListRow{hcurl, quad, quad_order(0, 0), {}}, ListRow{hcurl, quad, quad_order(1, 0), {198}},
        ListRow{hcurl, quad, quad_order(0, 1), {88}},
        ListRow{hcurl, quad, quad_order(1, 1), {88, 198, 98, 199}},
        ListRow{hcurl, quad, quad_order(2, 1), {88, 198, 98, 199, 209, 108, 210}},
        ListRow{hcurl, quad, quad_order(1, 2), {88, 89, 198, 98, 199, 99, 200}},
        ListRow{hdiv, quad, quad_order(0, 0), {}}, ListRow{hdiv, quad, quad_order(1, 0), {198}},
        ListRow{hdiv, quad, quad_order(0, 1), {88}},
        ListRow{hdiv, quad, quad_order(1, 1), {88, 198, 98, 199}}, ListRow{hdiv, triangle, 4, {}},
        ListRow{l2, triangle, 0, {0}}, ListRow{l2, triangle, 1, {1, 2, 3}},
        ListRow{l2, quad, quad_order(0, 0), {0}}, ListRow{l2, quad, quad_order(2, 0), {0, 11, 22}},
        ListRow{l2, quad, quad_order(0, 2), {0, 1, 2}},
        ListRow{l2, quad, quad_order(2, 1), {0, 1, 11, 12, 22, 23}}),
    [](const ::testing::TestParamInfo<ListRow>& info) {
        // The name uses the packed order, so Hcurl quadrilaterals of order (1, 1) become
        // HcurlQuad33. Test names must be unique, so a combination of shapeset, mode and order may
        // appear in one row only.
        return std::string(which_name[info.param.w]) + (info.param.mode ? "Quad" : "Triangle") +
               std::to_string(info.param.order);
    });

TEST(HcurlShapeset, HighestOrderListsEndWithTheLastIndices)
{
    const Shapeset& s = shapeset(hcurl);
    const std::vector<int> tri = bubbles(s, 10, triangle);
    // The count is 10 * 10 - 1 = 99. It is asserted before back() is called, which is undefined on
    // an empty vector.
    ASSERT_EQ(tri.size(), 99u);
    EXPECT_EQ(tri.back(), 164);
    const std::vector<int> q = bubbles(s, quad_order(10, 10), quad);
    // 10 + 10 + 2 * 10 * 10 = 220, the 110 functions 88 to 197 and the 110 functions 198 to 307.
    // The end of the list alternates between the last members of both families.
    ASSERT_EQ(q.size(), 220u);
    EXPECT_EQ(std::vector<int>(q.begin(), q.begin() + 6),
              (std::vector<int>{88, 89, 90, 91, 92, 93}));
    EXPECT_EQ(std::vector<int>(q.end() - 4, q.end()), (std::vector<int>{196, 306, 197, 307}));
}

TEST(L2Shapeset, HighestOrderListsHoldEveryFunction)
{
    const Shapeset& s = shapeset(l2);
    std::vector<int> all(121);
    for (int i = 0; i < 121; ++i)
        all[i] = i;
    EXPECT_EQ(bubbles(s, quad_order(10, 10), quad), all);
    const std::vector<int> tri = bubbles(s, 10, triangle);
    ASSERT_EQ(tri.size(), 66u);
    // The 66 functions are (10 + 1)(10 + 2) / 2 and start at index 1: from order 1 on, the
    // constant at index 0 is not in the list.
    EXPECT_EQ(tri.front(), 1);
    EXPECT_EQ(tri.back(), 66);
}

// Every order of every shapeset: the count of the rule, distinct indices in range, and
// hierarchy (an element of higher order keeps every function of the lower one).
struct CountRule {
    // A plain function pointer suffices because the lambdas in the rows capture nothing.
    Which w;
    int mode;
    int (*count)(int h, int v); // triangles use h only
};

class BubbleCounts : public ::testing::TestWithParam<CountRule>
{
};

TEST_P(BubbleCounts, FollowTheRuleForEveryOrder)
{
    const CountRule& r = GetParam();
    const Shapeset& s = shapeset(r.w);
    // A triangle has a single order, so v stays at 0 and 11 orders are visited; a quadrilateral
    // goes through all 121 pairs.
    const int top = r.mode == triangle ? 0 : 10;
    for (int h = 0; h <= 10; ++h)
        for (int v = 0; v <= top; ++v) {
            const int order = r.mode == triangle ? h : quad_order(h, v);
            SCOPED_TRACE("order " + std::to_string(h) + ", " + std::to_string(v));
            const std::vector<int> list = bubbles(s, order, r.mode);
            EXPECT_EQ(static_cast<int>(list.size()), r.count(h, v));
            // The set drops duplicates, so equal sizes prove the indices distinct. It also serves
            // the containment checks below.
            const std::set<int> unique(list.begin(), list.end());
            EXPECT_EQ(unique.size(), list.size());
            for (int i : list) {
                EXPECT_GE(i, 0);
                EXPECT_LE(i, s.get_max_index(r.mode));
            }
            // Hierarchy: the lists of (h - 1, v) and (h, v - 1) are contained, except that the
            // L2 triangle trades its constant for the vertex functions at order 1.
            const bool skip = r.w == l2 && r.mode == triangle && h == 1;
            if (h > 0 && !skip) {
                const int lower = r.mode == triangle ? h - 1 : quad_order(h - 1, v);
                for (int i : bubbles(s, lower, r.mode))
                    EXPECT_TRUE(unique.count(i)) << i << " lost from order h - 1";
            }
            if (v > 0) {
                // Only quadrilaterals get here, since v stays 0 for triangles, so packing the
                // order with quad_order is right.
                for (int i : bubbles(s, quad_order(h, v - 1), r.mode))
                    EXPECT_TRUE(unique.count(i)) << i << " lost from order v - 1";
            }
            // Triangle functions never exceed the element's order.
            if (r.mode == triangle) {
                // This can't be asked of quadrilaterals: Hcurl function 307 has order (11, 10) yet
                // belongs to the list of order (10, 10).
                for (int i : list)
                    EXPECT_LE(s.get_order(i, triangle), h) << "function " << i;
            }
        }
}

// The Hcurl and Hdiv quadrilateral rules are the same number written differently, since v (h + 1)
// + h (v + 1) = h + v + 2 h v. For order (2, 1) both give 7, the length of the matching list
// above.
INSTANTIATE_TEST_SUITE_P(
    AllShapesets, BubbleCounts,
    ::testing::Values(CountRule{hcurl, triangle, [](int p, int) { return p == 0 ? 0 : p * p - 1; }},
                      CountRule{hcurl, quad, [](int h, int v) { return h + v + 2 * h * v; }},
                      CountRule{hdiv, quad, [](int h, int v) { return v * (h + 1) + h * (v + 1); }},
                      CountRule{hdiv, triangle, [](int, int) { return 0; }},
                      CountRule{l2, quad, [](int h, int v) { return (h + 1) * (v + 1); }},
                      CountRule{l2, triangle,
                                [](int p, int) { return p == 0 ? 1 : (p + 1) * (p + 2) / 2; }}),
    [](const ::testing::TestParamInfo<CountRule>& info) {
        return std::string(which_name[info.param.w]) + (info.param.mode ? "Quad" : "Triangle");
    });

// The two lookups fail in different ways: evaluating a function throws, while asking for an edge
// index returns -1. Code that handles triangles has to check the index before it evaluates.
TEST(HdivShapeset, HasNoTriangleFunctions)
{
    const Shapeset& s = shapeset(hdiv);
    EXPECT_THROW(s.get_fn_value(0, -0.5, -0.5, 0, triangle), Vosmek::Exceptions::Exception);
    EXPECT_EQ(s.get_edge_index(0, 0, 0, triangle), -1);
}

TEST(LegendreShapesets, SecondDerivativesOnlyForL2Quadrilaterals)
{
    for (Which w : {hcurl, hdiv, l2})
        for (int mode = 0; mode < 2; ++mode) {
            const bool supplied = w == l2 && mode == quad;
            // Kinds 3 to 5 select the second derivatives. Where a shapeset doesn't supply them,
            // the request must throw instead of returning a number that could be taken for a
            // derivative.
            for (int kind = 3; kind < 6; ++kind) {
                if (supplied) {
                    EXPECT_NO_THROW(shapeset(w).get_value(kind, 0, 0.1, -0.2, 0, mode));
                } else {
                    EXPECT_THROW(shapeset(w).get_value(kind, 0, -0.1, -0.2, 0, mode),
                                 Vosmek::Exceptions::Exception)
                        << which_name[w] << ", mode " << mode << ", kind " << kind;
                }
            }
        }
}

// ---------------------------------------------------------------------------------------------
// The construction check of the Hcurl shapeset.

/// An Hcurl shapeset whose triangle bubble tables are replaced after construction, then checked
/// again as the constructor does.
class AlteredHcurl : public HcurlShapesetGradLeg
{
public:
    // Replaces the entries of mode 0, the triangle, and reruns the check. The arrays are handed
    // over as pointers, so they must stay alive until the check has finished.
    void use_triangle_tables(const int* counts, const int* const* lists)
    {
        bubble_count_table[0] = counts;
        bubble_index_table[0] = lists;
        check_bubble_tables();
    }
};

TEST(HcurlShapeset, ConstructionCheckRejectsInconsistentTriangleTables)
{
    // counts[0] stays 0 from the vector's initialization, as order 0 has no bubbles. The list has
    // room for the 10 * 10 - 1 = 99 functions of order 10.
    std::vector<int> counts(11), list(99);
    for (int p = 1; p <= 10; ++p)
        counts[p] = p * p - 1;
    for (int i = 0; i < 99; ++i)
        list[i] = shapeset(hcurl).get_bubble_indices(10, triangle)[i];
    // All 11 orders share the one list of order 10, and order p uses its first p * p - 1 entries.
    // This works because a higher order only appends functions to the list of the lower one.
    std::vector<const int*> lists(11, list.data());

    AlteredHcurl s;
    // Unaltered copies of the tables must pass first; otherwise the rejections below could come
    // from the way the tables are replaced.
    EXPECT_NO_THROW(s.use_triangle_tables(counts.data(), lists.data()));

    // Returns the text of the exception, or a fixed phrase if none came, so a check that wrongly
    // accepts a table shows up as a readable mismatch. The local copies live until the check is
    // over.
    auto message = [&](const std::vector<int>& c, const std::vector<int>& l) -> std::string {
        std::vector<int> cc = c, ll = l;
        std::vector<const int*> ls(11, ll.data());
        try {
            s.use_triangle_tables(cc.data(), ls.data());
        } catch (const Vosmek::Exceptions::Exception& e) {
            return e.message();
        }
        return "no exception";
    };
    std::vector<int> wrong_count = counts;
    // Order 4 needs 4 * 4 - 1 = 15 functions, so 14 is one short.
    wrong_count[4] = 14;
    EXPECT_EQ(message(wrong_count, list), "Wrong bubble count");
    std::vector<int> wrong_last = list;
    // The last entry must be 164, the highest triangle index; 163 is still a valid index, so a
    // range check alone would not notice it.
    wrong_last[98] = 163;
    EXPECT_EQ(message(counts, wrong_last), "Bad index of last bubble");
}

// ---------------------------------------------------------------------------------------------
// Clones and constrained edge functions.

TEST(LegendreShapesets, ClonesAnswerAlikeAndOwnTheirCaches)
{
    for (Which w : {hcurl, hdiv, l2}) {
        SCOPED_TRACE(which_name[w]);
        // The original is itself a clone, because it is destroyed further down and the shared
        // shapeset must survive for other tests.
        auto original = shapeset(w).clone();
        auto copy = original->clone();
        EXPECT_EQ(copy->get_id(), original->get_id());
        EXPECT_EQ(copy->get_space_type(), original->get_space_type());
        for (int mode = 0; mode < 2; ++mode) {
            // Evaluating an Hdiv function on a triangle throws, so there is nothing to compare.
            if (w == hdiv && mode == triangle)
                continue;
            EXPECT_EQ(copy->get_max_index(mode), original->get_max_index(mode));
            for (int i = 0; i <= original->get_max_index(mode); ++i) {
                EXPECT_EQ(copy->get_order(i, mode), original->get_order(i, mode));
                EXPECT_EQ(copy->get_fn_value(i, 0.1, -0.3, 0, mode),
                          original->get_fn_value(i, 0.1, -0.3, 0, mode));
            }
        }
        // L2 has no edge functions to build constrained ones from.
        if (w == l2)
            continue;
        const int constrained = Shapeset::get_constrained_edge_index(0, 3, 0, 2);
        const double before = original->get_fn_value(constrained, 0.2, -1, 0, quad);
        EXPECT_EQ(copy->get_fn_value(constrained, 0.2, -1, 0, quad), before);
        // With the original gone, the copy must still give the same value, which it can do only if
        // its cached combinations are its own and not shared with the destroyed object.
        original.reset();
        EXPECT_EQ(copy->get_fn_value(constrained, 0.2, -1, 0, quad), before);
    }
}

struct ConstrainedCase {
    Which w;
    int mode;
};

class ConstrainedEdgeFunctions : public ::testing::TestWithParam<ConstrainedCase>
{
};

// On edge 0 (y = -1, parameter x) component 0 of an Hcurl function is its tangential trace and
// component 1 of an Hdiv function its (inward) normal trace. The coefficients of a constrained
// function of order p and part [lo, hi] combine the edge-0 functions of orders 0..p (in the
// orientation the base builds them with, opposite to the requested one) into the trace of the
// order-p function on [lo, hi], stretched over the whole edge and scaled by (hi - lo)/2. They exist
// and reproduce it everywhere, not only at the collocation points, because the traces of orders
// 0..p span the polynomials of degree p.
TEST_P(ConstrainedEdgeFunctions, ReproduceTheTraceOnTheirPart)
{
    const ConstrainedCase& c = GetParam();
    const Shapeset& s = shapeset(c.w);
    // The component that forms the trace on edge 0: the normal one for Hdiv, the tangential one
    // for Hcurl.
    const int comp = c.w == hdiv ? 1 : 0;
    for (int p = 0; p <= 10; ++p)
        for (int part = 0; part < 6; ++part)
            for (int o = 0; o < 2; ++o) {
                // Parts 0 and 1 are the halves, 2..5 the quarters, counted from the +1 end.
                const int level = part < 2 ? 2 : 4;
                const int q = part < 2 ? part : part - 2;
                // Part 1 has level 2 and q = 1, which gives [-1, 0]. Part 3 has level 4 and q = 1,
                // which gives [0, 0.5], and part 5 has q = 3 and ends at -1.
                const double hi = 1 - q * (2.0 / level), lo = hi - 2.0 / level;
                int count = 0;
                const double* a = s.get_constrained_edge_combination(p, part, o, count, c.mode);
                // An order p combination needs p + 1 coefficients. The assertion stops the test
                // before the loop below would read past the end of a shorter array.
                ASSERT_EQ(count, p + 1);
                // The step 0.25 is exact in binary, so the loop reaches m = 1 and checks nine
                // points including both ends.
                for (double m = -1.0; m <= 1.0; m += 0.25) {
                    double combination = 0.0;
                    for (int j = 0; j <= p; ++j)
                        combination += a[j] * s.get_fn_value(s.get_edge_index(0, 1 - o, j, c.mode),
                                                             m, -1, comp, c.mode);
                    // Maps the whole edge onto the part: m = -1 goes to lo and m = 1 to hi. For
                    // part 3, m = 0 gives t = 0.25.
                    const double t = lo + (m + 1) / 2 * (hi - lo);
                    const double parent =
                        s.get_fn_value(s.get_edge_index(0, 1 - o, p, c.mode), t, -1, comp, c.mode);
                    // The factor (hi - lo) / 2 is 0.5 for a half and 0.25 for a quarter, the ratio
                    // of the part's length to that of the edge.
                    EXPECT_NEAR(combination, (hi - lo) / 2 * parent, 1e-11)
                        << "order " << p << ", part " << part << ", orientation " << o
                        << ", m = " << m;
                }
            }
}

// Hdiv on triangles is left out because it has no functions there, and L2 because it has no edge
// functions.
INSTANTIATE_TEST_SUITE_P(VectorShapesets, ConstrainedEdgeFunctions,
                         ::testing::Values(ConstrainedCase{hcurl, triangle},
                                           ConstrainedCase{hcurl, quad},
                                           ConstrainedCase{hdiv, quad}),
                         [](const ::testing::TestParamInfo<ConstrainedCase>& info) {
                             return std::string(which_name[info.param.w]) +
                                    (info.param.mode ? "Quad" : "Triangle");
                         });

} // namespace
