#pragma once

#include "common/solvers/linear_matrix_solver.h"

namespace Vosmek::Solvers
{

/// What a loop solver's tolerance bounds.
enum LoopSolverToleranceType {
    AbsoluteTolerance = 0,
    RelativeTolerance = 1,
    DivergenceTolerance = 2
};

/// A solver that iterates until a tolerance or an iteration limit is reached.
template <typename Scalar> class LoopSolver : public LinearMatrixSolver<Scalar>
{
public:
    /// 10000 iterations at most, tolerance 1e-8 (absolute).
    LoopSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs);
    ~LoopSolver() override;

    /// @return the residual norm of the last solve.
    double get_residual_norm() override = 0;
    /// @return the number of iterations of the last solve.
    virtual int get_iteration_count() = 0;
    virtual void set_tolerance(double tolerance, LoopSolverToleranceType tolerance_type);
    /// Sets an absolute tolerance.
    virtual void set_tolerance(double tolerance);
    virtual void set_max_iterations(int max_iterations);

protected:
    int max_iters = 10000;
    double tolerance = 1e-8;
    LoopSolverToleranceType tolerance_type = AbsoluteTolerance;
};

} // namespace Vosmek::Solvers
