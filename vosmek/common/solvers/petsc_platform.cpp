#include "common/solvers/petsc_platform.h"

#include "common/api.h"
#include "common/exceptions.h"
#include "common/mixins.h"
#include "common/solvers/mpi_session.h"
#include "common/solvers/petsc_functions.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace Vosmek::Solvers
{

namespace
{

using Vosmek::Mixins::Loggable;

/// What the platform keeps for the whole process. Never destroyed: the exit handler and the
/// destructors of static engine objects may run in any order after main returns.
struct PlatformState {
    std::mutex mutex;
    std::set<PetscPlatform::Client*> clients;
    std::set<std::string> noted_substitutes;
    bool running = false;
    bool exit_handler_registered = false;
};

PlatformState& state()
{
    static auto* platform = new PlatformState;
    return *platform;
}

// The message of the first error report of the failing call (PETSc reports each error once as
// it happens and again for every caller it passes through).
thread_local std::string last_error_message;

PetscErrorCode remember_error(MPI_Comm, int, const char*, const char*, PetscErrorCode code,
                              PetscErrorType type, const char* message, void*)
{
    if (type == PETSC_ERROR_INITIAL)
        last_error_message = message != nullptr ? message : "";
    return code;
}

void stop_at_exit()
{
    PetscPlatform::stop();
}

/// Initialises PETSc; the caller holds the state's lock.
void initialize_locked(PlatformState& platform)
{
    MpiSession::ensure_initialized();
    Petsc::load_library();
    // The engine handles failures itself: no signal handlers of PETSc's own in the process, and
    // no option files picked up from the working or home directory.
    Petsc::PetscOptionsSetValue(nullptr, "-no_signal_handler", nullptr);
    Petsc::PetscOptionsSetValue(nullptr, "-skip_petscrc", nullptr);
    if (Petsc::PetscInitializeNoArguments() != 0)
        throw Exceptions::Exception("PETSc could not be initialized.");
    // Failures come back as codes with their message kept for the exception; PETSc prints none.
    Petsc::PetscPushErrorHandler(&remember_error, nullptr);
    // After a restart the matrix types of the solver package are gone while the package thinks
    // them registered, and the field-split preconditioner of saddle-point systems fails with
    // "Unknown Mat type given: schurcomplement" (the package registers it once per process, not
    // once per initialization). A second registration replaces the first.
    if (Petsc::MatRegister(MATSCHURCOMPLEMENT, Petsc::MatCreate_SchurComplement) != 0) {
        Petsc::PetscFinalize();
        throw Exceptions::Exception("PETSc could not be initialized.");
    }
    platform.running = true;
    if (!platform.exit_handler_registered) {
        // Registered after MPI's own exit handler, so it runs before MPI is finalized.
        std::atexit(&stop_at_exit);
        platform.exit_handler_registered = true;
    }
}

/// Releases the clients' objects and finalizes PETSc; the caller holds the state's lock.
void finalize_locked(PlatformState& platform)
{
    if (!platform.running)
        return;
    for (PetscPlatform::Client* client : platform.clients)
        client->release_petsc_objects();
    Petsc::PetscFinalize();
    platform.running = false;
}

void print_report(int thread_count)
{
    Loggable::Static::info("PETSc ver %d.%d.%d", PETSC_VERSION_MAJOR, PETSC_VERSION_MINOR,
                           PETSC_VERSION_SUBMINOR);
    Loggable::Static::info("PETSc platform is initialized");
    Loggable::Static::info("OpenMP threads:%d", thread_count);
#ifndef PETSC_HAVE_OPENMP
    Loggable::Static::info("No OpenMP support (the solvers run on one thread)");
#endif
#ifdef PETSC_HAVE_HYPRE
    Loggable::Static::info("hypre support");
#endif
#ifndef PETSC_HAVE_CUDA
    Loggable::Static::info("No CUDA/GPU support");
#endif
#ifndef PETSC_HAVE_OPENCL
    Loggable::Static::info("No OpenCL support");
#endif
    Loggable::Static::info("MPI processes:1");
}

} // namespace

PetscPlatform::Client::Client()
{
    PlatformState& platform = state();
    std::lock_guard<std::mutex> lock(platform.mutex);
    platform.clients.insert(this);
}

PetscPlatform::Client::~Client()
{
    PlatformState& platform = state();
    std::lock_guard<std::mutex> lock(platform.mutex);
    platform.clients.erase(this);
}

void PetscPlatform::start()
{
    PlatformState& platform = state();
    std::lock_guard<std::mutex> lock(platform.mutex);
    if (platform.running) {
        Loggable::Static::info("PETSc platform has been initialized - restarting");
        finalize_locked(platform);
    }
    initialize_locked(platform);
    print_report(thread_count());
}

void PetscPlatform::stop()
{
    PlatformState& platform = state();
    std::lock_guard<std::mutex> lock(platform.mutex);
    finalize_locked(platform);
}

void PetscPlatform::report(int thread_count)
{
    PlatformState& platform = state();
    std::lock_guard<std::mutex> lock(platform.mutex);
    print_report(thread_count);
}

void PetscPlatform::ensure_started()
{
    PlatformState& platform = state();
    std::lock_guard<std::mutex> lock(platform.mutex);
    if (platform.running)
        return;
    initialize_locked(platform);
}

bool PetscPlatform::running()
{
    PlatformState& platform = state();
    std::lock_guard<std::mutex> lock(platform.mutex);
    return platform.running;
}

int PetscPlatform::thread_count()
{
    return VosmekCommonApi.get_integral_param_value(ThreadCount);
}

void PetscPlatform::check(int error_code, const char* what)
{
    if (error_code == 0)
        return;
    std::string message = last_error_message;
    last_error_message.clear();
    if (message.empty()) {
        const char* text = nullptr;
        Petsc::PetscErrorMessage(error_code, &text, nullptr);
        message = text != nullptr ? text : "unknown error";
    }
    throw Exceptions::LinearMatrixSolverException("PETSc %s: %s", what, message.c_str());
}

void PetscPlatform::note_substitute(const std::string& text)
{
    PlatformState& platform = state();
    {
        std::lock_guard<std::mutex> lock(platform.mutex);
        if (!platform.noted_substitutes.insert(text).second)
            return;
    }
    Loggable::Static::warn("%s", text.c_str());
}

} // namespace Vosmek::Solvers
