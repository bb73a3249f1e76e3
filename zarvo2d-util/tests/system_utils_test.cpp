#include "util/system_utils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

TEST(ProcessRunning, OwnAndEndedProcesses)
{
    EXPECT_TRUE(SystemUtils::isProcessRunning(::getpid()));
    // Ids 0 and below name process groups, no process.
    EXPECT_FALSE(SystemUtils::isProcessRunning(0));
    EXPECT_FALSE(SystemUtils::isProcessRunning(-1));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);

    // Ended but not yet collected by its parent (waiting without collecting): no longer runs.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(SystemUtils::isProcessRunning(child));

    // Collected: the id names no process any more.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(SystemUtils::isProcessRunning(child));
}

TEST(ProcessRunning, ProcessOfAnotherUserCounts)
{
    // The first process of the system (or of this container) always runs; an unprivileged
    // caller may not signal it, which must not read as "ended".
    EXPECT_TRUE(SystemUtils::isProcessRunning(1));
}

TEST(Memory, PeakNeverBelowCurrent)
{
    // Touch some memory so that both figures are well above zero.
    std::vector<char> block(32 << 20, 1);
    const long current = SystemUtils::getCurrentRSS();
    const long peak = SystemUtils::getPeakRSS();
    EXPECT_GE(current, static_cast<long>(block.size()));
    EXPECT_GE(peak, current);
}

TEST(Machine, TotalMemoryAndThreads)
{
    const std::uint64_t pages = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES));
    const std::uint64_t pageSize = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ(SystemUtils::totalMemorySize(), pages * pageSize);
    EXPECT_GE(SystemUtils::numberOfThreads(), 1);
    EXPECT_TRUE(version64bit());
    EXPECT_EQ(SystemUtils::operatingSystem(), "Linux");
}

TEST(Machine, ProcessorNameAsTheKernelReportsIt)
{
    QFile cpuinfo("/proc/cpuinfo");
    ASSERT_TRUE(cpuinfo.open(QIODevice::ReadOnly | QIODevice::Text));
    QString modelName;
    for (const QByteArray& line : cpuinfo.readAll().split('\n')) {
        if (line.startsWith("model name")) {
            modelName = QString::fromLatin1(line.mid(line.indexOf(':') + 1)).trimmed();
            break;
        }
    }
    if (modelName.isEmpty())
        GTEST_SKIP() << "the kernel names no processor model";
    EXPECT_EQ(SystemUtils::cpuType(), modelName);
}

TEST(Hooks, ExitQtEndsTheEventLoopWithCodeZero)
{
    int argc = 1;
    char name[] = "system_utils_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    CleanExit cleanExit;
    QTimer::singleShot(0, [] { CleanExit::exitQt(/* sig = */ 2); });
    EXPECT_EQ(app.exec(), 0);

    Indicator::init();
    Indicator::openProgress();
    Indicator::setProgress(0.5);
    Indicator::closeProgress();
    EXPECT_FALSE(Indicator::isRunning());
}

} // namespace
