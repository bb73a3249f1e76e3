#include "bdf2.h"

#include "common/exceptions.h"
#include "weakform/func.h"

#include <algorithm>
#include <cmath>
#include <iostream>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;

namespace
{
// The order a table reports before its first setOrderAndPreviousSteps.
constexpr int orderNotSet = -100;

// The value of an external function at an integration point; an order has one value for all.
double pointValue(const Func<double>* f, int point)
{
    return f->val[point];
}
Ord pointValue(const Func<Ord>* f, int)
{
    return f->val;
}
} // namespace

BDF2Table::BDF2Table()
    : m_n(orderNotSet), m_gamma{}, m_actualTimeStep(0.0), m_alpha{}, m_extrapolation{}
{
}

bool BDF2Table::setOrderAndPreviousSteps(int order, QList<double> previousSteps)
{
    // The coefficients are a function of the order, the latest step and the step ratios; they
    // are unchanged exactly when all three are. Comparing the latest steps with the previous
    // latest step alone is not enough: after a change of step length the history can end in
    // equal steps while the ratios the previous coefficients came from still differ.
    bool unchanged = (order == m_n);
    m_n = order;

    // Read through const access: the history is shared with the caller's list, and a
    // non-const access would copy all of it.
    const QList<double>& steps = previousSteps;
    const int numSteps = steps.size();
    VOSMEK_ASSERT(numSteps >= m_n);

    // An empty history (possible only with an order of 0 or less, which calculate refuses)
    // has no latest step to read.
    if (numSteps > 0) {
        if (steps.at(numSteps - 1) != m_actualTimeStep)
            unchanged = false;
        m_actualTimeStep = steps.at(numSteps - 1);
    }

    // Ratios beyond the table's capacity are never used: such an order is refused below.
    const int numRatios = std::min(m_n - 1, maxCoefficients);
    for (int k = 0; k < numRatios; k++) {
        const double ratio = steps.at(numSteps - 1 - k) / steps.at(numSteps - 2 - k);
        if (ratio != m_gamma[k])
            unchanged = false;
        m_gamma[k] = ratio;
    }

    calculate();
    calculateExtrapolation();

    return unchanged;
}

bool BDF2Table::sameMatrixCoefficient(double assembled, double coefficient)
{
    // The length found for a coefficient gives it back to a few units in the last place.
    constexpr double roundOff = 1e-12;
    return std::abs(assembled - coefficient) <= roundOff * std::abs(coefficient);
}

double BDF2Table::constantStepCoefficient(int order, double length)
{
    BDF2ATable table;
    QList<double> steps;
    for (int i = 0; i < std::max(order, 1); i++)
        steps.append(length);
    table.setOrderAndPreviousSteps(order, steps);
    return table.matrixFormCoefficient();
}

double BDF2Table::lengthForMatrixCoefficient(int order, const QList<double>& previousSteps,
                                             double coefficient)
{
    VOSMEK_ASSERT(order >= 1 && order <= 3 && coefficient > 0.0 &&
                  previousSteps.size() >= order - 1);
    // The coefficient is the sum of 1 / (t(new) - t(level)) over the `order` levels before the
    // new one: between order / coefficient (the levels at the new one's distance) and
    // 1 / coefficient (the earlier levels infinitely far) lies the length.
    BDF2ATable table;
    QList<double> steps = previousSteps.mid(previousSteps.size() - (order - 1));
    steps.append(0.0);
    const auto coefficientFor = [&](double length) {
        steps.last() = length;
        table.setOrderAndPreviousSteps(order, steps);
        return table.matrixFormCoefficient();
    };
    double shorter = 1.0 / coefficient;
    double longer = order / coefficient;
    if (order == 1)
        return shorter;
    // Bisection to round-off: a few dozen evaluations of a closed form.
    constexpr int halvings = 80;
    for (int i = 0; i < halvings && longer - shorter > 4e-16 * longer; i++) {
        const double middle = 0.5 * (shorter + longer);
        if (coefficientFor(middle) > coefficient)
            shorter = middle;
        else
            longer = middle;
    }
    // Of the two ends, the one whose coefficient is nearer.
    return std::abs(coefficientFor(shorter) - coefficient) <=
                   std::abs(coefficientFor(longer) - coefficient)
               ? shorter
               : longer;
}

void BDF2Table::calculateExtrapolation()
{
    // The times of the levels counted back from the new level: the latest step, then each step
    // before it, whose length the ratios give.
    const int levels = std::clamp(m_n, 0, maxCoefficients);
    double times[maxCoefficients];
    double step = m_actualTimeStep;
    double time = 0.0;
    for (int i = 0; i < levels; i++) {
        time -= step;
        times[i] = time;
        if (i < levels - 1)
            step /= m_gamma[i];
    }
    // Lagrange's factors of the polynomial through the levels, at the time 0.
    for (int i = 0; i < levels; i++) {
        double factor = 1.0;
        for (int j = 0; j < levels; j++)
            if (j != i)
                factor *= -times[j] / (times[i] - times[j]);
        m_extrapolation[i] = factor;
    }
}

template <typename Result, typename Value>
Result BDF2Table::weightedLevelsSum(const double* weights, Func<Value>** ext, int component,
                                    int numberOfSolutions, int offsetPreviousSolutions,
                                    int point) const
{
    Result sum = Result(0);
    const int levels = std::min(m_n, maxCoefficients - 1);
    for (int i = 0; i < levels; i++)
        sum += weights[i] *
               pointValue(ext[offsetPreviousSolutions + component + i * numberOfSolutions], point);
    return sum;
}

double BDF2Table::extrapolated(Func<double>** ext, int component, int numberOfSolutions,
                               int offsetPreviousSolutions, int point) const
{
    return weightedLevelsSum<double>(m_extrapolation, ext, component, numberOfSolutions,
                                     offsetPreviousSolutions, point);
}

Ord BDF2Table::extrapolated(Func<Ord>** ext, int component, int numberOfSolutions,
                            int offsetPreviousSolutions, int point) const
{
    return weightedLevelsSum<Ord>(m_extrapolation, ext, component, numberOfSolutions,
                                  offsetPreviousSolutions, point);
}

template <typename Result, typename Value>
Result BDF2Table::previousLevelsSum(Func<Value>** ext, int component, int numberOfSolutions,
                                    int offsetPreviousSolutions, int point) const
{
    Result sum = Result(0);
    // An order left behind by a refused setOrderAndPreviousSteps must not read past the table.
    const int levels = std::min(m_n, maxCoefficients - 1);
    for (int i = 0; i < levels; i++)
        sum -= m_alpha[i + 1] *
               pointValue(ext[offsetPreviousSolutions + component + i * numberOfSolutions], point);
    return sum;
}

double BDF2Table::vectorFormCoefficient(Func<double>** ext, int component, int numberOfSolutions,
                                        int offsetPreviousSolutions, int point) const
{
    return previousLevelsSum<double>(ext, component, numberOfSolutions, offsetPreviousSolutions,
                                     point);
}

Ord BDF2Table::vectorFormCoefficient(Func<Ord>** ext, int component, int numberOfSolutions,
                                     int offsetPreviousSolutions, int point) const
{
    return previousLevelsSum<Ord>(ext, component, numberOfSolutions, offsetPreviousSolutions,
                                  point);
}

double BDF2Table::testCalcValue(double step, QList<double> previousValues, double f)
{
    double y = f;
    const QList<double>& values = previousValues;
    const int size = values.size();
    for (int i = 1; i <= m_n; i++)
        y -= m_alpha[i] * values.at(size - i);
    return y / m_alpha[0];
}

void BDF2Table::test(bool alternate)
{
    // The exact solution is (e^(500 t) - 1) / (e^500 - 1): a boundary layer at t = 1 that only
    // well-resolved steps follow.
    const double rate = 500.0;
    const double scale = std::exp(rate) - 1.0;
    const int stepCounts[] = {100, 1000, 10000, 100000};
    const int numCounts = 4;
    const int maxOrder = 3;

    double errors[maxOrder][numCounts];
    for (int c = 1; c <= maxOrder; c++) {
        for (int s = 0; s < numCounts; s++) {
            const int S = stepCounts[s];
            const double h = 1.0 / S;
            const int M = alternate ? 3 * S / 2 : S;

            BDF2ATable table;
            QList<double> history;
            QList<double> values;
            values.append((std::exp(0.0) - 1.0) / scale);
            double actTime = 0.0;

            for (int i = 0; i < M; i++) {
                const double step = (!alternate || i % 3 == 0) ? h : h / 2.0;
                history.append(step);
                int order = 1;
                if (i >= 1 && c >= 2)
                    order = 2;
                if (i >= 2 && c == 3)
                    order = 3;
                table.setOrderAndPreviousSteps(order, history);
                actTime += step;
                const double f = std::exp(rate * actTime) * rate / scale;
                // Solved before the append: the argument copy shares the list and would force
                // a deep copy of the whole history on every step.
                const double next = table.testCalcValue(step, values, f);
                values.append(next);
            }

            std::cout << "actTime " << actTime << ", step " << M << std::endl;
            VOSMEK_ASSERT(fabs(actTime - 1.) < 0.000000001);

            const double error = std::fabs(values.last() - 1.0);
            errors[c - 1][s] = error;
            std::cout << "order " << c << ", step " << 1.0 / M
                      << (alternate ? " approx(alternate)" : " exact") << ", error " << error
                      << std::endl;
        }
    }

    std::cout << "errors = [";
    for (int c = 0; c < maxOrder; c++) {
        if (c > 0)
            std::cout << ",";
        std::cout << "[" << errors[c][0] << "," << errors[c][1] << "," << errors[c][2] << ","
                  << errors[c][3] << "]";
    }
    std::cout << "]" << std::endl << std::endl;
}

void BDF2ATable::calculate()
{
    const double T = m_actualTimeStep;
    const double a = m_gamma[0];
    const double b = m_gamma[1];
    double* al = alpha();

    switch (m_n) {
    case 1:
        al[0] = 1.0 / T;
        al[1] = -1.0 / T;
        break;
    case 2:
        al[0] = (2.0 * a + 1.0) / (a + 1.0) / T;
        al[1] = -(a + 1.0) / T;
        al[2] = a * a / (a + 1.0) / T;
        break;
    case 3: {
        const double D = 1.0 + a + b + 2.0 * a * b + a * a * b;
        al[0] = (1.0 + 2.0 * a + b + 4.0 * a * b + 3.0 * a * a * b) / D / T;
        al[1] = -(D / (1.0 + b)) / T;
        al[2] = a * a * (1.0 + b + a * b) / (1.0 + a) / T;
        al[3] = -a * a * (1.0 + a) * b * b * b / (1.0 + 2.0 * b + b * b + a * b + a * b * b) / T;
        break;
    }
    default:
        VOSMEK_ASSERT(0);
    }
}
