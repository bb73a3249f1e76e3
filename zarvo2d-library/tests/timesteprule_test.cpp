// The step-length rule of the adaptive time-step methods, on numbers worked out by hand.
#include "vosmek2d/timesteprule.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

constexpr double T = 10.0;
const double EPS = 1e-12;

TimeStepRule byTolerance()
{
    return TimeStepRule(TimeStepMethod_BDFTolerance, T, /* methodTolerance = */ 0.05,
                        /* constantStepLength = */ 1.0);
}

struct ProposalCase {
    const char* what;
    int order;
    double error, tolerance, length;
    double expectedLength;
};

class Proposal : public ::testing::TestWithParam<ProposalCase>
{
};

TEST_P(Proposal, Length)
{
    const ProposalCase& c = GetParam();
    EXPECT_NEAR(byTolerance().nextLength(c.error, c.tolerance, c.length, c.order), c.expectedLength,
                EPS * T)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rule, Proposal,
    ::testing::Values(
        // No error: a tenth of the total time, but at most three times a step of 1 % of it.
        ProposalCase{"zero error, short step", 2, 0.0, 0.05, 0.01 * T, 0.03 * T},
        // A step of 5 % may double at most ...
        ProposalCase{"tiny error, long step", 2, 1e-20, 0.05, 0.05 * T, 0.1 * T},
        // ... and halve at least.
        ProposalCase{"huge error, long step", 2, 1e20, 0.05, 0.05 * T, 0.025 * T},
        // Exactly 2 % still counts as short: factor 3.
        ProposalCase{"tiny error at 2 %", 2, 1e-20, 0.05, 0.02 * T, 0.06 * T},
        ProposalCase{"huge error at 2 %", 2, 1e20, 0.05, 0.02 * T, 0.02 * T / 3.0},
        // Never more than a tenth of the total time, whatever the factor allows.
        ProposalCase{"capped at a tenth", 2, 1e-20, 0.05, 0.08 * T, 0.1 * T},
        // BDF2 against BDF1: the local error of BDF1 scales like the length squared (4 -> 2).
        ProposalCase{"order 2", 2, 0.02, 0.08, 0.01 * T, 0.02 * T},
        // BDF3 against BDF2: like its cube (8 -> 2; 1/8 -> 1/2).
        ProposalCase{"order 3, grow", 3, 0.01, 0.08, 0.01 * T, 0.02 * T},
        ProposalCase{"order 3, shrink", 3, 0.08, 0.01, 0.01 * T, 0.005 * T}));

TEST(TimeStepRule, FailedStepsShrinkToTheMinimumAndGrowBack)
{
    // A quarter of the failed length, while that is at least 1e-9 of the total time.
    EXPECT_EQ(TimeStepRule::retryLength(2.0, T), 0.5);
    EXPECT_DOUBLE_EQ(TimeStepRule::retryLength(4e-8 * T, T), 1e-8 * T);
    EXPECT_EQ(TimeStepRule::retryLength(3.9e-9 * T, T), 0.0);
    // Fixed steps double back to their constant length.
    EXPECT_EQ(TimeStepRule::regrownLength(0.25, 1.0), 0.5);
    EXPECT_EQ(TimeStepRule::regrownLength(0.75, 1.0), 1.0);
    EXPECT_EQ(TimeStepRule::regrownLength(1.0, 1.0), 1.0);
}

TEST(TimeStepRule, ErrorIsTheRelativeDifference)
{
    EXPECT_NEAR(TimeStepRule::error(0.003 * 0.003), 0.003, EPS);
    EXPECT_EQ(TimeStepRule::error(0.0), 0.0);
}

// The error of a step from its coefficients: their mean magnitude over the solution's range,
// whatever its offset (a head of -10 m to -0.75 m spans 9.25 m).
TEST(TimeStepRule, ScaledErrorIsTheMeanOverTheRange)
{
    EXPECT_NEAR(TimeStepRule::scaledError({0.0, 0.0, 0.0925, 0.0925}, 9.25), 0.005, EPS);
    // No range (a uniform solution): over the largest magnitude.
    EXPECT_NEAR(TimeStepRule::scaledError({0.0, 0.5, 1.0}, 0.0), 0.5, EPS);
    EXPECT_EQ(TimeStepRule::scaledError({0.0, 0.0}, 0.0), 0.0);
    EXPECT_EQ(TimeStepRule::scaledError({}, 1.0), 0.0);
}

// By number of steps the plan's error stands up to five tolerances: with ten planned steps of
// 1 s and an error constant of 1e-6 per s^3 the plan's 1e-6; with 1e-2 five times 0.05 %.
TEST(TimeStepRule, PlanErrsByAtMostFiveTolerances)
{
    const TimeStepRule byNumber(TimeStepMethod_BDFNumSteps, T, 0.05, 1.0);
    EXPECT_NEAR(byNumber.planTolerance(4.0, 1.0, 4, std::log(1e-6), 3), 1e-6, EPS);
    EXPECT_DOUBLE_EQ(byNumber.planTolerance(4.0, 1.0, 4, std::log(1e-2), 3), 2.5e-3);
    // 1 % leaves the plan alone.
    const TimeStepRule loose(TimeStepMethod_BDFNumSteps, T, 1.0, 1.0);
    EXPECT_NEAR(loose.planTolerance(4.0, 1.0, 4, std::log(1e-2), 3), 1e-2, EPS);
}

TEST(TimeStepRule, RefusesOnlyAboveTwoAndAHalfTolerances)
{
    const double tolerance = 0.04;
    EXPECT_FALSE(TimeStepRule::refuses(2.5 * tolerance, tolerance));
    EXPECT_TRUE(TimeStepRule::refuses(std::nextafter(2.5 * tolerance, 1.0), tolerance));
    EXPECT_FALSE(TimeStepRule::refuses(0.0, tolerance));
}

TEST(TimeStepRule, ToleranceByMethod)
{
    // By tolerance: the method's, in percent.
    EXPECT_DOUBLE_EQ(byTolerance().tolerance(4.0, 0.5, 4, 123.0, 2), 0.0005);

    // Ten planned steps of 1 s; the error constant so far is 0.5 (per second^order).
    const TimeStepRule byNumber(TimeStepMethod_BDFNumSteps, T, 0.05, 1.0);
    const double logHalf = std::log(0.5);
    // After step 4 at 4 s: 6 s left for 6 steps of 1 s.
    EXPECT_NEAR(byNumber.tolerance(4.0, 1.0, 4, logHalf, 2), 0.5, EPS);
    // After step 8 at 7 s: 3 s left for 2 steps of 1.5 s; BDF2 enters squared, BDF3 cubed.
    EXPECT_NEAR(byNumber.tolerance(7.0, 1.0, 8, logHalf, 2), 0.5 * 1.5 * 1.5, EPS);
    EXPECT_NEAR(byNumber.tolerance(7.0, 1.0, 8, logHalf, 3), 0.5 * 1.5 * 1.5 * 1.5, EPS);
    // Behind the plan, the rest of the time is one step.
    EXPECT_NEAR(byNumber.tolerance(8.0, 0.2, 30, logHalf, 2), 0.5 * 2.0 * 2.0, EPS);
    // At the end (within 1e-5 of the total time): the step just taken.
    EXPECT_NEAR(byNumber.tolerance(T - 1e-6 * T, 0.3, 12, logHalf, 2), 0.5 * 0.09, EPS);
    EXPECT_NEAR(byNumber.tolerance(T, 0.3, 12, logHalf, 2), 0.5 * 0.09, EPS);
}

// By tolerance, with the error from the levels: a step may add its share of the tolerance in
// the total time, and the lengths sit on rungs anchor * 2^j, anchor = T * tolerance^(1/order).
TEST(TimeStepRule, LadderOfLengths)
{
    // 0.05 % over 10 s: a step of 1 s may add 5e-5, or 5e-4 of its change where that is larger.
    EXPECT_DOUBLE_EQ(byTolerance().allowedError(1.0, 0.0), 5e-5);
    EXPECT_DOUBLE_EQ(byTolerance().allowedError(0.25, 0.01), 1.25e-5);
    EXPECT_DOUBLE_EQ(byTolerance().allowedError(0.25, 0.05), 2.5e-5);

    // BDF2: anchor 10 s * sqrt(5e-4) = 0.2236 s.
    const double anchor = T * std::sqrt(5e-4);
    struct Case {
        const char* what;
        double proposal, rung, expected;
    };
    const Case cases[] = {
        {"first rung: at or below the proposal", 0.5, 0.0, 2.0 * anchor},
        {"a proposal on a rung to round-off is that rung", 2.0 * anchor * (1.0 - 1e-13), 0.0,
         2.0 * anchor},
        {"below the rung: down to the rung below the proposal", 3.9 * anchor, 4.0 * anchor,
         2.0 * anchor},
        {"far below: several rungs at once", 0.3 * anchor, 4.0 * anchor, 0.25 * anchor},
        {"between the rung and the climb margin: kept", 4.7 * anchor, 2.0 * anchor, 2.0 * anchor},
        {"past the next rung by the margin: one rung up", 4.9 * anchor, 2.0 * anchor, 4.0 * anchor},
        {"far above: still one rung", 40.0 * anchor, anchor, 2.0 * anchor},
        {"the top rung is four anchors", 40.0 * anchor, 4.0 * anchor, 4.0 * anchor},
        {"above the top from the start", 40.0 * anchor, 0.0, 4.0 * anchor},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(byTolerance().ladderLength(c.proposal, c.rung, 2), c.expected, EPS) << c.what;
    // The anchor follows the tolerance: half of it moves every BDF2 rung by 1 / sqrt 2.
    const TimeStepRule half(TimeStepMethod_BDFTolerance, T, 0.025, 1.0);
    EXPECT_NEAR(half.ladderLength(0.5, 0.0, 2), 2.0 * anchor / std::sqrt(2.0), EPS);
    // The proposal for the ladder: (allowed / error)^(1 / order), without growth limits, at
    // most a tenth of the total time.
    EXPECT_NEAR(byTolerance().unlimitedLength(1e-6, 1.6e-5, 0.2, 2), 0.8, EPS);
    EXPECT_NEAR(byTolerance().unlimitedLength(1e-9, 1.6e-5, 0.2, 2), 1.0, EPS);
    EXPECT_NEAR(byTolerance().unlimitedLength(0.0, 1.6e-5, 0.2, 2), 1.0, EPS);
    // BDF3: anchor 10 s * (5e-4)^(1/3) = 0.7937 s.
    EXPECT_NEAR(byTolerance().ladderLength(1.0, 0.0, 3), T * std::cbrt(5e-4), EPS);
    // The first steps: the 500th of the total time at the default tolerance, in proportion to
    // the tolerance.
    EXPECT_NEAR(TimeStepRule::initialLength(T, 0.05), T / 500.0, EPS);
    EXPECT_NEAR(TimeStepRule::initialLength(T, 0.01), T / 2500.0, EPS);
}

TEST(TimeStepRule, AverageErrorConstantIsTheMeanOfItsLogarithms)
{
    // Step 2 starts the mean; each later step n weighs in with 1 / (n - 1); a step without
    // error leaves it.
    double average = TimeStepRule::averageLogErrorConstant(0.0, 0.02, 0.1, 2, 2);
    EXPECT_NEAR(average, std::log(2.0), EPS);
    average = TimeStepRule::averageLogErrorConstant(average, 0.16, 0.2, 3, 3);
    EXPECT_NEAR(average, (std::log(2.0) + std::log(20.0)) / 2, EPS);
    EXPECT_EQ(TimeStepRule::averageLogErrorConstant(average, 0.0, 0.2, 2, 4), average);
}

} // namespace
