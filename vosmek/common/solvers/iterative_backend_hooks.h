#pragma once

#include <functional>

namespace Vosmek::Solvers
{

/// How the common parameter table reaches the iterative linear-solver back end: the table starts
/// the back end when the iterative solver types are selected, stops it when they are left, and
/// hands it every new thread count while one of them is selected. The back end fills these slots
/// when it is linked in; until then they stay empty and nothing happens.
struct IterativeBackendHooks {
    /// Starts the back end.
    std::function<void()> start;
    /// Stops the back end.
    std::function<void()> stop;
    /// Sets the back end's thread count and lets it report its platform.
    std::function<void(int thread_count)> set_thread_count;
};

/// The process-wide hooks. Not synchronised: fill them before any thread changes parameters.
IterativeBackendHooks& iterative_backend_hooks();

} // namespace Vosmek::Solvers
