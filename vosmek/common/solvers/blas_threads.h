#pragma once

namespace Vosmek::Solvers
{

/// While one of these lives, the optimised BLAS (OpenBLAS) runs every call on the calling
/// thread; the last one to go restores the thread count it found. The frontal matrices of
/// UMFPACK on finite element systems are small: waking and synchronising the BLAS threads for
/// each of them costs more than the work, and the idle threads spin on the cores the assembly
/// needs. Without OpenBLAS in the process nothing changes.
class SingleThreadedBlas
{
public:
    SingleThreadedBlas();
    ~SingleThreadedBlas();
    SingleThreadedBlas(const SingleThreadedBlas&) = delete;
    SingleThreadedBlas& operator=(const SingleThreadedBlas&) = delete;

    /// The BLAS's current thread count, or 0 when the BLAS cannot tell.
    static int blas_thread_count();
};

} // namespace Vosmek::Solvers
