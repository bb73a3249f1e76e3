#include "common/solvers/calling_thread_regions.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <omp.h>
#include <thread>
#include <vector>

using Vosmek::Solvers::CallingThreadRegions;

namespace
{

/// What the body of a parallel region saw.
struct RegionView {
    int level = -1;
    int threads = -1;
    int thread = -1;
    std::thread::id id;
};

} // namespace

// A region started outside any parallel region runs as a plain call of its body on the calling
// thread: no team is set up, not even one of one thread (the nesting level stays 0). Its
// worksharing loops cover every iteration, whether the compiler splits them itself (static) or
// asks the runtime for the iterations (dynamic); the nesting limit comes back as it was.
TEST(CallingThreadRegions, RunsTopLevelRegionsOnTheCallingThread)
{
    const int levels = omp_get_max_active_levels();
    {
        const CallingThreadRegions regions;
        EXPECT_TRUE(CallingThreadRegions::active());
        RegionView view;
#pragma omp parallel num_threads(4)
        view = {omp_get_level(), omp_get_num_threads(), omp_get_thread_num(),
                std::this_thread::get_id()};
        EXPECT_EQ(view.level, 0);
        EXPECT_EQ(view.threads, 1);
        EXPECT_EQ(view.thread, 0);
        EXPECT_EQ(view.id, std::this_thread::get_id());

        std::vector<int> hits(1000, 0);
#pragma omp parallel for num_threads(4) schedule(static)
        for (int i = 0; i < 1000; i++)
            hits[i]++;
#pragma omp parallel for num_threads(4) schedule(dynamic, 7)
        for (int i = 0; i < 1000; i++)
            hits[i]++;
        EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int h) { return h == 2; }));
    }
    EXPECT_FALSE(CallingThreadRegions::active());
    EXPECT_EQ(omp_get_max_active_levels(), levels);
}

// Without one alive, regions get their threads; inside a parallel region, one alive on a thread
// gives that thread's nested regions a team of one, as the runtime sets it up.
TEST(CallingThreadRegions, LeavesOtherRegionsToTheRuntime)
{
    const int expected = std::min(2, omp_get_thread_limit());
    std::vector<RegionView> outer(2), inner(2);
    omp_set_dynamic(0);
#pragma omp parallel num_threads(2)
    {
        const int t = omp_get_thread_num();
        outer[t] = {omp_get_level(), omp_get_num_threads(), t, std::this_thread::get_id()};
        const CallingThreadRegions regions;
#pragma omp parallel num_threads(3)
        inner[t] = {omp_get_level(), omp_get_num_threads(), omp_get_thread_num(),
                    std::this_thread::get_id()};
    }
    for (int t = 0; t < expected; t++) {
        SCOPED_TRACE(t);
        EXPECT_EQ(outer[t].level, 1);
        EXPECT_EQ(outer[t].threads, expected);
        EXPECT_EQ(inner[t].level, 2);
        EXPECT_EQ(inner[t].threads, 1);
        EXPECT_EQ(inner[t].id, outer[t].id);
    }
    EXPECT_FALSE(CallingThreadRegions::active());
}
