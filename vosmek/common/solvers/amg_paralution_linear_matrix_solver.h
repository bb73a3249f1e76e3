#pragma once

#include "common/solvers/abstract_paralution_linear_matrix_solver.h"
#include "common/solvers/amg_solver.h"

namespace Vosmek::Solvers
{

/// The algebraic multigrid solver of the iterative back end: multigrid cycles over PETSc's
/// smoothed-aggregation hierarchy, each level below the coarsest smoothed by 3 pre- and 3
/// post-smoothing steps of a Krylov method with a preconditioner (set_smoother; default CG
/// with symmetric Gauss-Seidel); the coarsest level is solved directly. Defaults: at most 1000
/// cycles, absolute tolerance 1e-8.
template <typename Scalar>
class AMGParalutionLinearMatrixSolver : public AbstractParalutionLinearMatrixSolver<Scalar>,
                                        public AMGSolver<Scalar>
{
public:
    AMGParalutionLinearMatrixSolver(Algebra::ParalutionMatrix<Scalar>* matrix,
                                    Algebra::ParalutionVector<Scalar>* rhs);
    ~AMGParalutionLinearMatrixSolver() override;

    /// The number of levels of the hierarchy the last build made (0 before).
    int get_level_count() const { return level_count; }

protected:
    /// Builds the hierarchy and gives every level but the coarsest its smoother.
    /// @throws Exceptions::Exception "A wrong solver type detected in PARALUTION." or "A wrong
    ///         preconditioner type passed to ParalutionPrecond constructor." for an unknown
    ///         smoother method or preconditioner.
    void build_library_solver(_p_Mat* op) override;

private:
    int level_count = 0;
};

} // namespace Vosmek::Solvers
