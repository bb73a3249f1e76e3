#pragma once

#include "common/ord.h"

#include <QList>

namespace Vosmek::Vosmek2D
{
template <typename Scalar> class Func;
}

/// Coefficients of a variable-step backward differentiation formula: the time derivative of u at
/// the new level is replaced by
///
///     alpha0 u(new) + alpha1 u(level 0) + alpha2 u(level 1) + alpha3 u(level 2),
///
/// level 0 being the most recent stored solution. Transient forms put alpha0 into the matrix
/// (`matrixFormCoefficient`) and the rest, with changed sign, into the right-hand side
/// (`vectorFormCoefficient`).
///
/// Copying copies the order, the step ratios, the latest step length and the coefficients.
class BDF2Table
{
public:
    /// A table with no order yet (-100); its coefficients are undefined until the first
    /// `setOrderAndPreviousSteps`.
    BDF2Table();
    virtual ~BDF2Table() = default;
    BDF2Table(const BDF2Table&) = default;
    BDF2Table& operator=(const BDF2Table&) = default;

    /// The order of the formula.
    int order() const { return m_n; }
    /// The order of the formula (the same as `order`).
    int n() const { return m_n; }

    /// alpha0: the coefficient of the new level.
    double matrixFormCoefficient() const { return m_alpha[0]; }

    /// Sets the order and the step history and recomputes the coefficients.
    /// @param order the order of the formula, 1 to 3
    /// @param previousSteps every step length so far, oldest first; at least `order` of them
    /// @return true when the coefficients are unchanged (the same order, latest step and step
    ///         ratios as in the previous call; with constant steps: the same order and the last
    ///         `order` steps as long as the previous latest step), so that a matrix assembled
    ///         with the previous coefficients can be reused
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when there are fewer steps than
    ///         the order (the order is stored already) or the order is not 1 to 3
    bool setOrderAndPreviousSteps(int order, QList<double> previousSteps);

    /// Whether a matrix assembled with the coefficient `assembled` of the new level serves a
    /// step whose coefficient is `coefficient`: they agree to round-off. The matrix of a block
    /// that reads no previous level in its matrix forms depends on the formula through this
    /// coefficient alone.
    static bool sameMatrixCoefficient(double assembled, double coefficient);

    /// The coefficient of the new level for constant steps of `length`: 1, 3/2 and 11/6 over
    /// the length for the orders 1, 2 and 3.
    static double constantStepCoefficient(int order, double length);

    /// The length of the next step after `previousSteps` (oldest first, at least `order - 1`)
    /// for which the formula of `order` has the coefficient `coefficient` (> 0) of the new
    /// level: a linear block then keeps its factorised matrix while the steps change. The
    /// coefficient falls strictly with the length, from infinity to 0, so that there is exactly
    /// one such length.
    static double lengthForMatrixCoefficient(int order, const QList<double>& previousSteps,
                                             double coefficient);

    /// The factor of the level `level` levels back (0: the most recent) in the right-hand-side
    /// part of the time derivative: -alpha(level + 1). 0 for a level beyond the order.
    double previousLevelFactor(int level) const
    {
        return level >= 0 && level < m_n && level + 1 < maxCoefficients ? -m_alpha[level + 1] : 0.0;
    }

    /// The right-hand-side part of the time derivative at one integration point:
    /// -sum over the levels i of alpha(i + 1) times the value of
    /// ext[offsetPreviousSolutions + component + i * numberOfSolutions] at `point`. The previous
    /// levels are laid out level by level, the most recent first, each level holding all
    /// components of the field. 0 when the order is 0 or less.
    double vectorFormCoefficient(Vosmek::Vosmek2D::Func<double>** ext, int component,
                                 int numberOfSolutions, int offsetPreviousSolutions,
                                 int point) const;
    /// The integration order of the same expression: the highest order among the previous
    /// levels it reads (order 0 when the table's order is 0 or less).
    Vosmek::Ord vectorFormCoefficient(Vosmek::Vosmek2D::Func<Vosmek::Ord>** ext, int component,
                                      int numberOfSolutions, int offsetPreviousSolutions,
                                      int point) const;

    /// The factor of the level `level` levels back (0: the most recent) in the extrapolation of
    /// the previous levels to the new level at the formula's order: the polynomial through the
    /// `order` latest levels at their times, at the time of the new level (1 for order 1; 2 and
    /// -1 for order 2 with equal steps). 0 for a level beyond the order.
    double extrapolationFactor(int level) const
    {
        return level >= 0 && level < m_n && level < maxCoefficients ? m_extrapolation[level] : 0.0;
    }

    /// The previous levels of one component extrapolated to the new level at one integration
    /// point: the sum over the levels i of extrapolationFactor(i) times the value of
    /// ext[offsetPreviousSolutions + component + i * numberOfSolutions] at `point` (laid out as
    /// for vectorFormCoefficient). 0 when the order is 0 or less.
    double extrapolated(Vosmek::Vosmek2D::Func<double>** ext, int component, int numberOfSolutions,
                        int offsetPreviousSolutions, int point) const;
    /// The integration order of the same expression: the highest order among the previous
    /// levels it reads.
    Vosmek::Ord extrapolated(Vosmek::Vosmek2D::Func<Vosmek::Ord>** ext, int component,
                             int numberOfSolutions, int offsetPreviousSolutions, int point) const;

    /// Integrates y' = 500 e^(500 t) / (e^500 - 1), y(0) = 0, up to t = 1 (exact value 1) with
    /// orders 1 to 3 and 100 to 100000 steps, and prints the errors on standard output. With
    /// `alternate` the steps alternate h, h/2, h/2.
    static void test(bool alternate);

protected:
    /// Fills the coefficients of the current order from the step ratios and the latest step.
    virtual void calculate() = 0;

    double* alpha() { return m_alpha; }

    /// One step of the formula for the scalar equation y' = f: the new value, given the earlier
    /// values (oldest first). The step length enters through the coefficients only.
    double testCalcValue(double step, QList<double> previousValues, double f);

    static constexpr int maxCoefficients = 10;

    /// The order of the formula; -100 before it is set.
    int m_n;
    /// Step ratios counted backwards from the latest step (step 0):
    /// ratio k = length of step k / length of step k + 1.
    double m_gamma[maxCoefficients];
    /// The length of the latest step.
    double m_actualTimeStep;
    /// alpha0, alpha1, ... of the current order.
    double m_alpha[maxCoefficients];
    /// The extrapolation factors of the levels, the most recent first.
    double m_extrapolation[maxCoefficients];

private:
    /// Fills the extrapolation factors of the current order from the step ratios and the latest
    /// step.
    void calculateExtrapolation();

    template <typename Result, typename Value>
    Result weightedLevelsSum(const double* weights, Vosmek::Vosmek2D::Func<Value>** ext,
                             int component, int numberOfSolutions, int offsetPreviousSolutions,
                             int point) const;

    template <typename Result, typename Value>
    Result previousLevelsSum(Vosmek::Vosmek2D::Func<Value>** ext, int component,
                             int numberOfSolutions, int offsetPreviousSolutions, int point) const;
};

/// The variable-step formulas of orders 1 to 3.
class BDF2ATable : public BDF2Table
{
public:
    BDF2ATable() = default;

protected:
    void calculate() override;
};
