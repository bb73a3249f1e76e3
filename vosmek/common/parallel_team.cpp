#include "parallel_team.h"

#include <algorithm>
#include <atomic>

namespace Vosmek
{

namespace
{

/// The number of FullTeams objects alive.
std::atomic<int> full_teams{0};

} // namespace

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
