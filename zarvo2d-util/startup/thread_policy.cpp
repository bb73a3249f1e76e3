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
// constructors, which run before any code of the program and before the C library would keep an
// environment changed by the program. They read it through getenv, and a program's own getenv
// takes the place of the C library's for every library of the process: the one below answers
// with the settings where the environment has none of its own. Once the libraries have started,
// the program's constructor puts the settings into its environment too, so that the program and
// the processes it starts see the values the libraries took.
//
// The program's memory is kept for reuse as well. A solve allocates its matrix and its factor
// (megabytes each) and frees them when it ends; by default the C library maps such blocks
// afresh, or gives the top of its heap back to the system, at each solve, and every page of the
// next solve's blocks then costs a page fault: some 6 % of the time of the hp L-shape loop. Blocks
// up to 32 MB (the most the C library takes) come from the heap, and up to 256 MB of free memory
// stays there for the next solve. Memory settings of the user's own (the C library's tunables or
// variables) win here too.
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace
{

struct Setting {
    const char* name;
    const char* value;
};

const Setting settings[] = {{"OMP_WAIT_POLICY", "PASSIVE"}, {"OPENBLAS_NUM_THREADS", "1"}};

/// The value of the variable in the environment, or nullptr; the C library's lookup.
char* lookUp(const char* name)
{
    if (name == nullptr || environ == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(name);
    if (length == 0 || std::strchr(name, '=') != nullptr)
        return nullptr;
    for (char** entry = environ; *entry != nullptr; entry++)
        if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=')
            return *entry + length + 1;
    return nullptr;
}

/// The variable's value, or the thread setting's where the environment has none.
char* valueOrSetting(const char* name)
{
    if (char* value = lookUp(name))
        return value;
    if (name != nullptr)
        for (const Setting& setting : settings)
            if (std::strcmp(name, setting.name) == 0)
                return const_cast<char*>(setting.value);
    return nullptr;
}

/// The settings the environment lacks become part of it, for the program and its children.
__attribute__((constructor)) void addThreadSettings()
{
    for (const Setting& setting : settings)
        setenv(setting.name, setting.value, /* overwrite = */ 0);
}

/// Freed memory stays in the heap for the next blocks of its size.
__attribute__((constructor)) void keepFreedMemory()
{
    const char* tunables = lookUp("GLIBC_TUNABLES");
    if ((tunables != nullptr && std::strstr(tunables, "glibc.malloc.") != nullptr) ||
        lookUp("MALLOC_MMAP_THRESHOLD_") != nullptr || lookUp("MALLOC_TRIM_THRESHOLD_") != nullptr)
        return;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

} // namespace

extern "C" {

// Exported from each program (see the link options of this object), so that the libraries'
// calls land here.
char* getenv(const char* name)
{
    return valueOrSetting(name);
}

char* secure_getenv(const char* name)
{
    // Nothing of a program started with raised privileges is read from its environment.
    if (getauxval(AT_SECURE) != 0)
        return nullptr;
    return valueOrSetting(name);
}
}
