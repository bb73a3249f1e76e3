// Thread settings of every program of the project, made before any library of the process starts.
//
// The OpenMP runtime and OpenBLAS read their settings from the environment once, when they are
// loaded, so the settings are placed there by an entry of the program's pre-initialisation array,
// which runs before the constructors of all shared libraries. The C library then starts the
// program on the environment it was given, so a constructor of the program sets them once more,
// for the program itself and the processes it starts. Values the user gave win.
// - OMP_WAIT_POLICY=PASSIVE: a thread of a parallel region that waits (for the others at the
//   region's end, for the next region) sleeps instead of spinning. Spinning workers take the
//   processors from the one thread that assembles a small system or factorises a matrix between
//   the regions, and on a busy machine from each other: with them 16 threads ran the hp loop three
//   times slower than one.
// - OPENBLAS_NUM_THREADS=1: the dense kernels run on the thread that calls them. Their calls come
//   from direct solvers of sparse matrices (small fronts) and from assembly threads, where threads
//   of OpenBLAS's own would only compete with the assembly and spin while idle.
#include <cstdlib>

namespace
{

void setThreadPolicy(int, char**, char**)
{
    setenv("OMP_WAIT_POLICY", "PASSIVE", /* overwrite = */ 0);
    setenv("OPENBLAS_NUM_THREADS", "1", /* overwrite = */ 0);
}

} // namespace

// Only an executable's pre-initialisation array runs before the libraries' constructors; this
// object is linked into every program (and test and benchmark program) of the project.
__attribute__((section(".preinit_array"),
               used)) static void (*const threadPolicy)(int, char**, char**) = &setThreadPolicy;

__attribute__((constructor)) static void keepThreadPolicy()
{
    setThreadPolicy(0, nullptr, nullptr);
}
