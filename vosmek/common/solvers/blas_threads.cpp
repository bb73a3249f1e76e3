#include "common/solvers/blas_threads.h"

#include "common/exceptions.h"
#include "common/system_libraries.h"

#include <mutex>

namespace Vosmek::Solvers
{

namespace
{

using SetThreads = void (*)(int);
using GetThreads = int (*)();

/// OpenBLAS's thread-count functions when the system's BLAS is OpenBLAS (it may be another one,
/// so they are looked up rather than linked). The BLAS is opened here: the solvers that guard
/// their calls are about to call it.
struct OpenBlasThreads {
    SetThreads set = nullptr;
    GetThreads get = nullptr;

    OpenBlasThreads()
    {
        try {
            SystemLibrary& blas = SystemLibraries::blas();
            set = reinterpret_cast<SetThreads>(blas.find("openblas_set_num_threads"));
            get = reinterpret_cast<GetThreads>(blas.find("openblas_get_num_threads"));
        } catch (const Exceptions::Exception&) {
            // Without a BLAS the solver's own call reports it.
        }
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
