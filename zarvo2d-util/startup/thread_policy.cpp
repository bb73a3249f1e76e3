// Thread settings of every program of the project, in place before any library of the process
// starts. Values the user gave win.
// - OMP_WAIT_POLICY=PASSIVE: a thread of a parallel region that waits (for the others at the
//   region's end, for the next region) sleeps instead of spinning. Spinning workers take the
//   processors from the one thread that assembles a small system or factorises a matrix between
//   the regions, and on a busy machine from each other: with them 16 threads ran the hp loop three
//   times slower than one, and a transient run of 10^4 unknowns spent 85 % of its processor time
//   in the waits.
// - OPENBLAS_NUM_THREADS=1: the dense kernels run on the thread that calls them. Their calls come
//   from direct solvers of sparse matrices (small fronts) and from assembly threads, where threads
//   of OpenBLAS's own would only compete with the assembly and spin while idle.
//
// The OpenMP runtime and OpenBLAS read their settings from the environment once, in their
// constructors, and nothing the program can do later changes them. The C library adopts the
// environment the program was started with only after the program's pre-initialisation array has
// run, and before the constructors of the libraries run; so an environment changed before that
// would be lost, and one changed after it comes too late. A program started without the settings
// therefore starts itself again at once, with them added, from an entry of its pre-initialisation
// array: before any library's constructor has run (the loader has only mapped the libraries) and
// in the same process.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sys/auxv.h>
#include <unistd.h>

namespace
{

const char* const settings[] = {"OMP_WAIT_POLICY=PASSIVE", "OPENBLAS_NUM_THREADS=1"};

// The environment of the new start; large enough for any environment met in practice (a larger
// one starts with the libraries' defaults).
constexpr int environmentCapacity = 4096;
char* environment[environmentCapacity];

/// Whether the environment names the variable of the setting "NAME=value".
bool hasVariable(char** env, const char* setting)
{
    const std::size_t length = std::strchr(setting, '=') - setting + 1;
    for (char** entry = env; *entry != nullptr; entry++)
        if (std::strncmp(*entry, setting, length) == 0)
            return true;
    return false;
}

void setThreadPolicy(int, char** argv, char** env)
{
    if (argv == nullptr || env == nullptr)
        return;
    int count = 0;
    while (env[count] != nullptr)
        count++;
    if (count + static_cast<int>(std::size(settings)) + 1 > environmentCapacity)
        return;
    std::memcpy(environment, env, count * sizeof(char*));
    int added = 0;
    for (const char* setting : settings)
        if (!hasVariable(env, setting))
            environment[count + added++] = const_cast<char*>(setting);
    if (added == 0)
        return;
    environment[count + added] = nullptr;

    // A program run by another one that loads it (the dynamic loader named on a command line, a
    // memory checker) is not started again: the running image is that program, or the new start
    // would leave it. The name the program was started by (a link, /proc/self/exe) must lead to
    // the running image.
    char image[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", image, sizeof(image) - 1);
    const char* startedName = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    char started[PATH_MAX];
    if (length <= 0 || startedName == nullptr || realpath(startedName, started) == nullptr)
        return;
    image[length] = '\0';
    const char* slash = std::strrchr(image, '/');
    const char* fileName = slash != nullptr ? slash + 1 : image;
    if (std::strcmp(image, started) != 0 || std::strncmp(fileName, "ld-", 3) == 0)
        return;
    for (char** entry = env; *entry != nullptr; entry++)
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) == 0 && std::strstr(*entry, "vgpreload"))
            return;
    // When the program cannot be started again, it runs on with the libraries' defaults.
    execve(image, argv, environment);
}

} // namespace

// Only an executable's pre-initialisation array runs before the libraries' constructors; this
// object is linked into every program (and test and benchmark program) of the project.
__attribute__((section(".preinit_array"),
               used)) static void (*const threadPolicy)(int, char**, char**) = &setThreadPolicy;
