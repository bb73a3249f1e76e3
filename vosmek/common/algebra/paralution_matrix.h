#pragma once

#include "common/algebra/csr_matrix.h"
#include "common/solvers/petsc_platform.h"

struct _p_Mat;

namespace Vosmek::Algebra
{

/// The compressed-row matrix of the iterative back end. Its PETSc matrix shares the three
/// compressed arrays (nothing is copied between assembly and solve): values the assembly adds
/// are the values the solvers see. The PETSc matrix is made on first use after alloc() and
/// made again whenever the arrays were replaced; the arrays stay the engine's.
template <typename Scalar>
class ParalutionMatrix : public CSRMatrix<Scalar>, private Solvers::PetscPlatform::Client
{
public:
    ParalutionMatrix();
    ~ParalutionMatrix() override;

    /// Releases the PETSc matrix, then the arrays.
    void free() override;

    /// The PETSc matrix (named "paralutionMatrix") over the current arrays, told that their
    /// values may have changed since its last use. Starts PETSc when it does not run.
    /// @throws Exceptions::Exception when the matrix has no storage yet.
    /// @throws Exceptions::LinearMatrixSolverException when PETSc fails.
    _p_Mat* library_matrix();

private:
    void release_petsc_objects() override;

    _p_Mat* mat = nullptr;
    // The arrays and sizes the PETSc matrix was made over.
    const int* shared_Ap = nullptr;
    const int* shared_Ai = nullptr;
    const Scalar* shared_Ax = nullptr;
    unsigned int shared_size = 0;
    unsigned int shared_nnz = 0;
};

} // namespace Vosmek::Algebra
