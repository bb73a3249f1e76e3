#pragma once

#include "util/enums.h"

/// How the adaptive time-step methods turn the estimated error of a step into the length of the
/// next one.
///
/// A step of BDF order k is solved once more with order k - 1; the relative H1 difference of the
/// two solutions estimates the local error of the lower formula, which scales like the step
/// length to the power k. The next length makes that error the tolerance: length * (tolerance /
/// error)^(1 / k). The solution kept is the one of order k, one order better than the estimate,
/// so that the error at the end falls at least in proportion to the tolerance.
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
    TimeStepRule(TimeStepMethod method, double totalTime, double methodTolerance,
                 double constantStepLength);

    /// The error of a step: the relative difference of the two solutions, the square root of the
    /// squared difference that the error calculator gives.
    static double error(double squaredDifference);

    /// The running mean, over the time steps from 2 on, of the logarithm of the error constant
    /// error / length^order, after time step `timeStep` (2 or more) solved with BDF order
    /// `order`. A step without error leaves the mean as it is.
    static double averageLogErrorConstant(double average, double error, double length, int order,
                                          int timeStep);

    /// The error a step may have. By tolerance: the method's tolerance. By number of steps: the
    /// error that a step of the planned length would have with the mean error constant so far;
    /// the planned length shares the remaining time among the steps still to come (at least
    /// one), and at the end of the total time it is the step just taken.
    /// @param actualTime the time reached by the step just taken
    /// @param length the length of that step
    /// @param timeStep its number
    /// @param averageLogErrorConstant as averageLogErrorConstant() gave it
    /// @param order the BDF order of the step
    double tolerance(double actualTime, double length, int timeStep, double averageLogErrorConstant,
                     int order) const;

    /// The next length: length * (tolerance / error)^(1 / order), at most a tenth of the total
    /// time and within a factor (3 for steps of at most 2 % of the total time, 2 above) of the
    /// step just taken; a tenth of the total time, within the same factor, when the error is 0.
    double nextLength(double error, double tolerance, double length, int order) const;
    /// A time step whose nonlinear solve failed is solved again over this share of its length.
    static constexpr double failedStepShrink = 0.25;
    /// No step is shortened below this share of the total time: a solve that fails there fails
    /// for another reason than the step's length.
    static constexpr double minimumStepShare = 1e-9;
    /// After a shortened step, fixed steps grow back by this factor per step (variable BDF2
    /// steps stay stable for ratios up to 1 + sqrt 2).
    static constexpr double regrowthFactor = 2.0;

    /// The length a failed step of `failed` seconds is solved again with, or 0 when that would
    /// be shorter than the minimum (`minimumStepShare` of the total time).
    static double retryLength(double failed, double totalTime);
    /// The length after a fixed step of `length` seconds: the constant length, reached again by
    /// `regrowthFactor` per step after a shortened step.
    static double regrownLength(double length, double constantLength);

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
};
