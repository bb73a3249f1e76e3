/*
 * Checks how a function follows a sub-element of its active element, and when its tabulated values
 * may be read. Each push composes a son map with the current one and extends a numeric index; a
 * pop goes back one level, and setting an index replays the whole path. Setting the order fills
 * the tables for the current element, map and quadrature, while a pop or setting the element again
 * makes them unreadable. The elements used here carry nothing but a vertex count.
 */
#include "common/exceptions.h"
#include "exception_message.h"
#include "function/function.h"
#include "mesh/element.h"
#include "mesh/mesh.h"
#include "quadrature/quad.h"
#include "views/linearizer_point_set.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;
using ::testing::HasSubstr;

namespace
{

// A function whose tables hold the point index, so that copies can be checked.
class IndexFunction : public Function<double>
{
public:
    IndexFunction() { num_components = 1; }
    void free() override {}
    void precalculate(int order, int mask) override
    {
        // The whole table is filled whatever the order or mask, so entry k reads back as k under
        // any quadrature.
        for (int k = 0; k < V2D_MAX_POINTS; k++)
            values[0][0][k] = k;
        Function<double>::precalculate(order, mask);
    }
};

// The vertex count decides between the triangle and quad son maps. Functions keep a pointer to the
// element, so the caller's object has to outlive its use.
Element make_element(int nvert)
{
    Element e;
    e.nvert = nvert;
    return e;
}

// Applies a map to a point.
std::pair<double, double> apply(const TrfMatrix& m, double x, double y)
{
    // The axes never mix; a half turn is expressed by negative scales on both.
    return {m.scale[0] * x + m.shift[0], m.scale[1] * y + m.shift[1]};
}

using Vosmek::Vosmek2D::Testing::message_of;

} // namespace

TEST(Transformable, TwoQuarterSonsAndBack)
{
    Element quad = make_element(4);
    IndexFunction f;
    f.set_active_element(&quad);
    // Son 0 scales by 0.5 and shifts by -0.5. Applied twice, the scale is 0.25 and the shift 0.5 *
    // -0.5 - 0.5 = -0.75.
    f.push_transform(0);
    f.push_transform(0);
    EXPECT_EQ(f.get_ctm()->scale[0], 0.25);
    EXPECT_EQ(f.get_ctm()->scale[1], 0.25);
    EXPECT_EQ(f.get_ctm()->shift[0], -0.75);
    EXPECT_EQ(f.get_ctm()->shift[1], -0.75);
    // Each level appends son + 1 as an octal digit: 0, then 8 * 0 + 1 = 1, then 8 * 1 + 1 = 9. The
    // added one keeps son 0 distinct from no push at all.
    EXPECT_EQ(f.get_transform(), 9u);
    f.pop_transform();
    EXPECT_EQ(f.get_ctm()->scale[0], 0.5);
    EXPECT_EQ(f.get_ctm()->shift[1], -0.5);
    EXPECT_EQ(f.get_transform(), 1u);
    f.pop_transform();
    EXPECT_EQ(f.get_ctm()->scale[0], 1.0);
    EXPECT_EQ(f.get_ctm()->shift[0], 0.0);
    EXPECT_EQ(f.get_transform(), 0u);

    // Replaces the current map instead of adding to it, so index 0 afterwards brings back the
    // identity.
    f.set_transform(9);
    EXPECT_EQ(f.get_ctm()->scale[1], 0.25);
    EXPECT_EQ(f.get_ctm()->shift[1], -0.75);
    EXPECT_EQ(f.get_depth(), 2);
    f.set_transform(0);
    EXPECT_EQ(f.get_ctm()->scale[0], 1.0);
    EXPECT_EQ(f.get_depth(), 0);
}

// The current map sends a point of the sub-element's reference element to the point of the
// element: composing the son maps by hand, deepest first, must give the same point.
TEST(Transformable, StackComposesTheSonMapsInnermostFirst)
{
    for (int nvert : {3, 4}) {
        Element e = make_element(nvert);
        const TrfMatrix* sons = nvert == 3 ? triangle_son_transforms : quad_son_transforms;
        IndexFunction f;
        f.set_active_element(&e);
        const int path[] = {nvert == 3 ? 3 : 7, 1, nvert == 3 ? 2 : 4, 0, 3};
        uint64_t index = 0;
        for (int son : path) {
            f.push_transform(son);
            index = 8 * index + son + 1;
        }
        EXPECT_EQ(f.get_transform(), index);
        for (auto [x, y] : {std::pair{-0.3, 0.2}, {0.9, -1.0}}) {
            double px = x, py = y;
            // The son pushed last acts first, taking the point from the deepest region out to its
            // parent. The start value 4 is the last index of path and must follow its length.
            for (int level = 4; level >= 0; level--)
                std::tie(px, py) = apply(sons[path[level]], px, py);
            auto [mx, my] = apply(*f.get_ctm(), x, y);
            EXPECT_DOUBLE_EQ(mx, px);
            EXPECT_DOUBLE_EQ(my, py);
        }
        IndexFunction g;
        g.set_active_element(&e);
        g.set_transform(index);
        EXPECT_EQ(g.get_ctm()->scale[0], f.get_ctm()->scale[0]);
        EXPECT_EQ(g.get_ctm()->shift[1], f.get_ctm()->shift[1]);
    }
}

TEST(Transformable, CentralTriangleSonIsTurnedByHalfATurn)
{
    const double verts[3][2] = {{-1, -1}, {1, -1}, {-1, 1}};
    // These images, the midpoints of the sides, fix the map as -0.5 * p - 0.5 on each axis: (1,
    // -1) goes to (-1, 0).
    const double images[3][2] = {{0, 0}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 3; i++) {
        auto [x, y] = apply(triangle_son_transforms[3], verts[i][0], verts[i][1]);
        EXPECT_EQ(x, images[i][0]);
        EXPECT_EQ(y, images[i][1]);
    }
}

TEST(Transformable, DepthIsLimitedToTheDeepestRefinementLevel)
{
    Element quad = make_element(4);
    IndexFunction f;
    f.set_active_element(&quad);
    const int deepest = Transformable::max_transform_depth;
    // The stack must reach at least as deep as a mesh may be refined, or elements on the finest
    // level could not be addressed.
    ASSERT_GE(deepest, Mesh::max_refinement_level);
    for (int i = 0; i < deepest; i++)
        f.push_transform(i % 4);
    const SubElementIndex index = f.get_transform();
    EXPECT_EQ(index.depth(), deepest);
    // Copied by value, since get_ctm() returns a pointer to the current map and would not reveal a
    // change made by the refused push.
    TrfMatrix before = *f.get_ctm();
    // Sons 0 to 3 each halve both axes, so the scale is an exact power of two and can be compared
    // without tolerance.
    EXPECT_EQ(before.scale[0], std::ldexp(1.0, -deepest));
    EXPECT_EQ(message_of([&] { f.push_transform(1); }), "Too deep transform.");
    EXPECT_EQ(f.get_depth(), deepest);
    EXPECT_EQ(f.get_transform(), index);
    EXPECT_EQ(f.get_ctm()->scale[0], before.scale[0]);
    EXPECT_EQ(f.get_ctm()->shift[0], before.shift[0]);

    // The index replays to the same map.
    IndexFunction g;
    g.set_active_element(&quad);
    g.set_transform(index);
    EXPECT_EQ(g.get_depth(), deepest);
    EXPECT_EQ(g.get_ctm()->scale[1], before.scale[1]);
    EXPECT_EQ(g.get_ctm()->shift[1], before.shift[1]);
}

TEST(Transformable, Failures)
{
    Element tri = make_element(3);
    IndexFunction f;
    EXPECT_THAT(message_of([&] { f.push_transform(0); }),
                HasSubstr("Failed assertion: element != nullptr"));
    f.set_active_element(&tri);
    EXPECT_THAT(message_of([&] { f.pop_transform(); }), HasSubstr("Failed assertion: top > 0"));
    // A refused element must leave the previous one active.
    EXPECT_EQ(message_of([&] { f.set_active_element(nullptr); }), "Parameter number 1 is nullptr");
    EXPECT_EQ(f.get_active_element(), &tri);
}

TEST(Transformable, ForcedMatrixIsUsedAndComposedWith)
{
    Element quad = make_element(4);
    IndexFunction f;
    f.set_active_element(&quad);
    TrfMatrix forced = {{0.5, 0.25}, {0.5, -0.75}};
    f.force_transform(5, &forced);
    // The function points at the caller's matrix itself, so forced has to live as long as it is in
    // use.
    EXPECT_EQ(f.get_ctm(), &forced);
    EXPECT_EQ(f.get_transform(), 5u);
    f.push_transform(2); // upper right quarter of the forced region
    // Son 2 sends (-1, -1) to (0, 0), the centre of the forced region, which the forced map then
    // sends to its own shift, (0.5, -0.75).
    auto [x, y] = apply(*f.get_ctm(), -1, -1);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, -0.75);
    EXPECT_EQ(f.get_transform(), 8u * 5u + 3u);
}

TEST(Function, TablesFollowElementTransformationAndQuadrature)
{
    Element tri = make_element(3);
    IndexFunction f;
    f.set_quad_2d(&g_quad_2d_std);
    f.set_active_element(&tri);
    EXPECT_THAT(message_of([&] { f.get_fn_values(); }),
                HasSubstr("Failed assertion: this->values_valid"));
    f.set_quad_order(3, V2D_VAL_0);
    EXPECT_EQ(f.get_fn_order(), 3);
    EXPECT_EQ(f.get_edge_fn_order(2), 3);
    EXPECT_EQ(f.get_fn_values()[2], 2.0);

    // The same element again keeps the transformation but invalidates the tables.
    f.push_transform(1);
    f.set_active_element(&tri);
    EXPECT_EQ(f.get_transform(), 2u);
    EXPECT_THROW(f.get_dx_values(), Vosmek::Exceptions::Exception);

    f.set_quad_order(5, V2D_VAL_0);
    auto copy = f.deep_copy_array(0, 0);
    ASSERT_EQ(g_quad_2d_std.get_num_points(5, 0), 7);
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(copy[k], k);
    // The tables were filled for son 1 and no longer match the map after the pop, so reading them
    // throws.
    f.pop_transform();
    EXPECT_THROW(f.deep_copy_array(0, 0), Vosmek::Exceptions::Exception);
}

TEST(Function, RegistersAtMostFourQuadratures)
{
    // Serve merely as four distinct quadrature addresses; no tables are computed with them.
    Views::LinearizerPointSet q1, q2, q3, q4;
    IndexFunction f;
    EXPECT_EQ(f.get_quad_2d(), nullptr);
    f.set_quad_2d(&q1);
    f.set_quad_2d(&q2);
    // Selecting a known quadrature reuses its slot. If it took a new one, q4 would be the fifth
    // and be refused too early.
    f.set_quad_2d(&q1);
    EXPECT_EQ(f.get_quad_2d(), &q1);
    f.set_quad_2d(&q3);
    f.set_quad_2d(&q4);
    EXPECT_EQ(message_of([&] { f.set_quad_2d(&g_quad_2d_std); }), "too many quadratures.");
    // The refused fifth quadrature must not have pushed out any of the first four.
    for (const Quad2D* q : {&q1, &q2, &q3, &q4}) {
        f.set_quad_2d(q);
        EXPECT_EQ(f.get_quad_2d(), q);
    }
}
