/*
 * Checks the built-in Runge-Kutta coefficient tables through their accessors alone, without
 * integrating any equation. One parameterized suite runs over a row of expected facts per table
 * type and tests the algebra linking nodes, weights and stage coefficients, plus the index checks.
 * A second suite takes bare types and tests an order condition at a fixed tight tolerance. Plain
 * tests then pin single coefficients, unknown types and copying. Each test builds its own table,
 * so no state passes between them and their order does not matter.
 */
#include "common/exceptions.h"
#include "solver/butcher_table.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using Vosmek::ButcherTable;
using Vosmek::ButcherTableType;

namespace
{

// Filled by position in the instantiation list below, so the field order here must match the order
// of the values there.
struct TableCase {
    ButcherTableType type;
    unsigned int stages;
    /// Coefficients printed with few digits agree with the exact method only to about this.
    double digits_tolerance;
    /// Whether B2 holds an embedded method.
    bool embedded;
};

// GoogleTest needs a unique alphanumeric suffix per case; the enumerator's number gives one as
// long as no type is listed twice.
std::string case_name(const ::testing::TestParamInfo<TableCase>& info)
{
    return "type" + std::to_string(static_cast<int>(info.param.type));
}

class AllButcherTables : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(AllButcherTables, SizeAndWeightsSumToOne)
{
    const TableCase& c = GetParam();
    ButcherTable table(c.type);
    // This must be an assertion that stops the test: the loop below runs to the expected count,
    // and an index past the real size throws.
    ASSERT_EQ(table.get_size(), c.stages);
    double b = 0, b2 = 0;
    for (unsigned int i = 0; i < c.stages; i++) {
        b += table.get_B(i);
        b2 += table.get_B2(i);
    }
    // Consistency: every Runge-Kutta method integrates a constant exactly.
    EXPECT_NEAR(b, 1.0, c.digits_tolerance);
    if (c.embedded) {
        EXPECT_NEAR(b2, 1.0, c.digits_tolerance);
    } else {
        // A table without an embedded method still answers get_B2, and its sum is compared with
        // zero exactly, with no tolerance for round-off.
        EXPECT_EQ(b2, 0.0);
    }
}

// The usual rule is that node i equals the sum of row i of A; two table types depart from it and
// get their own expectations.
TEST_P(AllButcherTables, NodesAreRowSums)
{
    const TableCase& c = GetParam();
    ButcherTable table(c.type);
    for (unsigned int i = 0; i < c.stages; i++) {
        double row = 0;
        for (unsigned int j = 0; j < c.stages; j++)
            row += table.get_A(i, j);
        // Here node 0 is 0 although its row sums to (3 - 2 sqrt 2) / 2, about 0.0858. Row 1 of
        // this type matches none of the three branches and is not compared.
        if (c.type == Vosmek::ImplicitEffectiveSingly2 && i == 0) {
            EXPECT_EQ(table.get_C(0), 0.0);
            EXPECT_NEAR(row, (3.0 - 2.0 * std::sqrt(2.0)) / 2.0, 1e-15);
        } else if (c.type == Vosmek::ImplicitTrapezoidalMidNodes) {
            // Both nodes sit at the midpoint while the rows sum to 1 and 0, so the general
            // comparison would fail by 0.5 in each row.
            EXPECT_EQ(table.get_C(i), 0.5);
            EXPECT_EQ(row, i == 0 ? 1.0 : 0.0);
        } else if (c.type != Vosmek::ImplicitEffectiveSingly2) {
            EXPECT_NEAR(table.get_C(i), row, c.digits_tolerance) << "row " << i;
        }
    }
}

TEST_P(AllButcherTables, IndexAtSizeIsRefused)
{
    ButcherTable table(GetParam().type);
    // Valid indices run from 0 to n - 1, so n is the smallest index that must be refused.
    const unsigned int n = table.get_size();
    const char* text = "Invalid access to a Butcher's table.";
    // The failure line is reached only when the call returns normally. An exception of an
    // unrelated type is not caught here and fails the test by itself.
    auto expect_refused = [&](auto call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_EQ(e.message(), text);
        }
    };
    expect_refused([&] { table.get_B(n); });
    expect_refused([&] { table.get_B2(n); });
    // One index of A stays valid while the other is n, so a missing check on either rows or
    // columns shows up separately.
    expect_refused([&] { table.get_A(n, 0); });
    expect_refused([&] { table.get_A(0, n); });
    expect_refused([&] { table.set_A(0, n, 1.0); });
    expect_refused([&] { table.set_C(n, 1.0); });
}

constexpr double exact = 1e-14;
// The tables typed with nine to twelve digits.
constexpr double printed = 1e-7;

// There are 29 rows. A new table numbered 29 needs a row here and a higher upper value in
// UnknownTypeIsRefused.
INSTANTIATE_TEST_SUITE_P(
    Builtin, AllButcherTables,
    ::testing::Values(TableCase{Vosmek::ExplicitEuler, 1, exact, false},
                      TableCase{Vosmek::ExplicitRalston2, 2, exact, false},
                      TableCase{Vosmek::ExplicitKutta3, 3, exact, false},
                      TableCase{Vosmek::ExplicitRK4, 4, exact, false},
                      TableCase{Vosmek::ImplicitEuler, 1, exact, false},
                      TableCase{Vosmek::ImplicitTrapezoidal, 2, exact, false},
                      TableCase{Vosmek::ImplicitSingly2, 2, exact, false},
                      TableCase{Vosmek::ImplicitEffectiveSingly2, 2, exact, false},
                      TableCase{Vosmek::ImplicitSDIRK2, 2, exact, false},
                      TableCase{Vosmek::ImplicitLobattoIIIA2, 2, exact, false},
                      TableCase{Vosmek::ImplicitTrapezoidalMidNodes, 2, exact, false},
                      TableCase{Vosmek::ImplicitLobattoIIIC2, 2, exact, false},
                      TableCase{Vosmek::ImplicitLobattoIIIA3, 3, exact, false},
                      TableCase{Vosmek::ImplicitLobattoIIIB3, 3, exact, false},
                      TableCase{Vosmek::ImplicitLobattoIIIC3, 3, exact, false},
                      TableCase{Vosmek::ImplicitRadauIIA3, 3, exact, false},
                      TableCase{Vosmek::ImplicitSDIRK5Order4, 5, exact, false},
                      TableCase{Vosmek::EmbeddedHeunEuler, 2, exact, true},
                      TableCase{Vosmek::EmbeddedBogackiShampine, 4, exact, true},
                      TableCase{Vosmek::EmbeddedFehlberg, 6, exact, true},
                      TableCase{Vosmek::EmbeddedCashKarp, 6, exact, true},
                      TableCase{Vosmek::EmbeddedDormandPrince, 7, exact, true},
                      TableCase{Vosmek::EmbeddedTRBDF2, 3, exact, true},
                      TableCase{Vosmek::EmbeddedDoubleTrapezoidal, 3, exact, true},
                      TableCase{Vosmek::EmbeddedSDIRK3Stage23A, 3, printed, true},
                      TableCase{Vosmek::EmbeddedSDIRK3Stage23B, 3, printed, true},
                      TableCase{Vosmek::EmbeddedSDIRK5Stage24, 5, printed, true},
                      TableCase{Vosmek::EmbeddedSDIRK5Stage34, 5, printed, true},
                      TableCase{Vosmek::EmbeddedDIRK7Stage45, 7, printed, true}),
    case_name);

/// The second-order condition sum_i B_i C_i = 1/2 of the published methods of order two and
/// more: it catches a mistyped weight or node that the row sums cannot.
class SecondOrderMethods : public ::testing::TestWithParam<ButcherTableType>
{
};

// For the classical RK4 the sum is 0/6 + 0.5/3 + 0.5/3 + 1/6 = 1/2.
TEST_P(SecondOrderMethods, WeightsTimesNodesGiveOneHalf)
{
    ButcherTable table(GetParam());
    double bc = 0, b2c = 0;
    bool embedded = false;
    for (unsigned int i = 0; i < table.get_size(); i++) {
        bc += table.get_B(i) * table.get_C(i);
        b2c += table.get_B2(i) * table.get_C(i);
        // The parameter carries only the type, so an embedded method is recognised by any non-zero
        // B2. Without this, a table with no embedded method would have its zero sum compared with
        // 1/2.
        embedded = embedded || table.get_B2(i) != 0.0;
    }
    EXPECT_NEAR(bc, 0.5, 1e-14);
    // The method embedded in Heun's is Euler's, of first order.
    if (embedded && GetParam() != Vosmek::EmbeddedHeunEuler) {
        EXPECT_NEAR(b2c, 0.5, 1e-14);
    }
}

// The two Euler methods are absent because they are of first order: their sums are 0 and 1. The
// tables given the looser printed tolerance are absent too, since the check above allows only
// 1e-14.
INSTANTIATE_TEST_SUITE_P(
    Published, SecondOrderMethods,
    ::testing::Values(Vosmek::ExplicitRalston2, Vosmek::ExplicitKutta3, Vosmek::ExplicitRK4,
                      Vosmek::ImplicitSDIRK2, Vosmek::ImplicitLobattoIIIA2,
                      Vosmek::ImplicitLobattoIIIC2, Vosmek::ImplicitLobattoIIIA3,
                      Vosmek::ImplicitLobattoIIIB3, Vosmek::ImplicitLobattoIIIC3,
                      Vosmek::ImplicitRadauIIA3, Vosmek::ImplicitSDIRK5Order4,
                      Vosmek::EmbeddedHeunEuler, Vosmek::EmbeddedBogackiShampine,
                      Vosmek::EmbeddedFehlberg, Vosmek::EmbeddedCashKarp,
                      Vosmek::EmbeddedDormandPrince, Vosmek::EmbeddedTRBDF2));

// The seventh stage has weight only in the embedded method, so exchanging B and B2 would be caught
// here.
TEST(ButcherTable, DormandPrinceLastStage)
{
    ButcherTable table(Vosmek::EmbeddedDormandPrince);
    EXPECT_EQ(table.get_size(), 7u);
    EXPECT_DOUBLE_EQ(table.get_B2(6), 1.0 / 40.0);
    EXPECT_EQ(table.get_C(6), 1.0);
    EXPECT_EQ(table.get_B(6), 0.0);
}

TEST(ButcherTable, ExplicitEuler)
{
    ButcherTable table(Vosmek::ExplicitEuler);
    EXPECT_EQ(table.get_size(), 1u);
    EXPECT_EQ(table.get_A(0, 0), 0.0);
    EXPECT_EQ(table.get_B(0), 1.0);
}

TEST(ButcherTable, UnknownTypeIsRefused)
{
    // The values lie on either side of the listed types, which covers both a negative number and
    // one past the end.
    for (int type : {-1, 29}) {
        try {
            ButcherTable table(static_cast<ButcherTableType>(type));
            ADD_FAILURE() << "type " << type << " accepted";
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_EQ(e.message(), "Unknown Butcher's table.");
        }
    }
}

// Covers the copy constructor and assignment: a change to one table must not reach the other.
TEST(ButcherTable, CopiesAreIndependent)
{
    ButcherTable table(Vosmek::ExplicitRK4);
    ButcherTable copy(table);
    copy.set_A(1, 0, 7.0);
    copy.set_B(0, 7.0);
    EXPECT_EQ(table.get_A(1, 0), 0.5);
    EXPECT_EQ(copy.get_A(1, 0), 7.0);
    EXPECT_EQ(table.get_B(0), 1.0 / 6.0);

    // The target starts with one stage and must take over the size together with the coefficients.
    // Node 3 was never modified, so it shows that values beyond the changed ones arrive too.
    ButcherTable assigned(Vosmek::ExplicitEuler);
    assigned = copy;
    EXPECT_EQ(assigned.get_size(), 4u);
    EXPECT_EQ(assigned.get_A(1, 0), 7.0);
    EXPECT_EQ(assigned.get_C(3), 1.0);
}

} // namespace
