#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>

class QTimer;

/// Samples the resident memory of the process once per timer tick (every second by default) for
/// the log widget's memory label and the scripting queries. The samples are kept for the life of
/// the monitor: one time (whole seconds since the monitor started, advanced by the interval in
/// whole seconds per tick) and one value (MiB) per tick.
///
/// Lives on the GUI thread; its timer belongs to that thread.
class MemoryMonitor : public QObject
{
    Q_OBJECT

public:
    /// Starts sampling every 1000 ms.
    MemoryMonitor();

    void setInterval(int ms);
    int interval() const;

    QList<int> memoryTime() const { return m_memoryTime; }
    QList<int> memoryUsage() const { return m_memoryUsage; }

    /// The resident memory now, in MiB (rounded down).
    static int currentMemoryUsage();
    /// The last sampled value; 0 before the first tick.
    int lastMemoryUsage() const { return m_memoryUsage.isEmpty() ? 0 : m_memoryUsage.last(); }
    /// The last sample time in seconds; 0 before the first tick.
    int appTime() const { return m_memoryTime.isEmpty() ? 0 : m_memoryTime.last(); }
    /// Takes a sample at once, timed by the clock since the monitor started (never before the
    /// last sample): a script that keeps the event loop from ticking still sees the time and the
    /// memory of its run.
    void sampleNow();

signals:
    /// After every sample, with the sampled value in MiB.
    void refreshMemory(int usage);

private slots:
    void sample();

private:
    QTimer* m_timer;
    QElapsedTimer m_clock;
    QList<int> m_memoryTime;
    QList<int> m_memoryUsage;
};
