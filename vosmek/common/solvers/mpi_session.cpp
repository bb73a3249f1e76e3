#include "common/solvers/mpi_session.h"

#include "common/exceptions.h"
#include "common/system_libraries.h"

#include <cstdlib>
#include <mpi.h>
#include <mutex>
#include <utility>

namespace Vosmek::Solvers
{

namespace
{

std::mutex& session_mutex()
{
    // Never destroyed: the exit handler may run after static destructors began.
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Set when this session initialised MPI and so must finalise it.
bool initialized_here = false;

// The variable through which hwloc, which Open MPI reads the machine's topology with, takes a
// described topology instead of the machine's.
constexpr const char* synthetic_topology = "HWLOC_SYNTHETIC";

/// The functions of MPI's library that the session calls. The engine is not linked with MPI: the
/// library is opened when a solver first needs MPI (common/system_libraries.h).
struct MpiFunctions {
    decltype(&::MPI_Initialized) initialized =
        system_function<decltype(&::MPI_Initialized)>(SystemLibraries::mpi(), "MPI_Initialized");
    decltype(&::MPI_Finalized) is_finalized =
        system_function<decltype(&::MPI_Finalized)>(SystemLibraries::mpi(), "MPI_Finalized");
    decltype(&::MPI_Init_thread) init_thread =
        system_function<decltype(&::MPI_Init_thread)>(SystemLibraries::mpi(), "MPI_Init_thread");
    decltype(&::MPI_Finalize) finalize =
        system_function<decltype(&::MPI_Finalize)>(SystemLibraries::mpi(), "MPI_Finalize");
    decltype(&::MPI_Comm_c2f) comm_c2f =
        system_function<decltype(&::MPI_Comm_c2f)>(SystemLibraries::mpi(), "MPI_Comm_c2f");
    // The object behind MPI_COMM_SELF.
    MPI_Comm comm_self = static_cast<MPI_Comm>(SystemLibraries::mpi().symbol("ompi_mpi_comm_self"));
};

/// Opens MPI's library on the first call. Never destroyed, like the mutex.
const MpiFunctions& mpi()
{
    static const auto* functions = new MpiFunctions;
    return *functions;
}

void finalize_at_exit()
{
    int finalized = 0;
    mpi().is_finalized(&finalized);
    if (initialized_here && !finalized)
        mpi().finalize();
}

} // namespace

void MpiSession::ensure_initialized()
{
    std::lock_guard<std::mutex> lock(session_mutex());
    int initialized = 0;
    mpi().initialized(&initialized);
    if (initialized) {
        int finalized = 0;
        mpi().is_finalized(&finalized);
        if (finalized)
            throw Exceptions::Exception("MPI was finalized; the solver libraries are unavailable.");
        return;
    }
    // The process is an MPI world of its own: no daemon is started for it and messages go only
    // to itself, which takes a fraction of the start-up time of Open MPI's defaults (they probe
    // every network transport and start a helper process). Settings in the environment win.
    for (const auto& [name, value] :
         {std::pair{"OMPI_MCA_ess_singleton_isolated", "1"}, std::pair{"OMPI_MCA_pml", "ob1"},
          std::pair{"OMPI_MCA_btl", "self"},
          std::pair{"OMPI_MCA_hwloc_base_binding_policy", "none"}})
        setenv(name, value, /* overwrite = */ 0);
    // A world of one process that is bound nowhere places nothing by the machine's topology, yet
    // Open MPI reads it all from /proc and /sys (and probes the X displays for graphics cards):
    // some 100 ms of a 120 ms start on a loaded machine. A topology of one processing unit is
    // described instead; it is dropped again once MPI has read it, so that the programs this
    // process starts never see it.
    const bool own_topology = getenv(synthetic_topology) == nullptr;
    if (own_topology)
        setenv(synthetic_topology, "pack:1 pu:1", /* overwrite = */ 1);
    // The engine calls the libraries from one thread at a time, not always the same one.
    int provided = 0;
    const int status = mpi().init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided);
    if (own_topology)
        unsetenv(synthetic_topology);
    if (status != MPI_SUCCESS)
        throw Exceptions::Exception("MPI could not be initialized.");
    initialized_here = true;
    std::atexit(&finalize_at_exit);
}

bool MpiSession::finalized()
{
    // A process that has not opened MPI's library has not finalised MPI either.
    if (!SystemLibraries::mpi().is_open())
        return false;
    int finalized = 0;
    mpi().is_finalized(&finalized);
    return finalized != 0;
}

int MpiSession::fortran_self_communicator()
{
    ensure_initialized();
    return static_cast<int>(mpi().comm_c2f(mpi().comm_self));
}

} // namespace Vosmek::Solvers
