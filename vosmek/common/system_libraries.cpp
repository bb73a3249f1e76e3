#include "common/system_libraries.h"

#include "common/exceptions.h"

#include <dlfcn.h>

namespace Vosmek
{

SystemLibrary::SystemLibrary(const char* file_name) : name(file_name) {}

void* SystemLibrary::open()
{
    if (void* opened = handle.load(std::memory_order_acquire))
        return opened;
    std::lock_guard<std::mutex> lock(mutex);
    if (void* opened = handle.load(std::memory_order_relaxed))
        return opened;
    // Global, as a linked library would be: the libraries it brings (MPI's components, the
    // solver packages PETSc links) look its names up in the process. Bound lazily, as a linked
    // library is: of the thousands of functions a solver library and its dependencies refer to,
    // a solve calls few, and binding them all at once took half the time of opening them.
    void* opened = dlopen(name, RTLD_LAZY | RTLD_GLOBAL);
    if (opened == nullptr) {
        const char* reason = dlerror();
        throw Exceptions::Exception("The library %s could not be loaded: %s", name,
                                    reason != nullptr ? reason : "unknown reason");
    }
    handle.store(opened, std::memory_order_release);
    return opened;
}

void* SystemLibrary::find(const char* symbol_name)
{
    return dlsym(open(), symbol_name);
}

void* SystemLibrary::symbol(const char* symbol_name)
{
    void* address = find(symbol_name);
    if (address == nullptr)
        throw Exceptions::Exception("The library %s could not be loaded: it lacks %s.", name,
                                    symbol_name);
    return address;
}

bool SystemLibrary::is_open() const
{
    return handle.load(std::memory_order_acquire) != nullptr;
}

namespace SystemLibraries
{

// The file names come from the build (the SONAMEs of the libraries found there). The objects are
// never destroyed: destructors of static objects and exit handlers may still call the libraries.
SystemLibrary& blas()
{
    static auto* library = new SystemLibrary(VOSMEK_BLAS_LIBRARY);
    return *library;
}

SystemLibrary& lapack()
{
    static auto* library = new SystemLibrary(VOSMEK_LAPACK_LIBRARY);
    return *library;
}

SystemLibrary& umfpack()
{
    static auto* library = new SystemLibrary(VOSMEK_UMFPACK_LIBRARY);
    return *library;
}

SystemLibrary& cholmod()
{
    static auto* library = new SystemLibrary(VOSMEK_CHOLMOD_LIBRARY);
    return *library;
}

SystemLibrary& amd()
{
    static auto* library = new SystemLibrary(VOSMEK_AMD_LIBRARY);
    return *library;
}

SystemLibrary& mumps()
{
    static auto* library = new SystemLibrary(VOSMEK_MUMPS_LIBRARY);
    return *library;
}

SystemLibrary& mpi()
{
    static auto* library = new SystemLibrary(VOSMEK_MPI_LIBRARY);
    return *library;
}

SystemLibrary& matio()
{
    static auto* library = new SystemLibrary(VOSMEK_MATIO_LIBRARY);
    return *library;
}

} // namespace SystemLibraries

} // namespace Vosmek
