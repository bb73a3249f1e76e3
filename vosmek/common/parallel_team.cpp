#include "parallel_team.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace Vosmek
{

namespace
{

/// The number of FullTeams objects alive.
std::atomic<int> full_teams{0};

/// Whether the current thread runs a body of a pass.
thread_local bool in_pass = false;

/// The workers of run_team: threads that sleep until a pass asks for members.
class Workers
{
public:
    ~Workers()
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            stopping = true;
            // A worker being started is joined with the others.
            started.wait(lock, [this] { return threads.size() == starts; });
        }
        wake.notify_all();
        for (std::thread& worker : threads)
            worker.join();
    }

    void run(int team, const std::function<void(int)>& body)
    {
        std::unique_lock<std::mutex> pass(pass_mutex, std::try_to_lock);
        if (team <= 1 || in_pass || !pass.owns_lock()) {
            const bool outer = in_pass;
            in_pass = true;
            try {
                body(0);
            } catch (...) {
                in_pass = outer;
                throw;
            }
            in_pass = outer;
            return;
        }
        bool start = false, wake_all = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            this->body = &body;
            members = team;
            next_member = 1;
            open = true;
            generation++;
            // Missing workers are started one after the other, each by the one before it, so
            // that the caller gets to its work after starting one thread instead of all of them.
            wanted = std::max(wanted, static_cast<std::size_t>(team - 1));
            start = claim_start();
            wake_all = static_cast<std::size_t>(team - 1) >= threads.size();
        }
        if (start)
            start_worker();
        // A worker that is not waiting yet sees the pass before it waits.
        if (wake_all)
            wake.notify_all();
        else
            for (int k = 1; k < team; k++)
                wake.notify_one();
        run_member(body, 0);
        {
            std::unique_lock<std::mutex> lock(mutex);
            open = false;
            finished.wait(lock, [this] { return running == 0; });
            this->body = nullptr;
        }
        rethrow();
    }

private:
    void run_member(const std::function<void(int)>& body, int member)
    {
        in_pass = true;
        try {
            body(member);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            if (failure == nullptr)
                failure = std::current_exception();
        }
        in_pass = false;
    }

    /// Throws the first failure of the pass, if any, and forgets it.
    void rethrow()
    {
        std::exception_ptr thrown;
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::swap(thrown, failure);
        }
        if (thrown != nullptr)
            std::rethrow_exception(thrown);
    }

    /// Whether the calling thread is to start one more worker; called with the mutex held.
    bool claim_start()
    {
        if (stopping || starting || starts >= wanted)
            return false;
        starting = true;
        starts++;
        return true;
    }

    /// Starts the worker claimed by claim_start. It takes part in the pass that is open when it
    /// gets to it, if any, and first starts the next missing worker.
    void start_worker()
    {
        std::thread worker;
        try {
            worker = std::thread([this] { serve(); });
        } catch (const std::system_error&) {
            // The system has no thread to spare: the passes run with the workers there are.
            std::lock_guard<std::mutex> lock(mutex);
            starts--;
            wanted = starts;
            starting = false;
            started.notify_all();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(std::move(worker));
        started.notify_all();
    }

    /// A worker's loop.
    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        starting = false;
        if (claim_start()) {
            lock.unlock();
            start_worker();
            lock.lock();
        }
        // The pass open now, if any, is one this worker has not seen.
        unsigned long seen = open ? generation - 1 : generation;
        for (;;) {
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping)
                return;
            seen = generation;
            if (!open || next_member >= members)
                continue;
            const int member = next_member++;
            running++;
            const std::function<void(int)>* pass_body = body;
            lock.unlock();
            run_member(*pass_body, member);
            lock.lock();
            if (--running == 0)
                finished.notify_all();
        }
    }

    /// Held by the caller of a pass while it runs.
    std::mutex pass_mutex;
    /// Guards everything below.
    std::mutex mutex;
    std::condition_variable wake, finished, started;
    std::vector<std::thread> threads;
    /// The workers the largest pass asked for, the workers started or being started, and
    /// whether one is being started.
    std::size_t wanted = 0, starts = 0;
    bool starting = false;
    const std::function<void(int)>* body = nullptr;
    /// Counts the passes; a worker takes part in a pass it has not seen yet.
    unsigned long generation = 0;
    int members = 0;
    int next_member = 0;
    /// Workers running a body.
    int running = 0;
    /// Whether the caller's body still runs: until then workers may join.
    bool open = false;
    bool stopping = false;
    std::exception_ptr failure;
};

} // namespace

void run_team(int team, const std::function<void(int member)>& body)
{
    static Workers workers;
    workers.run(team, body);
}

int team_size(std::size_t work, std::size_t parallel_work, int threads)
{
    threads = std::max(1, threads);
    if (full_teams.load(std::memory_order_relaxed) > 0)
        return threads;
    return work >= parallel_work ? threads : 1;
}

namespace Testing
{

FullTeams::FullTeams()
{
    full_teams.fetch_add(1, std::memory_order_relaxed);
}

FullTeams::~FullTeams()
{
    full_teams.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace Testing

} // namespace Vosmek
