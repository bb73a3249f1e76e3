/*
 * Opens the PETSc shared library at run time and fills the function pointers declared in the
 * header, so that calls written with PETSc's own names go through them. load_library opens the
 * library, then passes each name and its pointer to resolve, and last takes the address of MPI's
 * self communicator. The pointers are shared by the whole process and must be filled before PETSc
 * is initialized or used. A library or symbol that cannot be found ends the load with an
 * exception.
 */
#include "common/solvers/petsc_functions.h"

#include "common/exceptions.h"
#include "common/system_libraries.h"

#include <dlfcn.h>

namespace Vosmek::Solvers::Petsc
{

namespace
{

// Function is deduced from the pointer variable, so the address gets the type that the header
// declares for it. The compiler cannot check that name and variable belong together; a mismatched
// pair would call one function with another's signature.
template <typename Function> void resolve(void* library, const char* name, Function& function)
{
    void* address = dlsym(library, name);
    // The first missing symbol ends the load, and the message names it.
    if (address == nullptr)
        throw Exceptions::Exception("PETSc could not be loaded: %s lacks %s.", VOSMEK_PETSC_LIBRARY,
                                    name);
    // dlsym returns an object pointer; POSIX guarantees that it can be converted to a function
    // pointer.
    function = reinterpret_cast<Function>(address);
}

} // namespace

void load_library()
{
    // Stays null until a load has succeeded completely, so a call after a failed one goes through
    // all the steps again.
    static void* library = nullptr;
    if (library != nullptr)
        return;
    // The sequential MUMPS is opened first: where it binds its references on opening (builds with
    // a sanitizer) it must find its own functions before the MPI build that PETSc brings.
    SystemLibraries::mumps().find("dmumps_c");
    // Global, as if the program were linked with it: PETSc looks up its own registered
    // functions by name in the process. Never closed; the functions stay valid until exit.
    void* handle = dlopen(VOSMEK_PETSC_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    // With RTLD_NOW, function references that cannot be bound fail here instead of at their first
    // call. dlerror describes the latest failure, so it is read before any other loader call.
    if (handle == nullptr)
        throw Exceptions::Exception("PETSc could not be loaded: %s", dlerror());
    // Inside this namespace the unqualified names mean the pointers, which hide PETSc's global
    // functions. A new function needs both its declaration in the header and a line here; without
    // the line its pointer stays null.
    resolve(handle, "KSPChebyshevSetEigenvalues", KSPChebyshevSetEigenvalues);
    resolve(handle, "KSPConvergedDefaultSetUIRNorm", KSPConvergedDefaultSetUIRNorm);
    resolve(handle, "KSPConvergedSkip", KSPConvergedSkip);
    resolve(handle, "KSPCreate", KSPCreate);
    resolve(handle, "KSPDestroy", KSPDestroy);
    resolve(handle, "KSPGetConvergedReason", KSPGetConvergedReason);
    resolve(handle, "KSPGetIterationNumber", KSPGetIterationNumber);
    resolve(handle, "KSPGetPC", KSPGetPC);
    resolve(handle, "KSPMonitorCancel", KSPMonitorCancel);
    resolve(handle, "KSPMonitorSet", KSPMonitorSet);
    resolve(handle, "KSPSetConvergenceTest", KSPSetConvergenceTest);
    resolve(handle, "KSPSetInitialGuessNonzero", KSPSetInitialGuessNonzero);
    resolve(handle, "KSPSetNormType", KSPSetNormType);
    resolve(handle, "KSPSetOperators", KSPSetOperators);
    resolve(handle, "KSPSetPC", KSPSetPC);
    resolve(handle, "KSPSetPCSide", KSPSetPCSide);
    resolve(handle, "KSPSetReusePreconditioner", KSPSetReusePreconditioner);
    resolve(handle, "KSPSetTolerances", KSPSetTolerances);
    resolve(handle, "KSPSetType", KSPSetType);
    resolve(handle, "KSPSetUp", KSPSetUp);
    resolve(handle, "KSPSolve", KSPSolve);
    resolve(handle, "KSPView", KSPView);
    resolve(handle, "MatAssemblyBegin", MatAssemblyBegin);
    resolve(handle, "MatAssemblyEnd", MatAssemblyEnd);
    resolve(handle, "MatCreateSeqAIJWithArrays", MatCreateSeqAIJWithArrays);
    // The header writes this pointer's type by hand, so no PETSc declaration checks its signature.
    resolve(handle, "MatCreate_SchurComplement", MatCreate_SchurComplement);
    resolve(handle, "MatDestroy", MatDestroy);
    resolve(handle, "MatMult", MatMult);
    resolve(handle, "MatNorm", MatNorm);
    resolve(handle, "MatRegister", MatRegister);
    resolve(handle, "MatView", MatView);
    resolve(handle, "PCCreate", PCCreate);
    resolve(handle, "PCDestroy", PCDestroy);
    resolve(handle, "PCFactorSetLevels", PCFactorSetLevels);
    resolve(handle, "PCFieldSplitSetDetectSaddlePoint", PCFieldSplitSetDetectSaddlePoint);
    resolve(handle, "PCFieldSplitSetSchurFactType", PCFieldSplitSetSchurFactType);
    resolve(handle, "PCFieldSplitSetSchurPre", PCFieldSplitSetSchurPre);
    resolve(handle, "PCFieldSplitSetType", PCFieldSplitSetType);
    resolve(handle, "PCGetOperators", PCGetOperators);
    resolve(handle, "PCKSPGetKSP", PCKSPGetKSP);
    resolve(handle, "PCMGGetLevels", PCMGGetLevels);
    resolve(handle, "PCMGGetSmoother", PCMGGetSmoother);
    resolve(handle, "PCMGSetNumberSmooth", PCMGSetNumberSmooth);
    resolve(handle, "PCSORSetOmega", PCSORSetOmega);
    resolve(handle, "PCSORSetSymmetric", PCSORSetSymmetric);
    resolve(handle, "PCSetFromOptions", PCSetFromOptions);
    resolve(handle, "PCSetOperators", PCSetOperators);
    resolve(handle, "PCSetOptionsPrefix", PCSetOptionsPrefix);
    resolve(handle, "PCSetType", PCSetType);
    resolve(handle, "PETSC_VIEWER_STDOUT_", PETSC_VIEWER_STDOUT_);
    resolve(handle, "PetscErrorMessage", PetscErrorMessage);
    resolve(handle, "PetscFinalize", PetscFinalize);
    resolve(handle, "PetscInitializeNoArguments", PetscInitializeNoArguments);
    resolve(handle, "PetscObjectSetName", PetscObjectSetName);
    // The platform calls this before PetscInitializeNoArguments, so it has to be resolved ahead of
    // initialization.
    resolve(handle, "PetscOptionsSetValue", PetscOptionsSetValue);
    resolve(handle, "PetscPushErrorHandler", PetscPushErrorHandler);
    resolve(handle, "PetscViewerPopFormat", PetscViewerPopFormat);
    resolve(handle, "PetscViewerPushFormat", PetscViewerPushFormat);
    resolve(handle, "VecAYPX", VecAYPX);
    resolve(handle, "VecCreateSeqWithArray", VecCreateSeqWithArray);
    resolve(handle, "VecDestroy", VecDestroy);
    resolve(handle, "VecDuplicate", VecDuplicate);
    resolve(handle, "VecGetArray", VecGetArray);
    resolve(handle, "VecNorm", VecNorm);
    resolve(handle, "VecRestoreArray", VecRestoreArray);
    resolve(handle, "VecView", VecView);
    // This is a data object of Open MPI, whose address is the communicator handle, so it needs no
    // function cast. dlsym also searches the libraries that the handle depends on.
    void* communicator = dlsym(handle, "ompi_mpi_comm_self");
    if (communicator == nullptr)
        throw Exceptions::Exception("PETSc could not be loaded: %s lacks ompi_mpi_comm_self.",
                                    VOSMEK_PETSC_LIBRARY);
    comm_self = static_cast<MPI_Comm>(communicator);
    // Set last, since a non-null value makes later calls return at once.
    library = handle;
}

} // namespace Vosmek::Solvers::Petsc
