#include "common/solvers/mpi_session.h"

#include "common/exceptions.h"
#include "common/system_libraries.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <mpi.h>
#include <mutex>
#include <string>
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

// The variables through which Open MPI is told where to keep its session directory.
constexpr const char* session_base = "OMPI_MCA_orte_tmpdir_base";
constexpr const char* session_top = "OMPI_MCA_orte_top_session_dir";

// The folder made for this process's session directory; empty where the environment names one.
std::string& own_session_folder()
{
    static auto* folder = new std::string;
    return *folder;
}

/// Makes a folder of this process's own under TMPDIR (else /tmp) to hold Open MPI's session
/// directory. A world of one process started without a launcher always names its session
/// directory alike (job family 0, job 1), so processes running side by side would share one,
/// and one removing it at its end makes another's start fail. Returns an empty string where no
/// folder could be made: Open MPI then keeps its default.
std::string make_session_folder()
{
    const char* tmpdir = getenv("TMPDIR");
    std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/zarvo2d-mpi-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    std::remove(path);
    return 0;
}

/// Removes the folder of this process's session directory with what it holds, if one was made.
void remove_session_folder()
{
    if (!own_session_folder().empty())
        nftw(own_session_folder().c_str(), &remove_entry, 8, FTW_DEPTH | FTW_PHYS);
}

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
    // Open MPI removes its own files at finalisation; what a failed one leaves goes with the
    // folder.
    remove_session_folder();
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
    // Like the topology, the session folder is this process's own and not handed to programs
    // it starts.
    if (getenv(session_base) == nullptr && getenv(session_top) == nullptr) {
        own_session_folder() = make_session_folder();
        if (!own_session_folder().empty())
            setenv(session_base, own_session_folder().c_str(), /* overwrite = */ 1);
    }
    // The engine calls the libraries from one thread at a time, not always the same one.
    int provided = 0;
    const int status = mpi().init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided);
    if (own_topology)
        unsetenv(synthetic_topology);
    if (!own_session_folder().empty())
        unsetenv(session_base);
    if (status != MPI_SUCCESS) {
        remove_session_folder();
        own_session_folder().clear();
        throw Exceptions::Exception("MPI could not be initialized.");
    }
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

} // namespace Vosmek::Solvers
