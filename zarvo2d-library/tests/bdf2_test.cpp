// Variable-step backward differentiation tables: exactness on polynomials over uneven steps, the
// classical constant-step coefficients, the reuse flag, the right-hand-side sum over previous
// levels, the refused orders and the built-in convergence study.

#include "common/exceptions.h"
#include "vosmek2d/bdf2.h"
#include "weakform/func.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;

namespace
{

// Exposes the coefficients and the one-step solve of the abstract table.
class Table : public BDF2ATable
{
public:
    double coefficient(int i) { return alpha()[i]; }
    double step(QList<double> values, double f) { return testCalcValue(0.0, values, f); }
};

// The derivative the table gives at the new level for samples of u at the levels.
template <typename U> double tableDerivative(Table& table, const QList<double>& steps, U u)
{
    // Times of the levels, counted back from the new one at t = 0.
    double derivative = table.coefficient(0) * u(0.0);
    double t = 0.0;
    for (int i = 1; i <= table.order(); i++) {
        t -= steps[steps.size() - i];
        derivative += table.coefficient(i) * u(t);
    }
    return derivative;
}

struct ExactnessCase {
    int order;
    QList<double> steps;
};

class BDF2Exactness : public ::testing::TestWithParam<ExactnessCase>
{
};

// A formula of order p differentiates every polynomial of degree <= p exactly on its steps.
TEST_P(BDF2Exactness, DifferentiatesPolynomialsUpToItsOrder)
{
    const ExactnessCase& c = GetParam();
    Table table;
    table.setOrderAndPreviousSteps(c.order, c.steps);
    ASSERT_EQ(table.order(), c.order);
    ASSERT_EQ(table.n(), c.order);
    EXPECT_DOUBLE_EQ(table.matrixFormCoefficient(), table.coefficient(0));

    // Shift the origin so that every monomial has a nonzero derivative at the new level.
    const double t0 = 0.37;
    for (int degree = 0; degree <= c.order; degree++) {
        auto u = [&](double t) { return std::pow(t + t0, degree); };
        const double exact = degree == 0 ? 0.0 : degree * std::pow(t0, degree - 1);
        EXPECT_NEAR(tableDerivative(table, c.steps, u), exact, 1e-9 * (1.0 + std::fabs(exact)))
            << "degree " << degree;
    }
    // One degree more is not exact on uneven steps: the formula has exactly the order asked.
    auto u = [&](double t) { return std::pow(t + t0, c.order + 1); };
    EXPECT_GT(std::fabs(tableDerivative(table, c.steps, u) - (c.order + 1) * std::pow(t0, c.order)),
              1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    UnevenSteps, BDF2Exactness,
    ::testing::Values(ExactnessCase{1, {0.25}}, ExactnessCase{1, {0.1, 0.7, 0.05}},
                      ExactnessCase{2, {0.3, 0.1}}, ExactnessCase{2, {0.5, 0.05, 0.2}},
                      ExactnessCase{3, {0.3, 0.5, 0.2}}, ExactnessCase{3, {0.01, 0.02, 0.08, 0.03}},
                      ExactnessCase{3, {0.2, 0.1, 0.1, 0.4}}));

TEST(BDF2Table, ConstantStepsGiveTheClassicalCoefficients)
{
    const double T = 0.125;
    const std::vector<std::vector<double>> classical = {
        {1.0, -1.0}, {1.5, -2.0, 0.5}, {11.0 / 6.0, -3.0, 1.5, -1.0 / 3.0}};
    for (int order = 1; order <= 3; order++) {
        Table table;
        table.setOrderAndPreviousSteps(order, {T, T, T, T});
        for (int i = 0; i <= order; i++)
            EXPECT_NEAR(table.coefficient(i), classical[order - 1][i] / T, 1e-12)
                << "order " << order << ", alpha" << i;
    }
}

TEST(BDF2Table, FirstOrderIgnoresTheEarlierSteps)
{
    Table table;
    // One step only: accepted, and no ratio is formed.
    table.setOrderAndPreviousSteps(1, {0.5});
    EXPECT_DOUBLE_EQ(table.coefficient(0), 2.0);
    EXPECT_DOUBLE_EQ(table.coefficient(1), -2.0);
    table.setOrderAndPreviousSteps(1, {3.0, 0.0001, 0.2});
    EXPECT_DOUBLE_EQ(table.coefficient(0), 5.0);
    EXPECT_DOUBLE_EQ(table.coefficient(1), -5.0);
}

// The reuse flag: true only for the same order over steps as long as the previous latest step.
TEST(BDF2Table, ReportsWhenTheCoefficientsAreUnchanged)
{
    struct Call {
        int order;
        QList<double> steps;
        bool unchanged;
    };
    const std::vector<Call> calls = {
        {1, {0.1}, false},                          // first call: no previous order
        {1, {0.1, 0.1}, true},                      // same order, same step
        {2, {0.1, 0.1, 0.1}, false},                // order raised
        {2, {0.1, 0.1, 0.1, 0.1}, true},            // constant steps from here on
        {2, {0.1, 0.1, 0.1, 0.1, 0.1}, true},       //
        {2, {0.1, 0.1, 0.1, 0.1, 0.1, 0.2}, false}, // the step grew
        // The last two steps equal the previous latest step, but the previous coefficients came
        // from the ratio 2 and these from the ratio 1: a matrix with the old alpha0 is wrong.
        {2, {0.1, 0.1, 0.1, 0.1, 0.1, 0.2, 0.2}, false},
        {2, {0.1, 0.1, 0.1, 0.1, 0.1, 0.2, 0.2, 0.2}, true},
        {2, {0.1, 0.1, 0.1, 0.1, 0.1, 0.2, 0.2, 0.2, 0.4, 0.2}, false}, // ratio 1/2 now
        {1, {0.2}, false},                                              // order lowered
        {1, {0.2}, true}, // a one-step history is compared too
        {1, {0.3}, false},
    };
    Table table;
    for (std::size_t i = 0; i < calls.size(); i++)
        EXPECT_EQ(table.setOrderAndPreviousSteps(calls[i].order, calls[i].steps),
                  calls[i].unchanged)
            << "call " << i;
}

// The length that gives a coefficient of the new level gives it back, on even and uneven
// histories; after constant steps, the coefficient of those steps asks for the same step again.
TEST(BDF2Table, LengthForACoefficientGivesItBack)
{
    const QList<double> uneven = {0.3, 0.05, 0.2};
    for (int order = 1; order <= 3; order++) {
        SCOPED_TRACE(order);
        const double constant = BDF2Table::constantStepCoefficient(order, 0.1);
        EXPECT_NEAR(BDF2Table::lengthForMatrixCoefficient(order, {0.1, 0.1, 0.1}, constant), 0.1,
                    1e-15);
        for (double coefficient : {0.5 * constant, constant, 7.0 * constant}) {
            const double length = BDF2Table::lengthForMatrixCoefficient(order, uneven, coefficient);
            QList<double> steps = uneven;
            steps.append(length);
            Table table;
            table.setOrderAndPreviousSteps(order, steps);
            EXPECT_TRUE(BDF2Table::sameMatrixCoefficient(coefficient, table.coefficient(0)))
                << coefficient << " " << table.coefficient(0);
        }
    }
    EXPECT_DOUBLE_EQ(BDF2Table::constantStepCoefficient(2, 0.25), 6.0);
    EXPECT_FALSE(BDF2Table::sameMatrixCoefficient(6.0, 6.0 * (1.0 + 1e-9)));
}

// BDF2 on steps that double and then quarter their length while keeping one coefficient of the
// new level per length (one matrix each) stays second order: y' = -10 (y - sin t) + cos t,
// y = sin t, up to t = 2 from exact starting levels; halving every length quarters the error.
TEST(BDF2Table, StepsThatKeepTheCoefficientStaySecondOrder)
{
    const double lambda = -10.0;
    const auto run = [lambda](double base, int& coefficients) {
        QList<double> steps = {base, base};
        QList<double> values = {0.0, std::sin(base), std::sin(2.0 * base)}; // oldest first
        double t = 2.0 * base;
        double previous = 0.0;
        coefficients = 0;
        Table table;
        while (t < 2.0 - 1e-12) {
            const double rung = t < 0.5 ? base : (t < 1.2 ? 2.0 * base : 0.5 * base);
            const double wanted = BDF2Table::constantStepCoefficient(2, rung);
            const double length = BDF2Table::lengthForMatrixCoefficient(2, steps, wanted);
            steps.append(length);
            t += length;
            table.setOrderAndPreviousSteps(2, steps);
            const double alpha0 = table.coefficient(0);
            EXPECT_TRUE(BDF2Table::sameMatrixCoefficient(wanted, alpha0));
            if (!BDF2Table::sameMatrixCoefficient(previous, alpha0))
                coefficients++;
            previous = alpha0;
            // alpha0 y + alpha1 y(0) + alpha2 y(1) = lambda (y - sin t) + cos t.
            const double rhs = std::cos(t) - lambda * std::sin(t) +
                               table.previousLevelFactor(0) * values.last() +
                               table.previousLevelFactor(1) * values.at(values.size() - 2);
            values.append(rhs / (alpha0 - lambda));
        }
        return std::abs(values.last() - std::sin(t));
    };
    int coarseCoefficients = 0;
    int fineCoefficients = 0;
    const double coarse = run(0.02, coarseCoefficients);
    const double fine = run(0.01, fineCoefficients);
    EXPECT_EQ(coarseCoefficients, 3);
    EXPECT_EQ(fineCoefficients, 3);
    EXPECT_NEAR(coarse / fine, 4.0, 0.8) << coarse << " " << fine;
}

TEST(BDF2Table, CopyKeepsOrderAndCoefficients)
{
    Table table;
    table.setOrderAndPreviousSteps(3, {0.3, 0.5, 0.2});
    Table copy(table);
    Table assigned;
    assigned = table;
    for (Table* t : {&copy, &assigned}) {
        EXPECT_EQ(t->order(), 3);
        for (int i = 0; i <= 3; i++)
            EXPECT_EQ(t->coefficient(i), table.coefficient(i));
        // The copy knows the latest step and the ratios: the same history counts as unchanged.
        EXPECT_TRUE(t->setOrderAndPreviousSteps(3, {0.3, 0.5, 0.2}));
    }
}

// Previous levels of a two-component field sit level by level at offset 4 of the external
// functions: level 0 = ext[4], ext[5]; level 1 = ext[6], ext[7]; level 2 = ext[8], ext[9].
class PreviousLevels : public ::testing::Test
{
protected:
    static constexpr int offset = 4;
    static constexpr int numberOfSolutions = 2;
    static constexpr int count = 10;
    static constexpr int point = 3;

    void SetUp() override
    {
        for (int i = 0; i < count; i++) {
            values.push_back(std::make_unique<Func<double>>(point + 1, 1));
            for (int p = 0; p <= point; p++)
                values[i]->val[p] = p == point ? 10.0 * (i + 1) : -1e6;
            valuePtrs.push_back(values[i].get());
            orders.push_back(std::make_unique<Func<Ord>>());
            orders[i]->val = Ord(i);
            orderPtrs.push_back(orders[i].get());
        }
    }

    std::vector<std::unique_ptr<Func<double>>> values;
    std::vector<Func<double>*> valuePtrs;
    std::vector<std::unique_ptr<Func<Ord>>> orders;
    std::vector<Func<Ord>*> orderPtrs;
};

TEST_F(PreviousLevels, SumsTheLevelsOfOneComponentAtOnePoint)
{
    Table table;
    table.setOrderAndPreviousSteps(2, {0.3, 0.1});
    // Component 1 reads ext[5] (level 0) and ext[7] (level 1) at the point.
    const double expected = -table.coefficient(1) * 60.0 - table.coefficient(2) * 80.0;
    EXPECT_NEAR(table.vectorFormCoefficient(valuePtrs.data(), 1, numberOfSolutions, offset, point),
                expected, 1e-12);
    // Its order is the highest order among those levels.
    EXPECT_EQ(table.vectorFormCoefficient(orderPtrs.data(), 1, numberOfSolutions, offset, point)
                  .get_order(),
              7);

    table.setOrderAndPreviousSteps(3, {0.2, 0.3, 0.1});
    const double third =
        -table.coefficient(1) * 50.0 - table.coefficient(2) * 70.0 - table.coefficient(3) * 90.0;
    EXPECT_NEAR(table.vectorFormCoefficient(valuePtrs.data(), 0, numberOfSolutions, offset, point),
                third, 1e-12);
    EXPECT_EQ(table.vectorFormCoefficient(orderPtrs.data(), 0, numberOfSolutions, offset, point)
                  .get_order(),
              8);
}

TEST_F(PreviousLevels, NoOrderGivesZero)
{
    // A fresh table has order -100 and reads nothing.
    Table table;
    EXPECT_EQ(table.order(), -100);
    EXPECT_EQ(table.vectorFormCoefficient(valuePtrs.data(), 0, numberOfSolutions, offset, point),
              0.0);
    EXPECT_EQ(table.vectorFormCoefficient(orderPtrs.data(), 0, numberOfSolutions, offset, point)
                  .get_order(),
              0);
}

// Refused settings fail their internal checks; the order is kept as given, and nothing reads or
// writes outside the table or the history.
TEST(BDF2Table, RefusesTooFewStepsAndUnknownOrders)
{
    struct Refusal {
        int order;
        QList<double> steps;
        const char* check;
    };
    QList<double> longHistory;
    for (int i = 0; i < 30; i++)
        longHistory.append(0.1 + 0.01 * i);
    const std::vector<Refusal> refusals = {
        {2, {0.1}, "numSteps >= m_n"},        {3, {0.1, 0.1}, "numSteps >= m_n"},
        {1, {}, "numSteps >= m_n"},           {4, {0.1, 0.1, 0.1, 0.1}, "Failed assertion: 0 in"},
        {0, {0.1}, "Failed assertion: 0 in"}, {0, {}, "Failed assertion: 0 in"},
        {-2, {}, "Failed assertion: 0 in"},   {25, longHistory, "Failed assertion: 0 in"},
    };
    for (const Refusal& r : refusals) {
        Table table;
        try {
            table.setOrderAndPreviousSteps(r.order, r.steps);
            ADD_FAILURE() << "order " << r.order << " accepted";
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(r.check), std::string::npos)
                << "order " << r.order << ": " << e.what();
        }
        EXPECT_EQ(table.order(), r.order);
    }
}

// The one-step solve of y' = f: with order 1 it is implicit Euler.
TEST(BDF2Table, OneStepSolvesTheScalarEquation)
{
    Table table;
    table.setOrderAndPreviousSteps(1, {0.25});
    EXPECT_DOUBLE_EQ(table.step({7.0, 2.0}, 4.0), 2.0 + 0.25 * 4.0);
    // Order 2, constant steps: (3 y - 4 y0 + y1) / (2 h) = f.
    table.setOrderAndPreviousSteps(2, {0.5, 0.5});
    EXPECT_DOUBLE_EQ(table.step({1.0, 3.0}, 2.0), (2.0 * 0.5 * 2.0 + 4.0 * 3.0 - 1.0) / 3.0);
}

// The built-in study: every run ends at t = 1 and, once the steps resolve the boundary layer,
// each order's error falls by about 10^order per tenfold number of steps.
void checkStudy(bool alternate)
{
    std::ostringstream captured;
    std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
    try {
        BDF2Table::test(alternate);
    } catch (...) {
        std::cout.rdbuf(saved);
        throw;
    }
    std::cout.rdbuf(saved);
    const QString out = QString::fromStdString(captured.str());

    EXPECT_EQ(out.count(QRegularExpression("^actTime 1, step \\d+$",
                                           QRegularExpression::MultilineOption)),
              12)
        << out.toStdString();
    EXPECT_EQ(out.count(alternate ? " approx(alternate), error " : " exact, error "), 12);

    const QRegularExpressionMatch m =
        QRegularExpression("errors = \\[(\\[[^\\]]*\\]),(\\[[^\\]]*\\]),(\\[[^\\]]*\\])\\]\n\n$")
            .match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    for (int order = 1; order <= 3; order++) {
        QString list = m.captured(order);
        const QStringList items = list.mid(1, list.size() - 2).split(",");
        ASSERT_EQ(items.size(), 4);
        const double coarse = items[2].toDouble();
        const double fine = items[3].toDouble();
        const double rate = std::log10(coarse / fine);
        EXPECT_NEAR(rate, order, 0.3) << "order " << order << ": " << list.toStdString();
    }
}

TEST(BDF2Study, ConvergesWithTheOrderOnConstantSteps)
{
    checkStudy(false);
}
TEST(BDF2Study, ConvergesWithTheOrderOnAlternatingSteps)
{
    checkStudy(true);
}

} // namespace
