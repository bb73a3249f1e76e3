#include "mesh/base_sequence.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace Vosmek::Vosmek2D::BaseSequence
{

namespace
{

std::mutex bases_mutex;
std::vector<int> tracked;
/// The refined states of the tracked bases: the last state of each line of refinements alone, so
/// that the table stays small. A copy left at an earlier state is taken for a new base.
std::unordered_map<int, int> base_of_state;

int of_locked(int seq)
{
    const auto found = base_of_state.find(seq);
    return found == base_of_state.end() ? seq : found->second;
}

} // namespace

int of(int seq)
{
    std::lock_guard<std::mutex> lock(bases_mutex);
    return of_locked(seq);
}

void track(const std::vector<int>& bases)
{
    std::lock_guard<std::mutex> lock(bases_mutex);
    tracked = bases;
    base_of_state.clear();
}

void refined(int from, int to)
{
    std::lock_guard<std::mutex> lock(bases_mutex);
    if (tracked.empty())
        return;
    const int base = of_locked(from);
    if (std::find(tracked.begin(), tracked.end(), base) == tracked.end())
        return;
    base_of_state.erase(from);
    base_of_state[to] = base;
}

} // namespace Vosmek::Vosmek2D::BaseSequence
