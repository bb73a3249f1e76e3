#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

/// Lets the interpreter's thread handle its Qt events every so often while a script runs on it,
/// so that the window stays painted and its Stop action reaches even a script that never returns
/// to the event loop (`while True: pass`). A helper thread asks the interpreter, through its
/// pending calls, to process the events between two bytecodes; nothing happens while no Python
/// code runs. Lives for the duration of one run.
class ScriptEventPump
{
public:
    /// Starts asking every @p intervalMs milliseconds.
    explicit ScriptEventPump(int intervalMs = 100);
    /// Stops asking; a request still pending does nothing.
    ~ScriptEventPump();

    ScriptEventPump(const ScriptEventPump&) = delete;
    ScriptEventPump& operator=(const ScriptEventPump&) = delete;

private:
    void run(int intervalMs);

    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_thread;
};
