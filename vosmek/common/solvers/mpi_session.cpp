#include "common/solvers/mpi_session.h"

#include "common/exceptions.h"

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

void finalize_at_exit()
{
    int finalized = 0;
    MPI_Finalized(&finalized);
    if (initialized_here && !finalized)
        MPI_Finalize();
}

} // namespace

void MpiSession::ensure_initialized()
{
    std::lock_guard<std::mutex> lock(session_mutex());
    int initialized = 0;
    MPI_Initialized(&initialized);
    if (initialized) {
        int finalized = 0;
        MPI_Finalized(&finalized);
        if (finalized)
            throw Exceptions::Exception("MPI was finalized; the solver libraries are unavailable.");
        return;
    }
    // The process is an MPI world of its own: no daemon is started for it and messages go only
    // to itself, which takes a fraction of the start-up time of Open MPI's defaults (they probe
    // every network transport and start a helper process). Settings in the environment win.
    for (const auto& [name, value] :
         {std::pair{"OMPI_MCA_ess_singleton_isolated", "1"}, std::pair{"OMPI_MCA_pml", "ob1"},
          std::pair{"OMPI_MCA_btl", "self"}})
        setenv(name, value, /* overwrite = */ 0);
    // The engine calls the libraries from one thread at a time, not always the same one.
    int provided = 0;
    if (MPI_Init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS)
        throw Exceptions::Exception("MPI could not be initialized.");
    initialized_here = true;
    std::atexit(&finalize_at_exit);
}

bool MpiSession::finalized()
{
    int finalized = 0;
    MPI_Finalized(&finalized);
    return finalized != 0;
}

int MpiSession::fortran_self_communicator()
{
    ensure_initialized();
    return static_cast<int>(MPI_Comm_c2f(MPI_COMM_SELF));
}

} // namespace Vosmek::Solvers
