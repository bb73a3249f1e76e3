#pragma once

#include <cstddef>

namespace Vosmek
{

/// The threads of a parallel pass over `work` units: all `threads` once the work reaches
/// `parallel_work` units, else the calling thread alone (a value below 1 counts as one thread).
///
/// Waking a sleeping thread costs tens of microseconds on an idle machine and, on a busy one, up
/// to the time the system makes it wait for a processor, which holds back the end of the pass:
/// a pass takes the other threads only when its work repays that. It takes all of them or none:
/// the OpenMP runtime ends the threads a smaller team leaves out, and the next larger team
/// starts them again (about half a millisecond each, and each new thread starts without the
/// memory and tables the old one had).
int team_size(std::size_t work, std::size_t parallel_work, int threads);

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
