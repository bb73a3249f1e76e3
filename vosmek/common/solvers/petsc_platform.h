#pragma once

#include <string>

namespace Vosmek::Solvers
{

/// The PETSc library under the iterative linear-solver back end (the iterative and the AMG
/// solver types). The common parameter table starts it when LinearSolverType enters one of
/// those types, stops it when the type leaves them and has it report every new ThreadCount; the
/// back end's objects also start it quietly when they are used without that selection. It
/// runs on one process (PETSC_COMM_SELF) in the MPI session shared with MUMPS, and is stopped
/// at process exit.
///
/// Every engine object that holds PETSc objects is a Client: stopping the library first makes
/// each client release them, so no PETSc object outlives the library; a client builds its
/// objects again on its next use. PETSc objects are made, used and released by one thread at a
/// time.
class PetscPlatform
{
public:
    PetscPlatform() = delete;

    /// An engine object that holds PETSc objects. Registers itself for its lifetime.
    class Client
    {
    public:
        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

        /// Destroys every PETSc object the client holds (the engine's arrays stay).
        virtual void release_petsc_objects() = 0;

    protected:
        Client();
        ~Client();
    };

    /// Initialises the library (when it runs already: reports it, stops and initialises it
    /// again), and prints the version line and the platform report (with thread_count()) on
    /// standard output.
    /// @throws Exceptions::Exception when MPI or PETSc cannot be initialized.
    static void start();
    /// Releases every client's PETSc objects and finalizes the library; nothing when it is not
    /// running.
    static void stop();
    /// Prints the version line and the platform report for a new thread count.
    static void report(int thread_count);
    /// Starts the library without messages unless it runs.
    /// @throws Exceptions::Exception when MPI or PETSc cannot be initialized.
    static void ensure_started();
    static bool running();
    /// The engine's thread count: ThreadCount of the common parameter table, the one place
    /// that every consumer reads it from.
    static int thread_count();

    /// Throws when a PETSc call failed.
    /// @param error_code the call's result (0: success).
    /// @param what the operation, named in the message.
    /// @throws Exceptions::LinearMatrixSolverException "Linear solver failed because: PETSc
    ///         <what>: <PETSc's message>" for a non-zero code.
    static void check(int error_code, const char* what);
    /// Says once per process in the log that the back end uses text's substitute for a method
    /// that PETSc lacks.
    static void note_substitute(const std::string& text);
};

} // namespace Vosmek::Solvers
