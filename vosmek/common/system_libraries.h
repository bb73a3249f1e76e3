#pragma once

#include <atomic>
#include <mutex>

namespace Vosmek
{

/// A library of the system that the engine opens when one of its functions is first called
/// instead of being linked with it.
///
/// The direct solvers, BLAS and LAPACK, MPI and the MAT-file library with the libraries they link
/// are some fifty shared objects. Linked, the dynamic loader would map and relocate them at every
/// start of every program, a good part of the start of a script run, while many runs never solve
/// or solve by one back end only. The engine defines the functions it calls of them under their
/// own names (system_library_entries.cpp); each opens its library on its first call and
/// hands over to the library's function. A program, or a test, that defines one of these
/// functions itself still takes the place of the library's.
///
/// The library is opened globally, as if the program were linked with it (but for an isolated
/// one), and is never closed.
class SystemLibrary
{
public:
    /// Where the names that the library's own code refers to are looked up.
    enum class Lookup {
        /// In the process first, then in the library and the libraries it links, as for a linked
        /// library: a definition of the program's takes the place of the library's.
        ProcessFirst,
        /// In the library and the libraries it links first. Its own references then miss the
        /// program's definitions, but the references of other code to its names do not. Builds
        /// with a sanitizer look up in the process first: its run-time refuses the other way.
        LibraryFirst,
        /// In the library and the libraries it links first, and its names stay out of the
        /// process: another library of the same names (the MPI build of MUMPS that PETSc links
        /// beside the sequential one) neither takes the place of its own nor is replaced by them.
        /// Builds with a sanitizer, whose run-time refuses the lookup in the library first, bind
        /// its references when it is opened instead, so it must be opened before a library of the
        /// same names.
        Isolated,
    };

    /// @param file_name the name the dynamic loader knows the library by (its SONAME), looked up
    ///        as the loader looks up a linked library.
    /// @param lookup where the library's own references are looked up.
    /// @param opened_before a library that this one links and that is opened first, so that it
    ///        is opened as its own object says (null for none).
    explicit SystemLibrary(const char* file_name, Lookup lookup = Lookup::ProcessFirst,
                           SystemLibrary* opened_before = nullptr);
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    /// The address of the function or object of that name in the library, which is opened first.
    /// @throws Exceptions::Exception naming the library and the loader's message when the library
    ///         cannot be opened or lacks the name.
    void* symbol(const char* name);
    /// As symbol, but null when the library lacks the name.
    /// @throws Exceptions::Exception when the library cannot be opened.
    void* find(const char* name);
    /// Whether the library has been opened in this process (by this object).
    bool is_open() const;
    /// The library's file name.
    const char* file_name() const { return name; }

private:
    void* open();

    const char* name;
    Lookup lookup;
    SystemLibrary* opened_before;
    std::atomic<void*> handle{nullptr};
    std::mutex mutex;
};

/// The libraries the engine opens on demand, one object each for the process.
namespace SystemLibraries
{
SystemLibrary& blas();
SystemLibrary& lapack();
SystemLibrary& umfpack();
SystemLibrary& cholmod();
SystemLibrary& amd();
SystemLibrary& mumps();
SystemLibrary& mpi();
SystemLibrary& matio();
} // namespace SystemLibraries

/// The library's function of that name as a pointer of the given type.
/// @throws Exceptions::Exception as SystemLibrary::symbol.
template <typename Function> Function system_function(SystemLibrary& library, const char* name)
{
    return reinterpret_cast<Function>(library.symbol(name));
}

} // namespace Vosmek
