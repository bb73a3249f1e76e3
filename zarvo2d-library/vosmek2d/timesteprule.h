#pragma once

#include "util/enums.h"

#include <vector>

/// How the adaptive time-step methods turn the estimated error of a step into the length of the
/// next one.
///
/// By number of steps (and by tolerance where the levels do not serve), a step of BDF order k is
/// solved once more with order k - 1; the relative H1 difference of the two solutions estimates
/// the local error of the lower formula, which scales like the step length to the power k. The
/// next length makes that error the tolerance: length * (tolerance / error)^(1 / k). The
/// solution kept is the one of order k, one order better than the estimate, so that the error at
/// the end falls at least in proportion to the tolerance.
///
/// By tolerance, the error of the step's own formula is estimated from the levels already
/// solved (it scales like the length to the power k + 1) and may be the tolerance's share of
/// the step (allowedError); the lengths of a block that keeps its matrix lie on a ladder
/// (ladderLength), so that the matrix is factorised once per rung.
///
/// By number of steps, where the levels serve, the error of the step's own formula is their
/// mean magnitude over the range of the solution (scaledError): for a wetting front about the
/// distance the front is off over the length of the domain. A step may err as a step of the
/// planned length would with the mean error constant so far, but never by more than
/// `planToleranceFactor` tolerances.
///
/// A plain value: built from the problem's transient settings for one estimate.
class TimeStepRule
{
public:
    /// A step whose error exceeds this many tolerances is refused and solved again.
    static constexpr double refusalFactor = 2.5;
    /// By number of steps, a step may err by at most this many tolerances (scaledError): the
    /// planned steps stay few where a step's error of one tolerance would take many (a dry
    /// column soaked for a hundred days in 14 steps instead of 95 at the default 0.05 %), and
    /// the error stays bounded (Celia's wetting front within 0.6 % of the converged one after a
    /// day in 26 steps on a 12.7k-DOF column; the plan alone put it 1.3 % too deep).
    static constexpr double planToleranceFactor = 5.0;

    /// @param method the time-step method; the fixed method never asks for a rule
    /// @param totalTime "TimeTotal" (seconds, > 0)
    /// @param methodTolerance "TimeMethodTolerance" (the tolerance of the adaptive method, in
    ///        percent)
    /// @param constantStepLength the total time divided by "TimeSteps"
    TimeStepRule(TimeStepMethod method, double totalTime, double methodTolerance,
                 double constantStepLength);

    /// The error of a step: the relative difference of the two solutions, the square root of the
    /// squared difference that the error calculator gives.
    static double error(double squaredDifference);

    /// The error of a step from the magnitudes of its coefficients' errors: their mean over the
    /// `range` of the solution (highest minus lowest value), or over the largest magnitude
    /// where the solution has no range; 0 without coefficients.
    static double scaledError(const std::vector<double>& magnitudes, double range);

    /// By number of steps, where the levels give the error of the step's own formula
    /// (scaledError, scaling with the length to the power `power`): the error a step of the
    /// planned length would have with the mean error constant so far, but at most
    /// `planToleranceFactor` times the method's tolerance (a fraction); the planned length as
    /// for tolerance().
    double planTolerance(double actualTime, double length, int timeStep,
                         double averageLogErrorConstant, int power) const;

    /// The running mean, over the time steps from 2 on, of the logarithm of the error constant
    /// error / length^order, after time step `timeStep` (2 or more) solved with BDF order
    /// `order`. A step without error leaves the mean as it is.
    static double averageLogErrorConstant(double average, double error, double length, int order,
                                          int timeStep);

    /// The error a step may have. By tolerance: the method's tolerance as a fraction (the
    /// percentage over 100). By number of steps: the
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

    /// By tolerance, for the error of a step estimated from the levels already solved (the
    /// local error of the step's own formula, which scales like the length to the power
    /// order + 1), relative to the solution: the error a step of `length` that changed the
    /// solution by `change` (relative too) may add, the tolerance times the larger of the change
    /// and the step's share of the total time. The errors of all steps then add up to the
    /// tolerance times the solution's whole course and size, both of which grow with the
    /// lengths, so that the error at the end falls in proportion to the tolerance; a solution
    /// that changes fast may err more in absolute terms than one that has settled.
    double allowedError(double length, double change) const;

    /// By tolerance, for a block that keeps its matrix while the step stays: the length the
    /// coming steps aim at, a rung of the ladder of lengths anchor * 2^j, anchor = total time
    /// * tolerance^(1 / order) (the tolerance as a fraction), so that the lengths, and with them
    /// the error, scale with the tolerance as the proposals do. The lowest rung at or below the
    /// proposal when it is shorter than the current rung (or there is none yet, `rung` 0); the
    /// next rung up when the proposal passes it by `climbMargin`; the current rung otherwise;
    /// never above four anchors. Few rungs mean few new factorisations.
    /// @param proposal the length that would make the error the allowed one, at most a tenth of
    ///        the total time, but not limited by the growth factors of nextLength(): they
    ///        would keep a long step from ever climbing past its margin
    double ladderLength(double proposal, double rung, int order) const;
    /// The length that would make `error` the `allowed` one after a step of `length` by the
    /// formula of `order`, at most a tenth of the total time (that when there is no error).
    double unlimitedLength(double error, double allowed, double length, int order) const;
    /// By tolerance: the length of the first steps when the problem names none, four times the
    /// total time times the tolerance (a fraction): the 500th of the total time at the default
    /// 0.05 %. The steps before the levels give an estimate keep it, and the error of the first
    /// one, by BDF1 from an initial state that need not suit the boundary conditions, grows in
    /// proportion to its length: so the error at the end falls in proportion to the tolerance
    /// from the first step on.
    /// @param tolerancePercent "TimeMethodTolerance"
    static double initialLength(double totalTime, double tolerancePercent);
    /// The ladder climbs only where the proposal passes the next rung by this factor: a step
    /// that grows is solved again only rarely.
    static constexpr double climbMargin = 1.2;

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
