/*
 * Chooses the thread count for a pass over a number of ids and runs a pass in contiguous ranges,
 * which idle threads draw from a shared counter.
 */
#include "space/numbering_passes.h"

#include "common/api.h"
#include "common/parallel_team.h"

#include <algorithm>

namespace Vosmek::Vosmek2D::NumberingPasses
{

namespace
{

// A pass over fewer elements takes less time than waking the threads.
constexpr std::size_t parallel_elements = 20000;

} // namespace

int team_for(int count)
{
    return team_size(static_cast<std::size_t>(std::max(count, 0)), parallel_elements,
                     VosmekCommonApi.get_integral_param_value(ThreadCount));
}

void run_ranges(int team, int count, int ranges,
                const std::function<void(int range, int begin, int end)>& body)
{
    auto bound = [&](int r) {
        // The 64-bit product keeps count * r from overflowing an int; 10 ids in 4 ranges split at
        // 0, 2, 5, 7 and 10.
        return static_cast<int>(static_cast<long long>(count) * r / ranges);
    };
    std::atomic<int> next{0};
    run_team(team, [&](int) {
        for (int r = next++; r < ranges; r = next++)
            body(r, bound(r), bound(r + 1));
    });
}

} // namespace Vosmek::Vosmek2D::NumberingPasses
