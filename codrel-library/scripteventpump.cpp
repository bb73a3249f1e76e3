#include "scripteventpump.h"

#include "pythoninclude.h"

#include <QCoreApplication>

namespace
{

// Whether a pump runs; a request that arrives after its run has ended does nothing.
std::atomic<int> s_activePumps{0};
// At most one request waits in the interpreter's short queue of pending calls, which must keep
// room for an abort.
std::atomic<bool> s_requestPending{false};

// Runs on the interpreter's main thread, between two bytecodes, with the interpreter lock held.
int processEvents(void*)
{
    s_requestPending = false;
    if (s_activePumps.load() > 0)
        QCoreApplication::processEvents();
    // An abort requested meanwhile is the next pending call: it raises in the script.
    return 0;
}

} // namespace

ScriptEventPump::ScriptEventPump(int intervalMs)
{
    ++s_activePumps;
    m_thread = std::thread([this, intervalMs] { run(intervalMs); });
}

ScriptEventPump::~ScriptEventPump()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
    --s_activePumps;
}

void ScriptEventPump::run(int intervalMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop.wait_for(lock, std::chrono::milliseconds(intervalMs),
                            [this] { return m_stopping; })) {
        if (s_requestPending.exchange(true))
            continue;
        // Needs no interpreter lock; a full queue just skips this round.
        if (Py_AddPendingCall(processEvents, nullptr) != 0) {
            s_requestPending = false;
            continue;
        }
        // The interpreter's thread notices a call added by another thread only when it takes
        // its lock again: asking for the lock makes it pass the lock on.
        lock.unlock();
        const PyGILState_STATE state = PyGILState_Ensure();
        PyGILState_Release(state);
        lock.lock();
    }
}
