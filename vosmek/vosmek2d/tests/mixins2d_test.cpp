/*
 * Checks how the mixins take up their settings. The thread count comes from the process-wide
 * parameter table when an object is constructed and stays fixed for that object, while validation
 * is a switch on each reader. Small derived structs expose the stored fields, so the tests can
 * compare them with the public getters.
 */
#include "common/api.h"
#include "mixins2d.h"

#include <gtest/gtest.h>

namespace
{

struct Assembler : Vosmek::Vosmek2D::Mixins::Parallel {
    int threads() const { return num_threads; }
};

struct Reader : Vosmek::Vosmek2D::Mixins::XMLParsing {
    bool validating() const { return validate; }
};

class ThreadCounts : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    // The parameter outlives each test, so it goes back to 2, the value DefaultIsTwoThreads
    // expects.
    void TearDown() override
    {
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, 2);
    }
};

TEST_P(ThreadCounts, ReadOnceAtConstruction)
{
    auto [set, expected] = GetParam();
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, set);
    Assembler assembler;
    EXPECT_EQ(assembler.threads(), expected);
    EXPECT_EQ(assembler.get_num_threads(), expected);

    // The existing object keeps its count; only the one constructed afterwards sees 7.
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, 7);
    EXPECT_EQ(assembler.threads(), expected);
    EXPECT_EQ(Assembler().threads(), 7);
}

// A count below one would leave parallel regions without threads: it counts as one.
INSTANTIATE_TEST_SUITE_P(Counts, ThreadCounts,
                         ::testing::Values(std::pair{2, 2}, std::pair{1, 1}, std::pair{16, 16},
                                           std::pair{0, 1}, std::pair{-4, 1}));

TEST(Parallel, DefaultIsTwoThreads)
{
    EXPECT_EQ(Assembler().threads(), 2);
}

TEST(XMLParsing, ValidationIsOffUntilSwitchedOn)
{
    Reader reader;
    EXPECT_FALSE(reader.validating());
    reader.set_validation(true);
    EXPECT_TRUE(reader.validating());
    EXPECT_TRUE(reader.get_validation());
    reader.set_validation(false);
    EXPECT_FALSE(reader.validating());
}

} // namespace
