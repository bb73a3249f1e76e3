// The step-length rule of the adaptive time-step methods, on numbers worked out by hand.
#include "vosmek2d/timesteprule.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

constexpr double T = 10.0;
const double EPS = 1e-12;

TimeStepRule byTolerance(int order = 2)
{
    return TimeStepRule(TimeStepMethod_BDFTolerance, T, /* methodTolerance = */ 0.05,
                        /* constantStepLength = */ 1.0, order);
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
    EXPECT_NEAR(byTolerance(c.order).nextLength(c.error, c.tolerance, c.length), c.expectedLength,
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
        // Order 2: the ratio of tolerance to error enters by its cube root (8 -> 2).
        ProposalCase{"order 2", 2, 0.01, 0.08, 0.01 * T, 0.02 * T},
        // Order 3: by its fourth root (16 -> 2; 1/16 -> 1/2).
        ProposalCase{"order 3, grow", 3, 0.005, 0.08, 0.01 * T, 0.02 * T},
        ProposalCase{"order 3, shrink", 3, 0.08, 0.005, 0.01 * T, 0.005 * T}));

TEST(TimeStepRule, RefusesOnlyAboveTwoAndAHalfTolerances)
{
    const double tolerance = 0.04;
    EXPECT_FALSE(TimeStepRule::refuses(2.5 * tolerance, tolerance));
    EXPECT_TRUE(TimeStepRule::refuses(std::nextafter(2.5 * tolerance, 1.0), tolerance));
    EXPECT_FALSE(TimeStepRule::refuses(0.0, tolerance));
}

TEST(TimeStepRule, ToleranceByMethod)
{
    EXPECT_EQ(byTolerance().tolerance(4.0, 0.5, 4, 123.0), 0.05);

    // Ten planned steps of 1 s; the average error per second so far is 0.5.
    const TimeStepRule byNumber(TimeStepMethod_BDFNumSteps, T, 0.05, 1.0, 2);
    // After step 4 at 4 s: 6 s left for 6 steps.
    EXPECT_NEAR(byNumber.tolerance(4.0, 1.0, 4, 0.5), 0.5, EPS);
    // After step 9 at 7 s: one planned step left, but two are planned for: 3 s / 2.
    EXPECT_NEAR(byNumber.tolerance(7.0, 1.0, 9, 0.5), 0.75, EPS);
    // Past the planned count as well.
    EXPECT_NEAR(byNumber.tolerance(8.0, 0.2, 30, 0.5), 0.5, EPS);
    // At the end (within 1e-5 of the total time): the step just taken times the average.
    EXPECT_NEAR(byNumber.tolerance(T - 1e-6 * T, 0.3, 12, 0.5), 0.15, EPS);
    EXPECT_NEAR(byNumber.tolerance(T, 0.3, 12, 0.5), 0.15, EPS);
}

TEST(TimeStepRule, AverageErrorPerLengthIsTheMeanOverTheSteps)
{
    // Step 2 starts the mean; each later step n weighs in with 1 / (n - 1).
    double average = TimeStepRule::averageErrorPerLength(0.0, 0.2, 0.1, 2);
    EXPECT_NEAR(average, 2.0, EPS);
    average = TimeStepRule::averageErrorPerLength(average, 0.8, 0.2, 3);
    EXPECT_NEAR(average, 3.0, EPS);
    average = TimeStepRule::averageErrorPerLength(average, 0.0, 0.2, 4);
    EXPECT_NEAR(average, 2.0, EPS);
}

} // namespace
