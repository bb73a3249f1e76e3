#pragma once

#include <QString>
#include <cstdint>

/// Questions to the operating system about this process and the machine. None of them fails: an
/// answer the system cannot give comes back as 0 or an empty text.
namespace SystemUtils
{
/// The largest resident set of this process so far, in bytes.
long getPeakRSS();
/// The resident set of this process now, in bytes.
long getCurrentRSS();
/// Whether a process with this id exists and has not ended. A process of another user counts as
/// running; an id of 0 or below is no process.
bool isProcessRunning(int pid);
/// The processor's brand name, trimmed; empty when the processor does not tell it.
QString cpuType();
/// The largest number of threads a parallel region may use.
int numberOfThreads();
/// The machine's physical memory in bytes.
std::uint64_t totalMemorySize();
/// The name of the operating system.
QString operatingSystem();
} // namespace SystemUtils

/// True in a 64-bit build.
bool version64bit();

/// Created first by the program mains; holds nothing.
class CleanExit
{
public:
    CleanExit();

    /// Ends the application's event loop with exit code 0; the argument is not used.
    static void exitQt(int sig);
};

/// Progress hooks around a solve; this platform shows no progress outside the window, so they do
/// nothing.
class Indicator
{
public:
    static void init();
    static void openProgress();
    static void setProgress(double value);
    static void closeProgress();
    static bool isRunning();
};
