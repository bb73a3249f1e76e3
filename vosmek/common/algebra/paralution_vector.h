#pragma once

#include "common/algebra/simple_vector.h"
#include "common/solvers/petsc_platform.h"

struct _p_Vec;

namespace Vosmek::Algebra
{

/// The vector of the iterative back end. Its PETSc vector shares the entries (nothing is
/// copied between assembly and solve); it is made on first use and made again whenever the
/// entries were reallocated.
template <typename Scalar>
class ParalutionVector : public SimpleVector<Scalar>, private Solvers::PetscPlatform::Client
{
public:
    ParalutionVector();
    ~ParalutionVector() override;

    /// Releases the PETSc vector, then the entries.
    void free() override;

    /// The PETSc vector (named "vector") over the current entries, told that their values may
    /// have changed since its last use. Starts PETSc when it does not run.
    /// @throws Exceptions::Exception when the vector has no entries.
    /// @throws Exceptions::LinearMatrixSolverException when PETSc fails.
    _p_Vec* library_vector();

private:
    void release_petsc_objects() override;

    _p_Vec* vec = nullptr;
    // The entries and size the PETSc vector was made over.
    const Scalar* shared_v = nullptr;
    unsigned int shared_size = 0;
};

} // namespace Vosmek::Algebra
