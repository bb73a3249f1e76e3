#pragma once

#include <petscksp.h>

// The PETSc functions the iterative back end calls, by their PETSc names.
//
// PETSc and the solver packages it links are about a hundred shared libraries, which would take
// a good part of a program's start if the engine were linked with them; most runs never choose an
// iterative solver. So the engine loads PETSc when PetscPlatform first starts the back end, and
// each name below then holds the library's function. Before that the names are null: every path
// into the back end starts the platform first (PetscPlatform::ensure_started or start).
namespace Vosmek::Solvers::Petsc
{

inline decltype(&::KSPChebyshevSetEigenvalues) KSPChebyshevSetEigenvalues = nullptr;
inline decltype(&::KSPConvergedDefaultSetUIRNorm) KSPConvergedDefaultSetUIRNorm = nullptr;
inline decltype(&::KSPConvergedSkip) KSPConvergedSkip = nullptr;
inline decltype(&::KSPCreate) KSPCreate = nullptr;
inline decltype(&::KSPDestroy) KSPDestroy = nullptr;
inline decltype(&::KSPGetConvergedReason) KSPGetConvergedReason = nullptr;
inline decltype(&::KSPGetIterationNumber) KSPGetIterationNumber = nullptr;
inline decltype(&::KSPGetPC) KSPGetPC = nullptr;
inline decltype(&::KSPMonitorCancel) KSPMonitorCancel = nullptr;
inline decltype(&::KSPMonitorSet) KSPMonitorSet = nullptr;
inline decltype(&::KSPSetConvergenceTest) KSPSetConvergenceTest = nullptr;
inline decltype(&::KSPSetInitialGuessNonzero) KSPSetInitialGuessNonzero = nullptr;
inline decltype(&::KSPSetNormType) KSPSetNormType = nullptr;
inline decltype(&::KSPSetOperators) KSPSetOperators = nullptr;
inline decltype(&::KSPSetPC) KSPSetPC = nullptr;
inline decltype(&::KSPSetPCSide) KSPSetPCSide = nullptr;
inline decltype(&::KSPSetReusePreconditioner) KSPSetReusePreconditioner = nullptr;
inline decltype(&::KSPSetTolerances) KSPSetTolerances = nullptr;
inline decltype(&::KSPSetType) KSPSetType = nullptr;
inline decltype(&::KSPSetUp) KSPSetUp = nullptr;
inline decltype(&::KSPSolve) KSPSolve = nullptr;
inline decltype(&::KSPView) KSPView = nullptr;
inline decltype(&::MatAssemblyBegin) MatAssemblyBegin = nullptr;
inline decltype(&::MatAssemblyEnd) MatAssemblyEnd = nullptr;
inline decltype(&::MatCreateSeqAIJWithArrays) MatCreateSeqAIJWithArrays = nullptr;
inline decltype(&::MatDestroy) MatDestroy = nullptr;
inline decltype(&::MatMult) MatMult = nullptr;
inline decltype(&::MatNorm) MatNorm = nullptr;
inline decltype(&::MatRegister) MatRegister = nullptr;
inline decltype(&::MatView) MatView = nullptr;
inline decltype(&::PCCreate) PCCreate = nullptr;
inline decltype(&::PCDestroy) PCDestroy = nullptr;
inline decltype(&::PCFactorSetLevels) PCFactorSetLevels = nullptr;
inline decltype(&::PCFieldSplitSetDetectSaddlePoint) PCFieldSplitSetDetectSaddlePoint = nullptr;
inline decltype(&::PCFieldSplitSetSchurFactType) PCFieldSplitSetSchurFactType = nullptr;
inline decltype(&::PCFieldSplitSetSchurPre) PCFieldSplitSetSchurPre = nullptr;
inline decltype(&::PCFieldSplitSetType) PCFieldSplitSetType = nullptr;
inline decltype(&::PCGetOperators) PCGetOperators = nullptr;
inline decltype(&::PCKSPGetKSP) PCKSPGetKSP = nullptr;
inline decltype(&::PCMGGetLevels) PCMGGetLevels = nullptr;
inline decltype(&::PCMGGetSmoother) PCMGGetSmoother = nullptr;
inline decltype(&::PCMGSetNumberSmooth) PCMGSetNumberSmooth = nullptr;
inline decltype(&::PCSORSetOmega) PCSORSetOmega = nullptr;
inline decltype(&::PCSORSetSymmetric) PCSORSetSymmetric = nullptr;
inline decltype(&::PCSetFromOptions) PCSetFromOptions = nullptr;
inline decltype(&::PCSetOperators) PCSetOperators = nullptr;
inline decltype(&::PCSetOptionsPrefix) PCSetOptionsPrefix = nullptr;
inline decltype(&::PCSetType) PCSetType = nullptr;
inline decltype(&::PETSC_VIEWER_STDOUT_) PETSC_VIEWER_STDOUT_ = nullptr;
inline decltype(&::PetscErrorMessage) PetscErrorMessage = nullptr;
inline decltype(&::PetscFinalize) PetscFinalize = nullptr;
inline decltype(&::PetscInitializeNoArguments) PetscInitializeNoArguments = nullptr;
inline decltype(&::PetscObjectSetName) PetscObjectSetName = nullptr;
inline decltype(&::PetscOptionsSetValue) PetscOptionsSetValue = nullptr;
inline decltype(&::PetscPushErrorHandler) PetscPushErrorHandler = nullptr;
inline decltype(&::PetscViewerPopFormat) PetscViewerPopFormat = nullptr;
inline decltype(&::PetscViewerPushFormat) PetscViewerPushFormat = nullptr;
inline decltype(&::VecAYPX) VecAYPX = nullptr;
inline decltype(&::VecCreateSeqWithArray) VecCreateSeqWithArray = nullptr;
inline decltype(&::VecDestroy) VecDestroy = nullptr;
inline decltype(&::VecDuplicate) VecDuplicate = nullptr;
inline decltype(&::VecGetArray) VecGetArray = nullptr;
inline decltype(&::VecNorm) VecNorm = nullptr;
inline decltype(&::VecRestoreArray) VecRestoreArray = nullptr;
inline decltype(&::VecView) VecView = nullptr;
// The constructor of the Schur complement matrix type, which PETSc's public headers do not declare.
inline PetscErrorCode (*MatCreate_SchurComplement)(Mat) = nullptr;
// PETSC_COMM_SELF, the communicator of this process alone. It names an object of MPI's library,
// which the engine is not linked with either (PETSc brings it).
inline MPI_Comm comm_self = nullptr;

/// Loads PETSc and resolves every function above; later calls do nothing. The caller
/// serialises the calls (PetscPlatform holds its lock).
/// @throws Exceptions::Exception naming the library and the loader's message when the library or
///         one of its functions cannot be found.
void load_library();

} // namespace Vosmek::Solvers::Petsc
