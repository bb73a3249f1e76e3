/*
 * Keeps a PETSc matrix as a view over the compressed arrays of the base matrix, so that solvers
 * read the assembled values in place. library_matrix() compares the arrays and sizes recorded at
 * the last creation with the present ones, then reuses, rebuilds or first makes the view. The view
 * never outlives the arrays: free() and the destructor drop it through release_petsc_objects()
 * before the base class lets them go.
 */
#include "common/algebra/paralution_matrix.h"

#include "common/exceptions.h"
#include "common/solvers/petsc_functions.h"

#include <type_traits>

namespace Vosmek::Algebra
{

using Solvers::PetscPlatform;
namespace Petsc = Solvers::Petsc;

template <typename Scalar> ParalutionMatrix<Scalar>::ParalutionMatrix() = default;

template <typename Scalar> ParalutionMatrix<Scalar>::~ParalutionMatrix()
{
    release_petsc_objects();
}

template <typename Scalar> void ParalutionMatrix<Scalar>::release_petsc_objects()
{
    if (mat != nullptr)
        Petsc::MatDestroy(&mat);
    mat = nullptr;
    // The two recorded sizes may stay stale: they are read only while mat is set, and each new
    // matrix records them afresh.
    shared_Ap = shared_Ai = nullptr;
    shared_Ax = nullptr;
}

template <typename Scalar> void ParalutionMatrix<Scalar>::free()
{
    release_petsc_objects();
    CSRMatrix<Scalar>::free();
}

template <typename Scalar> _p_Mat* ParalutionMatrix<Scalar>::library_matrix()
{
    static_assert(std::is_same_v<Scalar, PetscScalar> && std::is_same_v<int, PetscInt>,
                  "PETSc shares the arrays only when its scalar and index types are ours");
    if (this->Ap == nullptr || this->size == 0)
        throw Exceptions::Exception("The matrix has no storage: alloc() it before solving.");
    // A new allocation can land at an old address, so the sizes count too: growing from 100 to 120
    // unknowns rebuilds even if the pointers match.
    if (mat != nullptr &&
        (shared_Ap != this->Ap || shared_Ai != this->Ai || shared_Ax != this->value_array() ||
         shared_size != this->size || shared_nnz != this->nnz))
        release_petsc_objects();

    // A new matrix is returned at once, as PETSc has just assembled it from the current values.
    if (mat == nullptr) {
        PetscPlatform::ensure_started();
        const PetscInt n = static_cast<PetscInt>(this->size);
        PetscPlatform::check(Petsc::MatCreateSeqAIJWithArrays(Petsc::comm_self, n, n, this->Ap,
                                                              this->Ai, this->value_array(), &mat),
                             "matrix");
        Petsc::PetscObjectSetName(reinterpret_cast<PetscObject>(mat), "paralutionMatrix");
        shared_Ap = this->Ap;
        shared_Ai = this->Ai;
        shared_Ax = this->value_array();
        shared_size = this->size;
        shared_nnz = this->nnz;
        return mat;
    }
    // The assembly writes into the shared values behind PETSc's back; a new assembly state
    // makes PETSc drop what it derived from the old values.
    PetscPlatform::check(Petsc::MatAssemblyBegin(mat, MAT_FINAL_ASSEMBLY), "matrix");
    PetscPlatform::check(Petsc::MatAssemblyEnd(mat, MAT_FINAL_ASSEMBLY), "matrix");
    return mat;
}

template class ParalutionMatrix<double>;

} // namespace Vosmek::Algebra
