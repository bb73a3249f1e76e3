/*
 * Records the resident memory of the process in two parallel lists, times and values, extended by
 * timer ticks and by direct calls alike. Both lists grow before refreshMemory is emitted, so a
 * directly connected receiver already finds the new sample as the last one.
 */
#include "util/memory_monitor.h"

#include <QFile>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace
{

// The resident set from /proc/self/statm (second field, in pages); 0 when it cannot be read.
long residentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    // For example, 25600 pages of 4096 bytes are 104857600 bytes, which currentMemoryUsage reports
    // as 100.
    return fields.at(1).toLong() * ::sysconf(_SC_PAGESIZE);
}

} // namespace

MemoryMonitor::MemoryMonitor() : m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &MemoryMonitor::sample);
    m_timer->start(1000);
    m_clock.start();
}

void MemoryMonitor::sampleNow()
{
    const int usage = currentMemoryUsage();
    // Tick times are counted, not measured, and can run ahead of the clock; the maximum keeps the
    // times from going backwards.
    m_memoryTime.append(std::max(appTime(), static_cast<int>(m_clock.elapsed() / 1000)));
    m_memoryUsage.append(usage);
    emit refreshMemory(usage);
}

void MemoryMonitor::setInterval(int ms)
{
    m_timer->setInterval(ms);
}

int MemoryMonitor::interval() const
{
    return m_timer->interval();
}

int MemoryMonitor::currentMemoryUsage()
{
    return static_cast<int>(residentBytes() / 1024 / 1024);
}

void MemoryMonitor::sample()
{
    const int usage = currentMemoryUsage();
    // Integer division: an interval of 2500 ms advances the time by 2 s, counted from the last
    // sample even if sampleNow took it.
    m_memoryTime.append(appTime() + m_timer->interval() / 1000);
    m_memoryUsage.append(usage);
    emit refreshMemory(usage);
}
