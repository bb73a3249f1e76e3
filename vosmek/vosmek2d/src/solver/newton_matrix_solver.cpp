/*
 * Supplies what Newton's method adds to the general nonlinear iteration: the default settings, a
 * failure test on the size of the residual, and an update that adds the damped solution of the
 * linear system to the iterate.
 */
#include "solver/newton_matrix_solver.h"

#include <cmath>

namespace Vosmek::Solvers
{

template <typename Scalar> NewtonMatrixSolver<Scalar>::NewtonMatrixSolver()
{
    this->min_allowed_damping_coeff = 1e-4;
    this->auto_damping_ratio = 2.0;
    this->initial_auto_damping_coeff = 1.0;
    this->sufficient_improvement_factor = 0.95;
    this->manual_damping = false;
    this->necessary_successful_steps_to_increase = 3;
    this->sufficient_improvement_factor_jacobian = 0.1;
    this->max_steps_with_reused_jacobian = 3;
    // Tolerances add up: setting another kind later leaves this one in force, and with
    // all_required false either can end the solve, unless clear_tolerances() is called first.
    this->set_tolerance(1e-8, AbsoluteResidual, /* all_required = */ false);
}

// The maximum is tested first, so a residual above it fails the solve even where a tolerance is
// met.
template <typename Scalar> ConvergenceState NewtonMatrixSolver<Scalar>::convergence_state()
{
    if (this->records().residual_norms.back() > this->max_allowed_residual_norm)
        return ResidualAboveMaximum;
    return NonlinearMatrixSolver<Scalar>::convergence_state();
}

// The sum is taken over the undamped correction and scaled at the end. For a correction (3, 4) and
// damping 0.5 the iterate moves by (1.5, 2) and 2.5 is returned.
template <typename Scalar>
double NewtonMatrixSolver<Scalar>::update_solution(Scalar* linear_system_solution)
{
    const double damping = this->records().damping_factors.back();
    Scalar* u = this->sln_vector.get();
    double sum = 0.0;
    for (int i = 0; i < this->problem_size; ++i) {
        sum += linear_system_solution[i] * linear_system_solution[i];
        u[i] += damping * linear_system_solution[i];
    }
    return damping * std::sqrt(sum);
}

template class NewtonMatrixSolver<double>;

} // namespace Vosmek::Solvers
