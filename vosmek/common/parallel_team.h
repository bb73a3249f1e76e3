#pragma once

#include <cstddef>
#include <functional>

namespace Vosmek
{

/// The threads of a parallel pass over `work` units: all `threads` once the work reaches
/// `parallel_work` units, else the calling thread alone (a value below 1 counts as one thread).
///
/// Waking a sleeping thread costs tens of microseconds on an idle machine and, on a busy one, up
/// to the time the system makes it wait for a processor: a pass takes the other threads only
/// when its work repays that. It takes all of them or none (run_team lets them join as they get
/// to the work, and a member that finds none left costs only its waking).
int team_size(std::size_t work, std::size_t parallel_work, int threads);

/// Runs `body(member)` on up to `team` threads: the calling thread as member 0, and the
/// engine's own workers as members 1, 2, ... as each of them gets to the pass. It returns once
/// the caller's body has returned and every worker that began a body has finished it; a worker
/// that gets to the pass after the caller's body has returned does not begin one. The bodies
/// share their work through a counter of their own, so that the caller takes whatever the
/// workers do not: a worker that the system holds back delays nothing, where an OpenMP team
/// would wait for each of its threads at the end of the region.
///
/// A team of one, a pass started inside a body, and a pass started while another thread's pass
/// holds the workers run the body on the calling thread alone. The first exception a body
/// throws is rethrown to the caller once the bodies have finished.
/// @param body called at most once for each member below `team`, never twice at once for one
void run_team(int team, const std::function<void(int member)>& body);

namespace Testing
{

/// While an object of this class lives, every pass that takes its team from team_size takes
/// all the threads it is given, whatever its work: tests reach the threaded code with small
/// problems.
class FullTeams
{
public:
    FullTeams();
    ~FullTeams();
    FullTeams(const FullTeams&) = delete;
    FullTeams& operator=(const FullTeams&) = delete;
};

} // namespace Testing

} // namespace Vosmek
