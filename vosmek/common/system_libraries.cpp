#include "common/system_libraries.h"

#include "common/exceptions.h"

#include <dlfcn.h>

namespace Vosmek
{

namespace
{

// The sanitizers' run-time refuses libraries that look their references up in themselves first:
// their allocations would bypass its allocator.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

} // namespace

SystemLibrary::SystemLibrary(const char* file_name, Lookup lookup, SystemLibrary* opened_before)
    : name(file_name), lookup(lookup), opened_before(opened_before)
{
}

void* SystemLibrary::open()
{
    if (void* opened = handle.load(std::memory_order_acquire))
        return opened;
    if (opened_before != nullptr)
        opened_before->open();
    std::lock_guard<std::mutex> lock(mutex);
    if (void* opened = handle.load(std::memory_order_relaxed))
        return opened;
    // Global, as a linked library would be: the libraries it brings (MPI's components, the
    // solver packages PETSc links) look its names up in the process. Bound lazily, as a linked
    // library is: of the thousands of functions a solver library and its dependencies refer to,
    // a solve calls few, and binding them all at once took half the time of opening them.
    int flags = RTLD_LAZY | RTLD_GLOBAL;
    if (lookup == Lookup::LibraryFirst && !sanitized)
        flags |= RTLD_DEEPBIND;
    if (lookup == Lookup::Isolated)
        flags = sanitized ? RTLD_NOW | RTLD_LOCAL : RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND;
    void* opened = dlopen(name, flags);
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
// The libraries that link the BLAS open it first, as blas() says, rather than as a dependency.

// OpenBLAS refers to its own kernels for each kind of processor by name, some fourteen thousand
// references that the loader resolves when it opens the library. Looked up in the process first,
// each went through every library the program links (forty for a benchmark, more for the
// application), and opening OpenBLAS took 6 to 10 ms; looked up in OpenBLAS first, 2 to 4 ms. Other
// code's calls of the BLAS still reach the engine's definitions of some of its functions
// (blas_one_column_products.cpp), which OpenBLAS's own calls had no need of.
SystemLibrary& blas()
{
    static auto* library =
        new SystemLibrary(VOSMEK_BLAS_LIBRARY, SystemLibrary::Lookup::LibraryFirst);
    return *library;
}

SystemLibrary& lapack()
{
    static auto* library =
        new SystemLibrary(VOSMEK_LAPACK_LIBRARY, SystemLibrary::Lookup::ProcessFirst, &blas());
    return *library;
}

SystemLibrary& umfpack()
{
    static auto* library =
        new SystemLibrary(VOSMEK_UMFPACK_LIBRARY, SystemLibrary::Lookup::ProcessFirst, &blas());
    return *library;
}

SystemLibrary& cholmod()
{
    static auto* library =
        new SystemLibrary(VOSMEK_CHOLMOD_LIBRARY, SystemLibrary::Lookup::ProcessFirst, &blas());
    return *library;
}

SystemLibrary& amd()
{
    static auto* library = new SystemLibrary(VOSMEK_AMD_LIBRARY);
    return *library;
}

// The sequential MUMPS, which carries its own stand-in for MPI: a solve starts no MPI. PETSc links
// the MPI build of MUMPS, whose functions have the same names, so this one is kept apart.
SystemLibrary& mumps()
{
    static auto* library =
        new SystemLibrary(VOSMEK_MUMPS_LIBRARY, SystemLibrary::Lookup::Isolated, &blas());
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
