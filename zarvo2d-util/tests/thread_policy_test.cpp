// The thread settings every program makes before its libraries start: OpenMP threads wait
// passively and OpenBLAS runs on its callers' threads, unless the user's environment says
// otherwise. The OpenMP runtime shows the settings it started with when asked to
// (OMP_DISPLAY_ENV), so a copy of this program started with it tells what the runtime took.
// Memory that the program frees stays with it for the next blocks.
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <omp.h>
#include <string>
#include <sys/resource.h>

namespace
{

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

/// The OpenMP runtime's report of its settings from a copy of this program started with the
/// given wait policy (empty: none), which also checks its own environment.
QString runtimeSettings(const QString& waitPolicy)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("OMP_WAIT_POLICY");
    if (!waitPolicy.isEmpty())
        environment.insert("OMP_WAIT_POLICY", waitPolicy);
    environment.insert("ZARVO_TEST_USER_WAIT_POLICY",
                       waitPolicy.isEmpty() ? "PASSIVE" : waitPolicy);
    environment.insert("OMP_DISPLAY_ENV", "VERBOSE");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start("/proc/self/exe",
                {"--gtest_filter=ThreadPolicy.TheProgramsEnvironmentHoldsThePolicy"});
    EXPECT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    return QString::fromLocal8Bit(child.readAllStandardError());
}

/// The page faults of this process so far.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

/// Allocates a block, writes all of it and frees it; returns the page faults this took.
long faultsOfABlock(std::size_t size)
{
    const long before = pageFaults();
    char* block = static_cast<char*>(std::malloc(size));
    EXPECT_NE(block, nullptr);
    std::memset(block, 1, size);
    // The writes stay: the block is seen to be used.
    asm volatile("" : : "r"(block) : "memory");
    std::free(block);
    return pageFaults() - before;
}

} // namespace

// What the program and the processes it starts see.
TEST(ThreadPolicy, TheProgramsEnvironmentHoldsThePolicy)
{
    EXPECT_EQ(environment("OMP_WAIT_POLICY"),
              qEnvironmentVariable("ZARVO_TEST_USER_WAIT_POLICY", "PASSIVE").toStdString());
    EXPECT_EQ(environment("OPENBLAS_NUM_THREADS"), "1");
    // Like every program of the system, this one starts the OpenMP runtime, which then shows
    // the settings it took.
    EXPECT_GE(omp_get_max_threads(), 1);
}

// What the OpenMP runtime took when it started, before the program's own code ran.
TEST(ThreadPolicy, TheOpenMPRuntimeStartsWithThePolicyOrTheUsersValue)
{
    if (qEnvironmentVariableIsSet("ZARVO_TEST_USER_WAIT_POLICY"))
        GTEST_SKIP() << "the copy of the program";
    // A passive policy leaves no spinning before a wait sleeps.
    const QString policy = runtimeSettings("");
    EXPECT_TRUE(policy.contains("OMP_WAIT_POLICY = 'PASSIVE'")) << policy.toStdString();
    EXPECT_TRUE(policy.contains("GOMP_SPINCOUNT = '0'")) << policy.toStdString();
    const QString users = runtimeSettings("ACTIVE");
    EXPECT_TRUE(users.contains("OMP_WAIT_POLICY = 'ACTIVE'")) << users.toStdString();
    EXPECT_FALSE(users.contains("GOMP_SPINCOUNT = '0'")) << users.toStdString();
}

// A block of a factor's size that a solve frees serves the next solve without new pages.
TEST(ThreadPolicy, FreedBlocksServeTheNextOnes)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the memory checker's allocator holds freed blocks back from reuse";
#endif
    const std::size_t size = 16 << 20;
    faultsOfABlock(size);
    EXPECT_LT(faultsOfABlock(size), static_cast<long>(size / 4096 / 10));
}
