#include "common/solvers/blas_threads.h"

#include <dlfcn.h>
#include <mutex>

namespace Vosmek::Solvers
{

namespace
{

using SetThreads = void (*)(int);
using GetThreads = int (*)();

/// OpenBLAS's thread-count functions when the process runs OpenBLAS (the system's BLAS may be
/// another one, so they are looked up rather than linked).
struct OpenBlasThreads {
    SetThreads set = nullptr;
    GetThreads get = nullptr;

    OpenBlasThreads()
    {
        set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
        get = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
        if (set == nullptr || get == nullptr) {
            set = nullptr;
            get = nullptr;
        }
    }
};

const OpenBlasThreads& openblas()
{
    static const OpenBlasThreads functions;
    return functions;
}

std::mutex guard_mutex;
/// Guards alive, and the thread count found by the first of them.
int guards = 0;
int saved_count = 0;

} // namespace

SingleThreadedBlas::SingleThreadedBlas()
{
    const OpenBlasThreads& blas = openblas();
    if (blas.set == nullptr)
        return;
    std::lock_guard<std::mutex> lock(guard_mutex);
    if (guards++ == 0) {
        saved_count = blas.get();
        if (saved_count != 1)
            blas.set(1);
    }
}

SingleThreadedBlas::~SingleThreadedBlas()
{
    const OpenBlasThreads& blas = openblas();
    if (blas.set == nullptr)
        return;
    std::lock_guard<std::mutex> lock(guard_mutex);
    if (--guards == 0 && saved_count != 1 && saved_count > 0)
        blas.set(saved_count);
}

int SingleThreadedBlas::blas_thread_count()
{
    const OpenBlasThreads& blas = openblas();
    return blas.get == nullptr ? 0 : blas.get();
}

} // namespace Vosmek::Solvers
