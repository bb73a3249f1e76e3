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
#include <cstdlib>
#include <cstring>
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
