/*
 * Collects a line number and an elapsed time for each traced line, then folds them into hits and
 * milliseconds per line. startProfiler() installs traceLine() in the interpreter; that function
 * reaches the engine through currentPythonEngine() and appends to two parallel lists.
 * finishProfiler() closes, sums and empties those lists, so it has to follow the run it measures.
 */
#include "pythonengineprofiler.h"

#include "pythonengine.h"
#include "pythoninclude.h"

namespace
{

// Samples the lines of the profiled file only; code of other files (imported modules, the
// support text) passes unseen. Always answers 0 so the script goes on.
int traceLine(PyObject*, PyFrameObject* frame, int what, PyObject*)
{
    if (what != PyTrace_LINE)
        return 0;

    PythonEngine* engine = currentPythonEngine();
    if (!engine || engine->profilerFileName().isEmpty())
        return 0;

    PyCodeObject* code = PyFrame_GetCode(frame);
    QString codeFileName;
    if (PyObject* name = PyObject_Str(code->co_filename)) {
        codeFileName = QString::fromUtf8(PyUnicode_AsUTF8(name));
        Py_DECREF(name);
    } else {
        PyErr_Clear();
    }
    Py_DECREF(code);

    if (codeFileName.contains(engine->profilerFileName()))
        engine->profilerAddLine(PyFrame_GetLineNumber(frame));
    return 0;
}

} // namespace

PythonEngineProfiler::PythonEngineProfiler() = default;

void PythonEngineProfiler::restartProfilerClock()
{
    m_profilerTime.restart();
    profilerAddLine(0);
}

void PythonEngineProfiler::startProfiler()
{
    PyEval_SetTrace(traceLine, nullptr);
    restartProfilerClock();
}

void PythonEngineProfiler::profilerAddLine(int line)
{
    m_profilerLines.append(line);
    m_profilerTimes.append(m_profilerTime.isValid() ? int(m_profilerTime.elapsed()) : 0);
}

void PythonEngineProfiler::finishProfiler()
{
    // The closing sample only supplies an end time: the loop below charges the earlier sample of a
    // pair, so this line number is never counted.
    profilerAddLine(m_profilerLines.isEmpty() ? 1 : m_profilerLines.last() + 1);
    if (Py_IsInitialized())
        PyEval_SetTrace(nullptr, nullptr);

    m_profilerAccumulatedLines.clear();
    m_profilerAccumulatedTimes.clear();
    m_profilerMaxAccumulatedTime = 0;
    m_profilerMaxAccumulatedCall = 0;

    for (int i = 1; i < m_profilerLines.size(); i++) {
        const int key = m_profilerLines[i - 1];

        const int hits = ++m_profilerAccumulatedLines[key];
        const int time =
            (m_profilerAccumulatedTimes[key] += m_profilerTimes[i] - m_profilerTimes[i - 1]);

        // The strict comparison leaves a tie with the line that reached the value first.
        if (time > m_profilerMaxAccumulatedTime) {
            m_profilerMaxAccumulatedLine = key;
            m_profilerMaxAccumulatedTime = time;
        }
        if (hits > m_profilerMaxAccumulatedCall) {
            m_profilerMaxAccumulatedCallLine = key;
            m_profilerMaxAccumulatedCall = hits;
        }
    }

    m_profilerLines.clear();
    m_profilerTimes.clear();
}
