#pragma once

namespace Vosmek::Solvers
{

/// The process's one MPI session, shared by the MUMPS back end and the iterative back end. Both
/// libraries run on one process (MUMPS on a communicator of its own over MPI_COMM_SELF), so a
/// program that is not started by an MPI launcher works as a singleton.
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
    /// The Fortran handle of a communicator holding this process alone, as MUMPS takes it.
    /// Initialises MPI first.
    static int fortran_self_communicator();
};

} // namespace Vosmek::Solvers
