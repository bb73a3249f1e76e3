#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>

/// Line-by-line timing of a script run: how often each line of one file ran and how many
/// milliseconds were spent from a sample at that line to the next sample.
///
/// Second base of PythonEngine. While profiling, the interpreter's trace function appends one
/// sample per executed line of the profiled file; finishProfiler() turns the samples into the
/// per-line maps and the two maxima. The time before the first line is charged to line 0, the time
/// after the last line to that last line. Values copy; no virtual operations.
class PythonEngineProfiler
{
public:
    PythonEngineProfiler();

    /// Installs the trace function in the interpreter (the caller holds the interpreter lock),
    /// restarts the clock and takes the opening sample at line 0.
    void startProfiler();
    /// Appends a sample of the line at the current elapsed time.
    void profilerAddLine(int line);
    /// Takes the closing sample (last sampled line + 1), removes the trace function and computes
    /// the maps and maxima; the samples are emptied. The two max lines keep their previous values
    /// when no line beats zero.
    void finishProfiler();

    void setProfilerFileName(const QString& fileName) { m_profilerFileName = fileName; }
    QString profilerFileName() const { return m_profilerFileName; }

    QMap<int, int> profilerAccumulatedLines() const { return m_profilerAccumulatedLines; }
    QMap<int, int> profilerAccumulatedTimes() const { return m_profilerAccumulatedTimes; }
    int profilerMaxAccumulatedLine() const { return m_profilerMaxAccumulatedLine; }
    int profilerMaxAccumulatedTime() const { return m_profilerMaxAccumulatedTime; }
    int profilerMaxAccumulatedCallLine() const { return m_profilerMaxAccumulatedCallLine; }
    int profilerMaxAccumulatedCall() const { return m_profilerMaxAccumulatedCall; }

protected:
    /// Restarts the clock and takes the opening sample, without touching the interpreter.
    void restartProfilerClock();

private:
    QElapsedTimer m_profilerTime;
    QList<int> m_profilerTimes;
    QList<int> m_profilerLines;
    QMap<int, int> m_profilerAccumulatedLines;
    QMap<int, int> m_profilerAccumulatedTimes;
    int m_profilerMaxAccumulatedLine = 0;
    int m_profilerMaxAccumulatedTime = 0;
    int m_profilerMaxAccumulatedCallLine = 0;
    int m_profilerMaxAccumulatedCall = 0;
    QString m_profilerFileName;
};
