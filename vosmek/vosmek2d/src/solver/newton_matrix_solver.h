#pragma once

#include "solver/nonlinear_matrix_solver.h"

namespace Vosmek::Solvers
{

/// Newton's method: the linear system gives the correction of the iterate (the right-hand side
/// is the negated residual), the damping judges the residual norm, and the solve fails when the
/// residual norm exceeds its allowed maximum.
///
/// Defaults: automatic damping from 1 with ratio 2 down to 1e-4, a step succeeds below 0.95
/// times the previous residual norm, the coefficient grows after 3 successes; a changing matrix
/// is reused for up to 3 steps while the residual norm falls below 0.1 times the previous one;
/// converged when the residual norm is below 1e-8.
template <typename Scalar> class NewtonMatrixSolver : public NonlinearMatrixSolver<Scalar>
{
public:
    NewtonMatrixSolver();

    std::string getClassName() const override { return "NewtonMatrixSolver"; }

protected:
    /// ResidualAboveMaximum when the last residual norm exceeds its maximum, else the base test.
    ConvergenceState convergence_state() override;
    /// Adds the damped correction to the iterate.
    /// @return the damping coefficient times the norm of the correction
    double update_solution(Scalar* linear_system_solution) override;
};

extern template class NewtonMatrixSolver<double>;

} // namespace Vosmek::Solvers
