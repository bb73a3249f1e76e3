/*
 * Presents the entries of the base vector to PETSc without copying them. library_vector() makes
 * the PETSc vector on demand, reuses it while the entry pointer and size match those recorded at
 * its creation, and otherwise replaces it. Both free() and the destructor release it first,
 * because it points into the array that the base class deletes afterwards.
 */
#include "common/algebra/paralution_vector.h"

#include "common/exceptions.h"
#include "common/solvers/petsc_functions.h"

#include <type_traits>

namespace Vosmek::Algebra
{

using Solvers::PetscPlatform;
namespace Petsc = Solvers::Petsc;

template <typename Scalar> ParalutionVector<Scalar>::ParalutionVector() = default;

template <typename Scalar> ParalutionVector<Scalar>::~ParalutionVector()
{
    // The base destructor frees the array only after this body, so the PETSc vector goes while its
    // entries still exist.
    release_petsc_objects();
}

template <typename Scalar> void ParalutionVector<Scalar>::release_petsc_objects()
{
    if (vec != nullptr)
        Petsc::VecDestroy(&vec);
    vec = nullptr;
    shared_v = nullptr;
    shared_size = 0;
}

template <typename Scalar> void ParalutionVector<Scalar>::free()
{
    release_petsc_objects();
    SimpleVector<Scalar>::free();
}

template <typename Scalar> _p_Vec* ParalutionVector<Scalar>::library_vector()
{
    static_assert(std::is_same_v<Scalar, PetscScalar>, "PETSc shares arrays of its scalar type");
    if (this->v == nullptr)
        throw Exceptions::Exception("The vector has no entries: alloc() it before solving.");
    // Either difference makes the old view useless: another pointer means the entries moved,
    // another size that PETSc would work on the wrong length.
    if (vec != nullptr && (shared_v != this->v || shared_size != this->size))
        release_petsc_objects();

    if (vec == nullptr) {
        PetscPlatform::ensure_started();
        // The 1 is the block size. PETSc does not free an array passed in this way, so ownership
        // stays with the base vector.
        PetscPlatform::check(Petsc::VecCreateSeqWithArray(Petsc::comm_self, 1,
                                                          static_cast<PetscInt>(this->size),
                                                          this->v, &vec),
                             "vector");
        Petsc::PetscObjectSetName(reinterpret_cast<PetscObject>(vec), "vector");
        shared_v = this->v;
        shared_size = this->size;
        return vec;
    }
    // PETSc caches norms by object state; the entries may have changed behind its back.
    // Handing the array out for writing and back moves the state on.
    PetscScalar* entries = nullptr;
    PetscPlatform::check(Petsc::VecGetArray(vec, &entries), "vector");
    PetscPlatform::check(Petsc::VecRestoreArray(vec, &entries), "vector");
    return vec;
}

template class ParalutionVector<double>;

} // namespace Vosmek::Algebra
