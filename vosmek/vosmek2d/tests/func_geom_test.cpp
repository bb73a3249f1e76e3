/*
 * Checks the records that hold function values, derivatives and geometry at integration points,
 * and the two-sided versions that join an element with its neighbour. The arrays are filled with
 * numbers that encode both array and point, so a swapped, skipped or doubly processed array shows
 * up as a wrong value. Sums and differences change the left operand in place, and mismatched
 * operands are refused with an exact message. Several tests compare pointers as well as values,
 * because the interface records share arrays with the records they wrap.
 */
#include "common/exceptions.h"
#include "weakform/discontinuous_func.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/interface_geom.h"

#include <gtest/gtest.h>
#include <string>

using namespace Vosmek::Vosmek2D;

namespace
{

// Entry i of array a becomes base + 10 * a + i, so with base 100 the entry dy[2] is 100 + 20 + 2 =
// 122. All four arrays are written even when nc is 1, which lets a test see whether the fourth was
// left alone.
Func<double> filled(int np, int nc, double base)
{
    Func<double> f(np, nc);
    for (int a = 0; a < 4; a++)
        for (int i = 0; i < np; i++)
            (a == 0 ? f.val : a == 1 ? f.dx : a == 2 ? f.dy : f.div)[i] = base + 10 * a + i;
    return f;
}

TEST(Func, FreshRecordHasNoCounts)
{
    Func<double> f;
    EXPECT_EQ(f.np, -1);
    EXPECT_EQ(f.nc, -1);
    // The vector view shares the scalar view's storage.
    EXPECT_EQ(f.val0, f.val);
    EXPECT_EQ(f.val1, f.dx);
    EXPECT_EQ(f.curl, f.dy);
    EXPECT_NE(f.div, f.dy);
}

TEST(Func, TwoComponentDifferenceTouchesEachArrayOnce)
{
    Func<double> a = filled(5, 2, 100.0);
    const Func<double> b = filled(5, 2, 1.0);
    // The operands differ only in base, so each entry drops by 99. val0, val1 and curl are second
    // names for val, dx and dy; processing both views would subtract twice and leave 100 - 1 - 1 =
    // 98 in val0[0].
    a.subtract(b);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(a.val0[i], 99.0);
        EXPECT_EQ(a.val1[i], 99.0);
        EXPECT_EQ(a.curl[i], 99.0);
        EXPECT_EQ(a.div[i], 99.0);
    }
    a.add(b);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(a.div[i], 100.0 + 30 + i);
}

TEST(Func, ScalarSumLeavesFourthArray)
{
    Func<double> a = filled(3, 1, 0.0);
    // With one component div takes no part: dy[i] becomes (20 + i) + (21 + i), while div keeps 30
    // + i.
    a.add(filled(3, 1, 1.0));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(a.val[i], 1.0 + 2 * i);
        EXPECT_EQ(a.dy[i], 41.0 + 2 * i);
        EXPECT_EQ(a.div[i], 30.0 + i);
    }
}

TEST(Func, MismatchedRecordsAreRefused)
{
    struct Case {
        int np, nc;
        const char* subtract_text;
        const char* add_text;
    };
    const Case cases[] = {
        {4, 1,
         "Unable to subtract a function due to a different number of integration points (this: "
         "3, other: 4)",
         "Unable to add a function due to a different number of integration points (this: 3, "
         "other: 4)"},
        {3, 2,
         "Unable to subtract a function due to a different number of components (this: 1, "
         "other: 2)",
         "Unable to add a function due to a different number of components (this: 1, other: 2)"},
    };
    for (const Case& c : cases) {
        Func<double> a(3, 1), b(c.np, c.nc);
        try {
            a.subtract(b);
            // Reached only when nothing was thrown. ADD_FAILURE is not fatal, so the remaining
            // checks and cases still run.
            ADD_FAILURE();
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_EQ(e.message(), c.subtract_text);
        }
        try {
            a.add(b);
            ADD_FAILURE();
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_EQ(e.message(), c.add_text);
        }
    }
}

TEST(Geom, PlainRecordHasNoNeighbour)
{
    Geom<double> g;
    EXPECT_EQ(g.isurf, 4);
    EXPECT_EQ(g.edge_marker, -1);
    const std::string text =
        "Neighboring elements are not defined and so are not function traces on their "
        "interface. Did you forget setting V2D_ANY_INNER_EDGE in add_matrix/vector_form?";
    try {
        g.get_neighbor_marker();
        ADD_FAILURE();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), text);
    }
    EXPECT_THROW(g.get_neighbor_id(), Vosmek::Exceptions::Exception);
    EXPECT_THROW(g.get_neighbor_diam(), Vosmek::Exceptions::Exception);
}

TEST(Geom, InterfaceSharesArraysAndAnswersNeighbour)
{
    // Comes from new because ig.free() releases both the arrays and this record; g must not be
    // used after that call.
    auto* g = new Geom<double>;
    g->x = new double[2]{1.0, 2.0};
    g->nx = new double[2]{0.0, 1.0};
    g->id = 7;
    g->isurf = 2;
    g->edge_marker = 3;
    InterfaceGeom<double> ig(g, 5, 11, 0.25);
    EXPECT_EQ(ig.x, g->x);
    EXPECT_EQ(ig.nx, g->nx);
    EXPECT_EQ(ig.id, 7);
    EXPECT_EQ(ig.isurf, 2);
    EXPECT_EQ(ig.edge_marker, 3);
    EXPECT_EQ(ig.get_neighbor_marker(), 5);
    EXPECT_EQ(ig.get_neighbor_id(), 11);
    EXPECT_EQ(ig.get_neighbor_diam(), 0.25);
    // Releases the arrays and the wrapped record (AddressSanitizer watches both).
    ig.free();
    EXPECT_EQ(ig.wrapped, nullptr);
}

TEST(DiscontinuousFunc, ReversedNeighbourRunsBackwards)
{
    auto* central = new Func<double>(filled(4, 1, 0.0));
    auto* neighbor = new Func<double>(filled(4, 1, 100.0));
    // Reversal reads neighbour entry 3 - i at point i, so val_neighbor[0] is 103 and
    // val_neighbor[3] is 100.
    DiscontinuousFunc<double> both(central, neighbor, /* reverse = */ true);
    EXPECT_EQ(both.np, 4);
    EXPECT_EQ(both.val, central->val);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(both.val_neighbor[i], 100.0 + 3 - i);
        EXPECT_EQ(both.dy_neighbor[i], 120.0 + 3 - i);
    }

    DiscontinuousFunc<double> other(new Func<double>(filled(4, 1, 0.0)),
                                    new Func<double>(filled(4, 1, 1.0)), true);
    // Both sides are subtracted: the neighbour gives (103 - i) - (4 - i) = 99 at each point, and
    // the wrapped record must show the change too.
    both.subtract(other);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(both.val[i], 0.0);
        EXPECT_EQ(both.val_neighbor[i], 99.0);
        EXPECT_EQ(both.neighbor_fn->val[i], 99.0);
    }
}

TEST(DiscontinuousFunc, OneSided)
{
    // The flag picks the side, false for central and true for neighbour; the pointers of the
    // absent side stay null.
    DiscontinuousFunc<double> central(new Func<double>(filled(2, 1, 0.0)), false);
    EXPECT_NE(central.val, nullptr);
    EXPECT_EQ(central.neighbor_fn, nullptr);
    EXPECT_EQ(central.val_neighbor, nullptr);

    auto* fn = new Func<double>(filled(2, 1, 0.0));
    DiscontinuousFunc<double> neighbor(fn, true);
    EXPECT_EQ(neighbor.central_fn, nullptr);
    EXPECT_EQ(neighbor.val, nullptr);
    EXPECT_EQ(neighbor.val_neighbor, fn->val);
}

} // namespace
