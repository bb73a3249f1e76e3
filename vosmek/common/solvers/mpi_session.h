#pragma once

namespace Vosmek::Solvers
{

/// The process's one MPI session, which the iterative back end (PETSc) runs on. It runs on one
/// process, so a program that is not started by an MPI launcher works as a singleton. The MUMPS
/// back end is the sequential library and needs no session.
///
/// MPI is initialised on first use and finalised when the process exits (after the iterative
/// back end has been stopped); it cannot be initialised again after that.
class MpiSession
{
public:
    MpiSession() = delete;

    /// Initialises MPI unless the process (or a library) already did.
    /// @throws Exceptions::Exception when MPI has been finalised or cannot be initialised.
    static void ensure_initialized();
    /// Whether MPI has been finalised (at exit): nothing may call it any more.
    static bool finalized();
};

} // namespace Vosmek::Solvers
