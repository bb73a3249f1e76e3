#include "util/system_utils.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <omp.h>
#include <signal.h>
#include <sys/sysinfo.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
// The value of a "Key:   1234 kB" line of /proc/self/status, in bytes; 0 when it is missing.
long statusKilobytes(const char* key)
{
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;

    // Files under /proc report a size of 0, so they are read to the end rather than up to a size.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QList<QByteArray> fields = line.mid(prefix.size()).simplified().split(' ');
        bool ok = false;
        const long kilobytes = fields.value(0).toLong(&ok);
        return ok ? kilobytes * 1024 : 0;
    }
    return 0;
}

// The processor's brand string from the extended cpuid functions; empty when there is none.
QString cpuBrandFromCpuid()
{
#if defined(__x86_64__) || defined(__i386__)
    const unsigned int highest = __get_cpuid_max(0x80000000, nullptr);
    if (highest < 0x80000004)
        return QString();

    // Three functions of four registers of four bytes, and a terminating zero of our own.
    unsigned int words[12] = {};
    for (unsigned int i = 0; i < 3; ++i)
        __get_cpuid(0x80000002 + i, &words[4 * i], &words[4 * i + 1], &words[4 * i + 2],
                    &words[4 * i + 3]);
    char brand[sizeof(words) + 1] = {};
    std::memcpy(brand, words, sizeof(words));
    return QString::fromLatin1(brand).trimmed();
#else
    return QString();
#endif
}

QString cpuBrandFromProcCpuinfo()
{
    QFile file("/proc/cpuinfo");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();

    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("model name"))
            return QString::fromLatin1(line).section(':', 1).trimmed();
    }
    return QString();
}

// Whether the process has ended but its parent has not collected it yet.
bool isZombie(int pid)
{
    QFile file(QString("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "pid (command) state ...": the command may hold spaces and parentheses, the state follows
    // the last closing parenthesis.
    const QByteArray stat = file.readAll();
    const int close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 1).trimmed().startsWith('Z');
}
} // namespace

namespace SystemUtils
{
long getPeakRSS()
{
    return statusKilobytes("VmHWM");
}

long getCurrentRSS()
{
    return statusKilobytes("VmRSS");
}

bool isProcessRunning(int pid)
{
    // kill() treats 0 and negative ids as process groups: no single process is meant.
    if (pid <= 0)
        return false;
    // Signal 0 only checks; a process of another user refuses it (EPERM) but exists.
    const bool exists = ::kill(pid, 0) == 0 || errno == EPERM;
    return exists && !isZombie(pid);
}

QString cpuType()
{
    const QString brand = cpuBrandFromCpuid();
    return brand.isEmpty() ? cpuBrandFromProcCpuinfo() : brand;
}

int numberOfThreads()
{
    return omp_get_max_threads();
}

std::uint64_t totalMemorySize()
{
    struct sysinfo info;
    if (::sysinfo(&info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

QString operatingSystem()
{
    return QStringLiteral("Linux");
}
} // namespace SystemUtils

bool version64bit()
{
    return sizeof(void*) == 8;
}

CleanExit::CleanExit() = default;

void CleanExit::exitQt(int /* sig */)
{
    QCoreApplication::exit(0);
}

void Indicator::init() {}

void Indicator::openProgress() {}

void Indicator::setProgress(double /* value */) {}

void Indicator::closeProgress() {}

bool Indicator::isRunning()
{
    return false;
}
