// Line profiling of script runs: hits and milliseconds per line of the profiled file.

#include "engine_environment.h"

#include <numeric>

namespace
{

// The pointer is dereferenced unchecked, so an engine must exist before a test calls this. The
// tests share that engine, so settings or results left in it reach the next test.
PythonEngine& engine()
{
    return *currentPythonEngine();
}

int sum(const QMap<int, int>& map)
{
    // A named list keeps begin() and end() on one container; two calls of values() would give
    // iterators into two different temporaries. An empty map sums to 0.
    const QList<int> values = map.values();
    return std::accumulate(values.begin(), values.end(), 0);
}

class Profiler : public ::testing::Test
{
protected:
    void SetUp() override { engine().useProfiler(true); }
    // Runs even after a failed ASSERT, so profiling does not stay on in the shared engine.
    void TearDown() override { engine().useProfiler(false); }
};

TEST_F(Profiler, EveryLineOnceAndTheTimesAddUp)
{
    const QString script = "import time\n"
                           "time.sleep(0.03)\n"
                           "time.sleep(0.06)\n";
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(engine().runScript(script, "three_lines.py"));
    const qint64 total = clock.elapsed();

    const QMap<int, int> hits = engine().profilerAccumulatedLines();
    EXPECT_EQ(hits, (QMap<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));

    const QMap<int, int> times = engine().profilerAccumulatedTimes();
    // Sleeping gives a lower bound per line, 30 and 60 ms, hence at least 90 in sum; the clock
    // around the whole run gives the upper bound.
    EXPECT_GE(times.value(2), 30);
    EXPECT_GE(times.value(3), 60);
    EXPECT_LE(sum(times), total);
    EXPECT_GE(sum(times), 90);
    EXPECT_EQ(engine().profilerMaxAccumulatedLine(), 3);
    EXPECT_EQ(engine().profilerMaxAccumulatedTime(), times.value(3));
    // The closing sample's line is never a key.
    EXPECT_FALSE(hits.contains(4));
}

TEST_F(Profiler, LoopLinesAreTheMostCalled)
{
    const QString script = "total = 0\n"
                           "for i in range(100):\n"
                           "    total += i\n";
    ASSERT_TRUE(engine().runScript(script, "loop.py"));

    // The loop header runs once more than its body: the last test that ends the loop.
    EXPECT_EQ(engine().profilerAccumulatedLines(),
              (QMap<int, int>{{0, 1}, {1, 1}, {2, 101}, {3, 100}}));
    EXPECT_EQ(engine().profilerMaxAccumulatedCallLine(), 2);
    EXPECT_EQ(engine().profilerMaxAccumulatedCall(), 101);
}

TEST_F(Profiler, OnlyTheProfiledFileIsSampled)
{
    // Code of another file (the support text's print routing) and a run without a file name.
    ASSERT_TRUE(engine().runScript("print('a')\nprint('b')\n", ""));
    EXPECT_EQ(engine().profilerAccumulatedLines(), (QMap<int, int>{{0, 1}}));

    // Counts start afresh with this run: entry 0 is 1 again, not 2.
    ASSERT_TRUE(engine().runScript("print('a')\nprint('b')\n", "printing.py"));
    EXPECT_EQ(engine().profilerAccumulatedLines(), (QMap<int, int>{{0, 1}, {1, 1}, {2, 1}}));
}

TEST_F(Profiler, FailingScriptStillFinishesAndRemovesTheTrace)
{
    EXPECT_FALSE(engine().runScript("1 / 0\n", "failing.py"));
    engine().parseError();
    // The line that raises still counts as a hit.
    EXPECT_EQ(engine().profilerAccumulatedLines(), (QMap<int, int>{{0, 1}, {1, 1}}));

    EXPECT_FALSE(engine().runScript("x = (\n", "uncompilable.py"));
    engine().parseError();
    EXPECT_EQ(engine().profilerAccumulatedLines(), (QMap<int, int>{{0, 1}}));

    engine().useProfiler(false);
    double value = 0;
    ASSERT_TRUE(engine().runExpression("__import__('sys').gettrace() is None", &value));
    EXPECT_EQ(value, 1.0);
}

// A plain TEST that switches profiling itself, since it has to go off between the two runs.
TEST(ProfilerOff, RunWithoutProfilingKeepsThePreviousResults)
{
    engine().useProfiler(true);
    ASSERT_TRUE(engine().runScript("a = 1\nb = 2\n", "kept.py"));
    engine().useProfiler(false);
    const QMap<int, int> before = engine().profilerAccumulatedLines();

    ASSERT_TRUE(engine().runScript("a = 1\nb = 2\nc = 3\n", "kept.py"));
    // Had the second run been counted, its third line would have added key 3.
    EXPECT_EQ(engine().profilerAccumulatedLines(), before);
}

} // namespace
