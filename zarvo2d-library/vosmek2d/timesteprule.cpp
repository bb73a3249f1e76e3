#include "vosmek2d/timesteprule.h"

#include <algorithm>
#include <cmath>

namespace
{

// Steps longer than this share of the total time may change by the smaller factor.
constexpr double longStepShare = 0.02;
constexpr double longStepFactor = 2.0;
constexpr double shortStepFactor = 3.0;
// No step is longer than this share of the total time.
constexpr double maximumStepShare = 0.1;
// Closer than this share of the total time to its end, the end counts as reached.
constexpr double endShare = 1e-5;
// The number-of-steps method plans for at least this many steps to come.
constexpr int minimumRemainingSteps = 2;

} // namespace

TimeStepRule::TimeStepRule(TimeStepMethod method, double totalTime, double methodTolerance,
                           double constantStepLength, int order)
    : m_method(method), m_totalTime(totalTime), m_methodTolerance(methodTolerance),
      m_constantStepLength(constantStepLength), m_order(order)
{
}

double TimeStepRule::averageErrorPerLength(double average, double error, double length,
                                           int timeStep)
{
    return ((timeStep - 2) * average + error / length) / (timeStep - 1);
}

double TimeStepRule::tolerance(double actualTime, double length, int timeStep,
                               double averageErrorPerLength) const
{
    if (m_method != TimeStepMethod_BDFNumSteps)
        return m_methodTolerance;

    if (std::abs(m_totalTime - actualTime) < endShare * m_totalTime)
        return length * averageErrorPerLength;
    const int plannedSteps = static_cast<int>(m_totalTime / m_constantStepLength);
    const int remainingSteps = std::max(plannedSteps - timeStep, minimumRemainingSteps);
    return (m_totalTime - actualTime) / remainingSteps * averageErrorPerLength;
}

double TimeStepRule::nextLength(double error, double tolerance, double length) const
{
    const double factor = length / m_totalTime > longStepShare ? longStepFactor : shortStepFactor;
    const double maximumLength = m_totalTime * maximumStepShare;

    double next =
        error == 0.0 ? maximumLength : length * std::pow(tolerance / error, 1.0 / (m_order + 1));
    next = std::min(next, maximumLength);
    next = std::min(next, length * factor);
    next = std::max(next, length / factor);
    return next;
}
