#include "common/parallel_team.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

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

// The members of a pass share a counter of work: every item is done once, whatever the members
// that get to it, each member runs at most once, and member 0 is the calling thread.
TEST(RunTeam, MembersShareTheWorkOnce)
{
    for (const int team : {1, 2, 16}) {
        SCOPED_TRACE(team);
        constexpr int items = 2000;
        std::atomic<int> next{0};
        std::vector<std::atomic<int>> done(items);
        std::mutex mutex;
        std::multiset<int> members;
        std::thread::id first_member;
        Vosmek::run_team(team, [&](int member) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                members.insert(member);
                if (member == 0)
                    first_member = std::this_thread::get_id();
            }
            for (int k = next++; k < items; k = next++)
                done[k]++;
        });
        for (int k = 0; k < items; k++)
            EXPECT_EQ(done[k], 1) << "item " << k;
        EXPECT_EQ(first_member, std::this_thread::get_id());
        for (const int member : members) {
            EXPECT_EQ(members.count(member), 1u) << member;
            EXPECT_LT(member, team);
            EXPECT_GE(member, 0);
        }
    }
}

// A failing member's exception reaches the caller once every member has finished, and the
// next pass runs as before.
TEST(RunTeam, FailureReachesTheCaller)
{
    std::atomic<int> finished{0};
    try {
        Vosmek::run_team(4, [&](int member) {
            if (member == 0)
                throw std::runtime_error("no data");
            finished++;
        });
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no data");
    }
    EXPECT_LE(finished, 3);
    std::atomic<int> calls{0};
    Vosmek::run_team(4, [&](int) { calls++; });
    EXPECT_GE(calls, 1);
}

// A pass started inside a member runs on that member's thread alone.
TEST(RunTeam, PassInsideAMemberRunsOnItsThread)
{
    std::atomic<int> inner_calls{0}, wrong{0};
    Vosmek::run_team(4, [&](int) {
        const std::thread::id outer = std::this_thread::get_id();
        Vosmek::run_team(4, [&](int inner) {
            inner_calls++;
            if (inner != 0 || std::this_thread::get_id() != outer)
                wrong++;
        });
    });
    EXPECT_GE(inner_calls, 1);
    EXPECT_EQ(wrong, 0);
}
