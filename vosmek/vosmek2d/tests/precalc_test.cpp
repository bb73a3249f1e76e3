#include "common/exceptions.h"
#include "function/quad_2d_cheb.h"
#include "mesh/element.h"
#include "quadrature/quad.h"
#include "shapeset/precalc.h"
#include "shapeset/shape_value_tables.h"
#include "shapeset/shapeset_h1.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

Element make_element(int nvert)
{
    Element e;
    e.nvert = nvert;
    return e;
}

// Integral of the square of the active function over the active element (under the current
// transformation) at quadrature `order`: the weights times the squared values times the area
// ratio of the map.
double integral(PrecalcShapeset& pss, int order, int mode)
{
    pss.set_quad_order(order, V2D_VAL_0);
    const double3* pts = g_quad_2d_std.get_points(order, mode);
    const double* v = pss.get_fn_values();
    const TrfMatrix* m = pss.get_ctm();
    double sum = 0;
    for (int k = 0; k < g_quad_2d_std.get_num_points(order, mode); k++)
        sum += pts[k][2] * v[k] * v[k];
    return sum * std::fabs(m->scale[0] * m->scale[1]);
}

} // namespace

TEST(PrecalcShapeset, RefusesANullShapeset)
{
    try {
        PrecalcShapeset pss(nullptr);
        FAIL() << "no exception";
    } catch (const Vosmek::Exceptions::NullException& e) {
        EXPECT_EQ(e.message(), "Parameter number 0 is nullptr");
    }
}

TEST(PrecalcShapeset, ValuesAtTheQuadraturePointsOfTheElementAndOfASon)
{
    H1ShapesetJacobi ss;
    PrecalcShapeset pss(&ss);
    EXPECT_EQ(pss.get_quad_2d(), &g_quad_2d_std);
    EXPECT_EQ(pss.get_num_components(), 1);
    Element elements[2] = {make_element(3), make_element(4)};
    for (int mode = 0; mode < 2; mode++) {
        pss.set_active_element(&elements[mode]);
        int index = mode == 0 ? 40 : 100;
        pss.set_active_shape(index);
        const int order = 8;
        const double3* pts = g_quad_2d_std.get_points(order, mode);
        const int np = g_quad_2d_std.get_num_points(order, mode);
        pss.set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
        for (int k = 0; k < np; k++) {
            EXPECT_EQ(pss.get_fn_values()[k],
                      ss.get_fn_value(index, pts[k][0], pts[k][1], 0, mode));
            EXPECT_EQ(pss.get_dy_values()[k],
                      ss.get_dy_value(index, pts[k][0], pts[k][1], 0, mode));
        }
        // In son 1 the points move to the son's part of the element; the derivatives are the
        // parent's, unscaled.
        pss.push_transform(1);
        pss.set_quad_order(order, V2D_VAL_0 | V2D_DX_0);
        const TrfMatrix& son = mode == 0 ? triangle_son_transforms[1] : quad_son_transforms[1];
        for (int k = 0; k < np; k++) {
            double x = son.scale[0] * pts[k][0] + son.shift[0];
            double y = son.scale[1] * pts[k][1] + son.shift[1];
            EXPECT_DOUBLE_EQ(pss.get_fn_values()[k], ss.get_fn_value(index, x, y, 0, mode));
            EXPECT_DOUBLE_EQ(pss.get_dx_values()[k], ss.get_dx_value(index, x, y, 0, mode));
        }
    }
}

// The sons of a refinement cover the element once: integrating a function over every son, with
// the area ratio of each son map, gives its integral over the element.
TEST(PrecalcShapeset, SonsTileTheElement)
{
    H1ShapesetJacobi ss;
    PrecalcShapeset pss(&ss);
    struct Case {
        int mode, index, order;
        std::vector<std::vector<int>> refinements;
    };
    const Case cases[] = {
        {0, 12, 6, {{0, 1, 2, 3}}},
        {0, 40, 14, {{0, 1, 2, 3}}},
        {1, 32, 5, {{0, 1, 2, 3}, {4, 5}, {6, 7}}},
        {1, 100, 20, {{0, 1, 2, 3}, {4, 5}, {6, 7}}},
    };
    Element elements[2] = {make_element(3), make_element(4)};
    for (const Case& c : cases) {
        pss.set_active_element(&elements[c.mode]);
        pss.set_active_shape(c.index);
        double whole = integral(pss, c.order, c.mode);
        EXPECT_GT(whole, 1e-6);
        for (const auto& sons : c.refinements) {
            double sum = 0;
            for (int son : sons) {
                pss.push_transform(son);
                sum += integral(pss, c.order, c.mode);
                pss.pop_transform();
            }
            EXPECT_NEAR(sum, whole, 1e-12 * whole) << "mode " << c.mode << ", index " << c.index;
        }
    }
    // The square of a barycentric coordinate integrates to area / 6; that of the bilinear vertex
    // function to (integral of ((1 + t)/2)^2 over [-1, 1])^2 = (2/3)^2.
    Element tri = make_element(3), quad = make_element(4);
    pss.set_active_element(&tri);
    pss.set_active_shape(0);
    EXPECT_NEAR(integral(pss, 2, 0), 1.0 / 3, 1e-15);
    pss.set_active_element(&quad);
    pss.set_active_shape(16);
    EXPECT_NEAR(integral(pss, 4, 1), 4.0 / 9, 1e-15);
}

TEST(PrecalcShapeset, MasksSelectTheTablesWritten)
{
    H1ShapesetJacobi ss;
    PrecalcShapeset pss(&ss);
    Element tri = make_element(3);
    pss.set_active_element(&tri);
    pss.set_active_shape(0);
    pss.set_quad_order(2, V2D_VAL_0);
    double before = pss.get_fn_values()[0];
    // Second derivatives are not tabulated: the mask writes nothing but the tables are valid.
    pss.set_active_shape(1);
    EXPECT_THROW(pss.get_fn_values(), Vosmek::Exceptions::Exception);
    pss.set_quad_order(2, V2D_DXX_0 | V2D_DXY_0);
    EXPECT_EQ(pss.get_fn_values()[0], before);
    // A scalar shapeset has no component 1.
    pss.set_quad_order(2, V2D_FIRST_ORDER_KINDS);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(pss.get_fn_values(1)[k], 0.0);
    EXPECT_NE(pss.get_fn_values(0)[0], before);
}

TEST(PrecalcShapeset, OrdersOfTheActiveShape)
{
    H1ShapesetJacobi ss;
    PrecalcShapeset pss(&ss);
    Element quad = make_element(4), tri = make_element(3);
    // Bubble l3(x) l5(y): order (h = 3, v = 5).
    pss.set_active_element(&quad);
    pss.set_active_shape(48);
    EXPECT_EQ(ss.get_order(48, 1), V2D_MAKE_QUAD_ORDER(3, 5));
    EXPECT_EQ(pss.get_fn_order(), 5);
    EXPECT_EQ(pss.get_shape_edge_order(0), 3);
    EXPECT_EQ(pss.get_shape_edge_order(2), 3);
    EXPECT_EQ(pss.get_shape_edge_order(1), 5);
    EXPECT_EQ(pss.get_shape_edge_order(3), 5);
    pss.set_quad_order(3, V2D_VAL_0);
    EXPECT_EQ(pss.get_fn_order(), 3);

    pss.set_active_element(&tri);
    pss.set_active_shape(44);
    for (int e = 0; e < 3; e++)
        EXPECT_EQ(pss.get_shape_edge_order(e), 7);
    EXPECT_EQ(pss.get_space_type(), VOSMEK_H1_SPACE);

    // A constrained edge function has the order it names.
    pss.set_active_shape(Shapeset::get_constrained_edge_index(1, 4, 0, 2));
    EXPECT_EQ(pss.get_fn_order(), 4);
    pss.set_quad_order(4, V2D_VAL_0);
    EXPECT_TRUE(std::isfinite(pss.get_fn_values()[0]));
}

TEST(PrecalcShapeset, AnOrderBeyondTheTablesLeavesThemInvalid)
{
    H1ShapesetJacobi ss;
    PrecalcShapeset pss(&ss);
    Element tri = make_element(3);
    pss.set_active_element(&tri);
    pss.set_active_shape(3);
    EXPECT_THROW(pss.set_quad_order(84, V2D_VAL_0), Vosmek::Exceptions::Exception);
    EXPECT_THROW(pss.get_fn_values(), Vosmek::Exceptions::Exception);
}

// The tables shared by every shapeset object of a class hold exactly what the shapeset gives at
// the quadrature points, whichever object asked first and even after it is gone; several threads
// filling them at once get the same tables. Constrained functions, and quadratures that do not
// live as long as the program, have no tables.
TEST(ShapeValueTables, SharedValuesAreTheShapesetsOwn)
{
    H1ShapesetJacobi reference;
    ShapeValueTables* tables = nullptr;
    {
        H1ShapesetJacobi first;
        tables = ShapeValueTables::find(first, &g_quad_2d_std);
    }
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(ShapeValueTables::find(reference, &g_quad_2d_std), tables);
    EXPECT_NE(ShapeValueTables::find(reference, &get_cheb_quad()), tables);
    EXPECT_EQ(tables->values(0, 4, -1 - (1 << 3)), nullptr);
    EXPECT_EQ(tables->values(0, 4, reference.get_max_index(0) + 1), nullptr);

    struct Case {
        int mode, table, index;
    };
    // Vertex, edge and bubble functions; volume tables and an edge table.
    const int edge_table = g_quad_2d_std.get_edge_points(2, 6, 1);
    const Case cases[] = {{0, 1, 0}, {0, 7, 20},  {0, 19, reference.get_max_index(0)},
                          {1, 0, 3}, {1, 24, 90}, {1, edge_table, 7}};
    std::vector<const double*> seen(std::size(cases) * 16);
#pragma omp parallel for num_threads(16)
    for (int k = 0; k < static_cast<int>(seen.size()); k++) {
        const Case& c = cases[k % std::size(cases)];
        seen[k] = tables->values(c.mode, c.table, c.index);
    }
    for (std::size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        for (std::size_t k = i; k < seen.size(); k += std::size(cases))
            EXPECT_EQ(seen[k], seen[i]) << "one table per function";
        const int np = g_quad_2d_std.get_num_points(c.table, c.mode);
        const double3* pts = g_quad_2d_std.get_points(c.table, c.mode);
        for (int kind = 0; kind < 3; kind++)
            for (int p = 0; p < np; p++)
                EXPECT_EQ(seen[i][kind * np + p],
                          reference.get_value(kind, c.index, pts[p][0], pts[p][1], 0, c.mode))
                    << "case " << i << " kind " << kind << " point " << p;
    }
}

// At the Chebyshev points of solutions the tables hold the values alone, the shapeset's own to the
// bit; a function copies its values from there and evaluates the derivatives itself.
TEST(ShapeValueTables, ChebyshevTablesHoldTheValuesAlone)
{
    H1ShapesetJacobi shapeset;
    const Quad2D& cheb = get_cheb_quad();
    ShapeValueTables* tables = ShapeValueTables::find(shapeset, &cheb);
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->get_kinds(), 1);
    EXPECT_EQ(ShapeValueTables::find(shapeset, &g_quad_2d_std)->get_kinds(), 3);
    PrecalcShapeset pss(&shapeset);
    pss.set_quad_2d(&cheb);
    Element elements[2] = {make_element(3), make_element(4)};
    for (int mode = 0; mode < 2; mode++) {
        pss.set_active_element(&elements[mode]);
        const int order = 7;
        const int np = cheb.get_num_points(order, mode);
        const double3* pts = cheb.get_points(order, mode);
        for (int index : {0, 11, shapeset.get_max_index(mode)}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", index " << index);
            const double* shared = tables->values(mode, order, index);
            ASSERT_NE(shared, nullptr);
            pss.set_active_shape(index);
            pss.set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
            for (int p = 0; p < np; p++) {
                const double x = pts[p][0], y = pts[p][1];
                EXPECT_EQ(std::memcmp(&shared[p], &pss.get_fn_values()[p], sizeof(double)), 0);
                EXPECT_EQ(shared[p], shapeset.get_value(0, index, x, y, 0, mode));
                EXPECT_EQ(pss.get_dx_values()[p], shapeset.get_value(1, index, x, y, 0, mode));
                EXPECT_EQ(pss.get_dy_values()[p], shapeset.get_value(2, index, x, y, 0, mode));
            }
        }
    }
}

// The row of shared tables is kept from one element to the next, and follows the element's mode,
// the order and the quadrature; a sub-element has none, and nor have the Chebyshev points. Each
// function of a row is what get_shared_values_of gives for it.
TEST(ShapeValueTables, RowFollowsTheModeTheOrderAndTheQuadrature)
{
    H1ShapesetJacobi shapeset;
    PrecalcShapeset pss(&shapeset);
    Element triangle = make_element(3), quad = make_element(4);
    const struct {
        Element* element;
        int order;
        bool cheb;
    } steps[] = {{&triangle, 4, false}, {&quad, 4, false},    {&quad, 6, false},
                 {&triangle, 6, false}, {&triangle, 6, true}, {&triangle, 6, false}};
    ShapeValueTables* std_tables = ShapeValueTables::find(shapeset, &g_quad_2d_std);
    ShapeValueTables* cheb_tables = ShapeValueTables::find(shapeset, &get_cheb_quad());
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "mode " << step.element->get_mode() << ", order "
                                        << step.order << ", cheb " << step.cheb);
        const Quad2D* quad_2d = step.cheb ? static_cast<const Quad2D*>(&get_cheb_quad())
                                          : static_cast<const Quad2D*>(&g_quad_2d_std);
        pss.set_quad_2d(quad_2d);
        pss.set_active_element(step.element);
        const int mode = step.element->get_mode();
        ShapeValueTables::Row* row = pss.get_shared_row(step.order);
        if (step.cheb) {
            // The values alone: no row to read derivatives from in place.
            EXPECT_EQ(row, nullptr);
            EXPECT_EQ(pss.get_shared_values_of(0, step.order), nullptr);
            ASSERT_NE(cheb_tables->row(mode, step.order), nullptr);
            EXPECT_EQ(cheb_tables->row(mode, step.order)->num_points(),
                      quad_2d->get_num_points(step.order, mode));
            continue;
        }
        ASSERT_NE(row, nullptr);
        ShapeValueTables* tables = std_tables;
        EXPECT_EQ(row, tables->row(mode, step.order));
        EXPECT_EQ(row->num_points(), quad_2d->get_num_points(step.order, mode));
        for (int index : {0, 3, shapeset.get_max_index(mode)})
            EXPECT_EQ(row->values(index), pss.get_shared_values_of(index, step.order));
        EXPECT_EQ(row->values(-1), nullptr);
        EXPECT_EQ(row->values(shapeset.get_max_index(mode) + 1), nullptr);
    }
    pss.push_transform(1);
    EXPECT_EQ(pss.get_shared_row(6), nullptr);
    pss.pop_transform();
    EXPECT_NE(pss.get_shared_row(6), nullptr);
    EXPECT_EQ(pss.get_shared_row(g_quad_2d_std.get_num_tables(0)), nullptr);
}
