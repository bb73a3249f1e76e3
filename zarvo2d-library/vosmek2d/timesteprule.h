#pragma once

#include "util/enums.h"

/// How the adaptive time-step methods turn the estimated error of a step into the length of the
/// next one. The error of a step is the relative H1 difference, squared, between the solution of
/// the step's BDF formula and that of the formula one order lower; it scales like the step
/// length to the power 2 * order, so a step whose error is above the tolerance is shortened and
/// one below it is lengthened.
///
/// A plain value: built from the problem's transient settings for one estimate.
class TimeStepRule
{
public:
    /// A step whose error exceeds this many tolerances is refused and solved again.
    static constexpr double refusalFactor = 2.5;

    /// @param method the time-step method; the fixed method never asks for a rule
    /// @param totalTime "TimeTotal" (seconds, > 0)
    /// @param methodTolerance "TimeMethodTolerance" (the tolerance of the adaptive method)
    /// @param constantStepLength the total time divided by "TimeSteps"
    /// @param order "TimeOrder", the order of the BDF formula asked for
    TimeStepRule(TimeStepMethod method, double totalTime, double methodTolerance,
                 double constantStepLength, int order);

    /// The running mean of error per step length after time step `timeStep` (2 or more), whose
    /// length was `length` and whose error was `error`.
    static double averageErrorPerLength(double average, double error, double length, int timeStep);

    /// The error a step may have. By tolerance: the method's tolerance. By number of steps: the
    /// error per length seen so far, times the length that would share the remaining time
    /// equally among the steps still to come (at least 2 of them); at the end of the total time
    /// the length of the step just taken.
    /// @param actualTime the time reached by the step just taken
    /// @param length the length of that step
    /// @param timeStep its number
    double tolerance(double actualTime, double length, int timeStep,
                     double averageErrorPerLength) const;

    /// The next length: length * (tolerance / error)^(1 / (order + 1)), at most a tenth of the
    /// total time and within a factor (3 for steps of at most 2 % of the total time, 2 above) of
    /// the step just taken; a tenth of the total time, within the same factor, when the error
    /// is 0.
    double nextLength(double error, double tolerance, double length) const;
    /// Whether a step is solved again: its error exceeds `refusalFactor` tolerances.
    static bool refuses(double error, double tolerance)
    {
        return error > refusalFactor * tolerance;
    }

private:
    TimeStepMethod m_method;
    double m_totalTime;
    double m_methodTolerance;
    double m_constantStepLength;
    int m_order;
};
