#include "common/parallel_team.h"

#include <gtest/gtest.h>

using Vosmek::team_size;

// A pass takes every thread from its threshold on and the calling thread below it, never a team
// in between; a thread count below one counts as one thread.
TEST(TeamSize, AllThreadsFromTheThresholdOnElseTheCallingThread)
{
    const struct {
        std::size_t work, parallel_work;
        int threads, team;
    } cases[] = {
        {0, 100, 16, 1},       {99, 100, 16, 1}, {100, 100, 16, 16},    {101, 100, 16, 16},
        {1u << 30, 100, 3, 3}, {0, 0, 4, 4},     {1u << 30, 100, 0, 1}, {1u << 30, 100, -2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(team_size(c.work, c.parallel_work, c.threads), c.team)
            << c.work << " of " << c.parallel_work << " on " << c.threads;
}

TEST(TeamSize, EveryThreadWhileFullTeamsAreAsked)
{
    EXPECT_EQ(team_size(1, 100, 8), 1);
    {
        Vosmek::Testing::FullTeams outer;
        {
            Vosmek::Testing::FullTeams inner;
            EXPECT_EQ(team_size(1, 100, 8), 8);
        }
        EXPECT_EQ(team_size(1, 100, 8), 8);
        EXPECT_EQ(team_size(1, 100, 0), 1);
    }
    EXPECT_EQ(team_size(1, 100, 8), 1);
}
