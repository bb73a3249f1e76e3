#include "common/solvers/calling_thread_regions.h"

#include <dlfcn.h>
#include <omp.h>

namespace Vosmek::Solvers
{

namespace
{
/// The number of CallingThreadRegions alive on this thread.
thread_local int depth = 0;
} // namespace

CallingThreadRegions::CallingThreadRegions() : levels(omp_get_max_active_levels())
{
    // Regions nested in a parallel region keep a team, of one thread.
    omp_set_max_active_levels(0);
    depth++;
}

CallingThreadRegions::~CallingThreadRegions()
{
    depth--;
    omp_set_max_active_levels(levels);
}

bool CallingThreadRegions::active()
{
    return depth > 0;
}

} // namespace Vosmek::Solvers

extern "C" {

// The entry of GCC's OpenMP runtime that starts a parallel region, defined here so that the
// process's calls land here first (the engine is loaded before libgomp); every call that does
// not come from a thread inside CallingThreadRegions outside any parallel region goes on to
// libgomp unchanged. Within, the region's body runs as a plain call: its thread number is 0
// and its thread count 1, as in a team of one, and its worksharing loops, barriers and tasks
// run on the calling thread as libgomp runs them outside a parallel region.
void GOMP_parallel(void (*body)(void*), void* data, unsigned num_threads, unsigned flags)
{
    using Start = void (*)(void (*)(void*), void*, unsigned, unsigned);
    static const auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "GOMP_parallel"));
    // Without libgomp in the process no region could have threads.
    if (start == nullptr ||
        (Vosmek::Solvers::CallingThreadRegions::active() && omp_get_level() == 0)) {
        body(data);
        return;
    }
    start(body, data, num_threads, flags);
}
}
