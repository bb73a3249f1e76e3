#include "vosmek2d/timesteprule.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Steps longer than this share of the total time may change by the smaller factor.
constexpr double longStepShare = 0.02;
constexpr double longStepFactor = 2.0;
constexpr double shortStepFactor = 3.0;
// No step is longer than this share of the total time.
constexpr double maximumStepShare = 0.1;
// The ladder of step lengths ends at this many anchors.
constexpr double topRungs = 4.0;
// The method's tolerance is in percent; the error a fraction.
constexpr double percent = 0.01;
// Closer than this share of the total time to its end, the end counts as reached.
constexpr double endShare = 1e-5;
// The number-of-steps method plans for at least this many steps to come: with more, a method
// that fell behind its plan would halve the rest of the time ever again near the end.
constexpr int minimumRemainingSteps = 1;

} // namespace

TimeStepRule::TimeStepRule(TimeStepMethod method, double totalTime, double methodTolerance,
                           double constantStepLength)
    : m_method(method), m_totalTime(totalTime), m_methodTolerance(methodTolerance),
      m_constantStepLength(constantStepLength)
{
}

double TimeStepRule::error(double squaredDifference)
{
    return std::sqrt(squaredDifference);
}

double TimeStepRule::scaledError(const std::vector<double>& magnitudes, double range)
{
    if (magnitudes.empty())
        return 0.0;
    double sum = 0.0;
    double largest = 0.0;
    for (double magnitude : magnitudes) {
        sum += magnitude;
        largest = std::max(largest, magnitude);
    }
    const double mean = sum / static_cast<double>(magnitudes.size());
    // A solution of one value throughout has no range: its own size stands for it.
    if (!(range > 0.0))
        range = largest > 0.0 ? largest : 1.0;
    return mean / range;
}

double TimeStepRule::planTolerance(double actualTime, double length, int timeStep,
                                   double averageLogErrorConstant, int power) const
{
    return std::min(planToleranceFactor * m_methodTolerance * percent,
                    tolerance(actualTime, length, timeStep, averageLogErrorConstant, power));
}

double TimeStepRule::averageLogErrorConstant(double average, double error, double length, int order,
                                             int timeStep)
{
    if (!(error > 0.0))
        return average;
    const double logConstant = std::log(error) - order * std::log(length);
    return ((timeStep - 2) * average + logConstant) / (timeStep - 1);
}

double TimeStepRule::tolerance(double actualTime, double length, int timeStep,
                               double averageLogErrorConstant, int order) const
{
    if (m_method != TimeStepMethod_BDFNumSteps)
        return m_methodTolerance * percent;

    double planned = length;
    if (!(std::abs(m_totalTime - actualTime) < endShare * m_totalTime)) {
        const int plannedSteps = static_cast<int>(std::lround(m_totalTime / m_constantStepLength));
        const int remainingSteps = std::max(plannedSteps - timeStep, minimumRemainingSteps);
        planned = (m_totalTime - actualTime) / remainingSteps;
    }
    return std::exp(averageLogErrorConstant + order * std::log(planned));
}

double TimeStepRule::nextLength(double error, double tolerance, double length, int order) const
{
    const double factor = length / m_totalTime > longStepShare ? longStepFactor : shortStepFactor;
    const double maximumLength = m_totalTime * maximumStepShare;

    double next = error == 0.0 ? maximumLength : length * std::pow(tolerance / error, 1.0 / order);
    next = std::min(next, maximumLength);
    next = std::min(next, length * factor);
    next = std::max(next, length / factor);
    return next;
}

double TimeStepRule::allowedError(double length, double change) const
{
    return m_methodTolerance * percent * std::max(change, length / m_totalTime);
}

double TimeStepRule::initialLength(double totalTime, double tolerancePercent)
{
    constexpr double factor = 4.0;
    return factor * totalTime * tolerancePercent * percent;
}

double TimeStepRule::ladderLength(double proposal, double rung, int order) const
{
    const double anchor = m_totalTime * std::pow(m_methodTolerance * percent, 1.0 / order);
    // The rung at or below a length; a length on a rung to round-off is that rung.
    const auto rungBelow = [anchor](double length) {
        return anchor * std::exp2(std::floor(std::log2(length / anchor) + 1e-9));
    };
    // The top rung, four anchors (within the tenth of the total time that bounds the proposal),
    // scales with the tolerance as the others do: without it, the long steps of a solution
    // that has settled would have the same length whatever the tolerance.
    const double top = rungBelow(std::min(proposal, topRungs * anchor));
    if (!(rung > 0.0) || proposal < rung)
        return std::min(top, rungBelow(proposal));
    return std::min(top, proposal >= 2.0 * climbMargin * rung ? 2.0 * rung : rung);
}

double TimeStepRule::unlimitedLength(double error, double allowed, double length, int order) const
{
    const double maximumLength = m_totalTime * maximumStepShare;
    if (!(error > 0.0))
        return maximumLength;
    return std::min(maximumLength, length * std::pow(allowed / error, 1.0 / order));
}

double TimeStepRule::retryLength(double failed, double totalTime)
{
    const double shorter = failed * failedStepShrink;
    return shorter < minimumStepShare * totalTime ? 0.0 : shorter;
}

double TimeStepRule::regrownLength(double length, double constantLength)
{
    return std::min(constantLength, length * regrowthFactor);
}
