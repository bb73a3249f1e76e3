/*
 * Runs a damped nonlinear iteration whose assembly and update rule come from derived classes.
 * After a first linear solve, each round measures the residual at the new iterate, tests
 * convergence, accepts the step or shortens it, and then takes further steps with the old matrix
 * while they pay off, before assembling a new one. The norms, damping factors and counters of a
 * solve are kept in one record object, which the tests read and observers see through attached
 * parameters. A solve returns on convergence or when an observer stops it; other endings throw,
 * and the working storage is released in each case.
 */
#include "solver/nonlinear_matrix_solver.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/solvers/linear_matrix_solver.h"
#include "common/solvers/linear_solver_factories.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vosmek::Solvers
{

namespace
{

// Automatic damping never lengthens a step beyond the full step of the update rule.
constexpr double full_step_coeff = 1.0;

// A residual norm this far below the initial one is round-off of the linear solve: a further
// step could only move the iterate by round-off, so the solution-change tolerances are not waited
// for (a linear problem solved by Newton ends after its first full step).
constexpr double round_off_residual_ratio = 1e-12;
// The other way round: a step that moves the iterate by no more than this share of its norm
// started from a residual at round-off already (an iteration started at the solution), which no
// step can reduce by the ratios to the initial or previous residual; those are not waited for.
constexpr double round_off_change_ratio = 1e-12;

/// a / b, with 0 / 0 taken as 0: a residual that is zero from the start has nothing to reduce.
double ratio_of(double a, double b)
{
    // A nonzero a over a zero b gives an infinity. Starting from a zero vector, the first relative
    // solution change d / 0 is therefore infinite and meets no tolerance.
    return a == 0.0 ? 0.0 : a / b;
}

constexpr const char* manual_damping_warning =
    "Manual damping is turned on and you called set_initial_auto_damping_coeff(), turn off "
    "manual damping first by set_manual_damping_coeff(false);";

/// The tolerance index of a measurement kind (its bit position), -1 for anything else.
int measurement_index(NonlinearConvergenceMeasurementType type)
{
    // AbsoluteResidual is 16 = 1 << 4 and gives 4; a combination of bits such as 48 matches no
    // kind and gives -1.
    for (int k = 0; k < NonlinearConvergenceMeasurementTypeCount; ++k)
        if (static_cast<int>(type) == (1 << k))
            return k;
    return -1;
}

} // namespace

template <typename Scalar> NonlinearMatrixSolver<Scalar>::NonlinearMatrixSolver()
{
    clear_tolerances();
}

template <typename Scalar> NonlinearMatrixSolver<Scalar>::~NonlinearMatrixSolver() = default;

// Until set_tolerance() is called again, isOkay() throws, so no solve can start. The all-required
// flag is left alone.
template <typename Scalar> void NonlinearMatrixSolver<Scalar>::clear_tolerances()
{
    for (int k = 0; k < NonlinearConvergenceMeasurementTypeCount; ++k) {
        tolerances[k] = std::numeric_limits<double>::max();
        tolerance_set[k] = false;
    }
}

template <typename Scalar> void NonlinearMatrixSolver<Scalar>::free()
{
    this->sln_vector.reset();
}

// Never returns false: it is true with at least one tolerance set and throws otherwise.
template <typename Scalar> bool NonlinearMatrixSolver<Scalar>::isOkay() const
{
    if (std::any_of(tolerance_set, tolerance_set + NonlinearConvergenceMeasurementTypeCount,
                    [](bool set) { return set; }))
        return true;
    throw Exceptions::Exception("No tolerance set in NonlinearMatrixSolver.");
}

template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_max_allowed_iterations(int max_allowed_iterations)
{
    if (max_allowed_iterations < 1)
        throw Exceptions::ValueException("max_allowed_iterations", max_allowed_iterations, 1);
    this->max_allowed_iterations = max_allowed_iterations;
}

template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_max_allowed_residual_norm(
    double max_allowed_residual_norm_to_set)
{
    if (max_allowed_residual_norm_to_set < 0.0)
        throw Exceptions::ValueException("max_allowed_residual_norm_to_set",
                                         max_allowed_residual_norm_to_set, 0.0);
    max_allowed_residual_norm = max_allowed_residual_norm_to_set;
}

template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_tolerance(double tolerance_value,
                                                  NonlinearConvergenceMeasurementType type,
                                                  bool all_required)
{
    // Everything is checked before anything is stored, so a refused call leaves the previous
    // settings (the all-required flag included) as they were.
    if (tolerance_value < 0.0)
        throw Exceptions::ValueException("tolerance", tolerance_value, 0.0);
    const int index = measurement_index(type);
    if (index < 0)
        throw Exceptions::Exception("Unknown NonlinearConvergenceMeasurementType in "
                                    "NonlinearMatrixSolver::set_tolerance.");
    // The flag holds for all tolerances together, so the last call decides. Setting a kind again
    // replaces its value; the other kinds stay set.
    tolerances_all_required = all_required;
    tolerances[index] = tolerance_value;
    tolerance_set[index] = true;
}

// The coefficient is checked even when damping is being switched off, but stored only when it is
// switched on.
template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_manual_damping_coeff(bool on, double coeff)
{
    if (coeff <= 0.0 || coeff > 1.0)
        throw Exceptions::ValueException("coeff", coeff, 0.0, 1.0);
    if (on) {
        manual_damping = true;
        manual_damping_coeff = coeff;
    } else {
        manual_damping = false;
    }
}

// Under manual damping the value is dropped after the warning, not kept for a later return to
// automatic damping.
template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_initial_auto_damping_coeff(double coeff)
{
    if (coeff <= 0.0 || coeff > 1.0)
        throw Exceptions::ValueException("coeff", coeff, 0.0, 1.0);
    if (manual_damping)
        this->warn("%s", manual_damping_warning);
    else
        initial_auto_damping_coeff = coeff;
}

template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_sufficient_improvement_factor(double ratio)
{
    if (ratio <= 0.0)
        throw Exceptions::ValueException("ratio", ratio, 0.0);
    if (manual_damping)
        this->warn("%s", manual_damping_warning);
    sufficient_improvement_factor = ratio;
}

template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_necessary_successful_steps_to_increase(unsigned int steps)
{
    if (steps == 0)
        throw Exceptions::ValueException("necessary_successful_steps_to_increase", steps, 0);
    if (manual_damping)
        this->warn("%s", manual_damping_warning);
    necessary_successful_steps_to_increase = steps;
}

// Zero is allowed: a step with a reused matrix is then kept only if it brings the residual norm to
// zero.
template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_sufficient_improvement_factor_jacobian(double ratio)
{
    if (ratio < 0.0)
        throw Exceptions::ValueException("sufficient_improvement_factor_jacobian", ratio, 0.0);
    sufficient_improvement_factor_jacobian = ratio;
}

// With 0 a changing matrix is recalculated in each step; a matrix declared constant is not bound
// by this limit.
template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_max_steps_with_reused_jacobian(unsigned int steps)
{
    max_steps_with_reused_jacobian = steps;
}

template <typename Scalar>
void NonlinearMatrixSolver<Scalar>::set_min_allowed_damping_coeff(
    double min_allowed_damping_coeff_to_set)
{
    if (min_allowed_damping_coeff_to_set <= 0.0 || min_allowed_damping_coeff_to_set > 1.0)
        throw Exceptions::ValueException("min_allowed_damping_coeff",
                                         min_allowed_damping_coeff_to_set, 0.0, 1.0);
    min_allowed_damping_coeff = min_allowed_damping_coeff_to_set;
}

// The records outlive the solve, so the count can still be read afterwards; it is 0 before the
// first solve.
template <typename Scalar>
unsigned int NonlinearMatrixSolver<Scalar>::get_current_iteration_number() const
{
    return solve_records ? solve_records->iteration : 0;
}

// Replacing the records frees those of the previous solve, to which the parameters still point.
// Each parameter therefore has to be attached again here, and a new field that observers read
// needs its own line.
template <typename Scalar> void NonlinearMatrixSolver<Scalar>::start_records()
{
    solve_records = std::make_unique<Records>();
    Records& r = *solve_records;
    using Vosmek::Mixins::OutputAttachable;
    OutputAttachable::set_parameter_value(residual_norms, &r.residual_norms);
    OutputAttachable::set_parameter_value(solution_norms, &r.solution_norms);
    OutputAttachable::set_parameter_value(solution_change_norms, &r.solution_change_norms);
    OutputAttachable::set_parameter_value(jacobian_recalculated_flags,
                                          &r.jacobian_recalculated_flags);
    OutputAttachable::set_parameter_value(damping_success_count, &r.damping_success_count);
    OutputAttachable::set_parameter_value(reuse_count, &r.reuse_count);
    OutputAttachable::set_parameter_value(damping_factors, &r.damping_factors);
    OutputAttachable::set_parameter_value(step_accepted, &r.step_accepted);
    OutputAttachable::set_parameter_value(iteration, &r.iteration);
}

// Prepares the storage, takes the first step in do_initial_step() and then loops. A round has
// three parts: damping, which may shorten the last step several times without a new linear solve;
// steps with the kept matrix; and one step with a new matrix. The order matters, as each linear
// solve relies on the right-hand side holding the residual of the current iterate. A normal return
// means convergence or a stop by an observer, which solve_converged tells apart.
template <typename Scalar> void NonlinearMatrixSolver<Scalar>::solve(Scalar* coeff_vec)
{
    // These flags tell the handler at the end how far the solve got, so values left by an earlier
    // solve must not survive.
    solving = false;
    solve_started = false;
    solve_converged = false;
    try {
        prepare_solving(coeff_vec);

        start_records();
        Records& rec = records();
        // The first linear solve is already damped, so a coefficient must be on record before
        // do_initial_step().
        rec.damping_factors.push_back(manual_damping ? manual_damping_coeff
                                                     : initial_auto_damping_coeff);

        if (do_initial_step())
            return;

        for (;;) {
            if (!this->on_step_start()) {
                abort_solving();
                return;
            }

            this->info("\n\tNonlinearSolver: Damping factor handling:");
            for (;;) {
                assemble_residual(false);
                rec.residual_norms.push_back(residual_norm());

                this->info("\t\t\tconvergence test");
                // Convergence is tested before damping, so an iterate that meets the tolerances is
                // not rejected for improving too little on the one before.
                if (handle_convergence_state(convergence_state()))
                    return;

                this->info("\t\tprobing the damping factor...");
                rec.step_accepted = update_damping_factor(rec.damping_success_count);
                if (rec.step_accepted)
                    break;

                // Shorten the rejected step along the same direction: no new linear solve.
                rec.residual_norms.pop_back();
                rec.solution_norms.pop_back();
                // The last record entries are rewritten to describe the shortened step. With ratio
                // 2, a previous value 1 and a rejected value 3, the iterate becomes 1 + (3 - 1) /
                // 2 = 2 and its change drops from 2 to 1. The residual entry is only removed, as
                // the next pass assembles and measures it again.
                rec.solution_change_norms.back() /= auto_damping_ratio;
                Scalar* u = this->sln_vector.get();
                const Scalar* p = previous_sln_vector.get();
                for (int i = 0; i < this->problem_size; ++i)
                    u[i] = p[i] + (u[i] - p[i]) / auto_damping_ratio;
                rec.solution_norms.push_back(calculate_solution_norm());
            }

            damping_factor_updated();
            this->info("\n\tNonlinearSolver: Jacobian handling:");

            // Takes steps with the kept matrix until none is ready, the limit for a changing
            // matrix is reached or a step is disapproved. Each of these leads to a new matrix
            // below, also for a matrix declared constant. With a limit of 3, three reused steps
            // are followed by a recalculation, and the count starts again at 0.
            for (;;) {
                if (!this->jacobian_reusable)
                    break;
                if (!this->constant_jacobian) {
                    if (rec.reuse_count < max_steps_with_reused_jacobian) {
                        ++rec.reuse_count;
                    } else {
                        rec.reuse_count = 0;
                        break;
                    }
                }

                // Measuring the trial step overwrites the right-hand side. The copy allows the
                // step to be undone without assembling the old residual again.
                residual_backup->assign_from(this->get_residual());
                this->info("\t\treusing Jacobian.");
                reused_jacobian_step_started();

                this->matrix_solver->set_reuse_scheme(ReuseFactorization);
                solve_linear_system();
                assemble_residual(false);
                rec.residual_norms.push_back(residual_norm());

                const std::size_t count = rec.residual_norms.size();
                // The last entry belongs to the trial iterate, the one before to its starting
                // point. With a factor of 0.1, a drop from 2 to 0.3 gives 0.15 and is disapproved,
                // while a drop to 0.1 gives 0.05 and is kept.
                if (rec.residual_norms[count - 1] / rec.residual_norms[count - 2] >
                    sufficient_improvement_factor_jacobian) {
                    rec.reuse_count = 0;
                    this->warn("\t\treused Jacobian disapproved.");
                    // Undoing the step must cover the three record entries, the iterate and the
                    // right-hand side together, since the solve with the new matrix starts from
                    // them. No damping factor was added for the step, so none is removed.
                    rec.residual_norms.pop_back();
                    rec.solution_norms.pop_back();
                    rec.solution_change_norms.pop_back();
                    std::copy(previous_sln_vector.get(),
                              previous_sln_vector.get() + this->problem_size,
                              this->sln_vector.get());
                    this->get_residual()->assign_from(residual_backup.get());
                    break;
                }

                rec.jacobian_recalculated_flags.push_back(false);
                ++rec.iteration;
                log_step();
                reused_jacobian_step_finished();
                if (!this->on_step_done()) {
                    abort_solving();
                    return;
                }
                if (handle_convergence_state(convergence_state()))
                    return;
            }

            this->info("\t\tre-calculating Jacobian.");
            // Only the matrix is assembled: the right-hand side already holds the residual of this
            // iterate, either from the accepted step or restored from the backup.
            assemble_jacobian(true);
            this->matrix_solver->set_reuse_scheme(this->jacobian_reusable ? ReuseOrdering
                                                                          : ReuseNothing);
            solve_linear_system();
            this->jacobian_reusable = true;

            rec.jacobian_recalculated_flags.push_back(true);
            // The count goes up before the observers are called, so they see the number of the
            // step just finished.
            ++rec.iteration;
            log_step();
            if (!this->on_step_done()) {
                abort_solving();
                return;
            }
            if (handle_convergence_after_solve())
                return;
        }
    } catch (...) {
        // Whatever ends the solve, the per-solve storage goes and observers hear of the end.
        if (solving) {
            if (solve_started) {
                try {
                    finish_solving();
                } catch (...) {
                }
            } else {
                solving = false;
                release_solving_storage();
            }
        }
        throw;
    }
}

// Takes the first step, which has no earlier residual to be judged against. A matrix kept as
// constant needs only the residual; otherwise both are assembled in one call. Returns true when
// the solve is over, by convergence or at an observer's request.
template <typename Scalar> bool NonlinearMatrixSolver<Scalar>::do_initial_step()
{
    Records& rec = records();
    rec.solution_norms.push_back(calculate_solution_norm());

    if (this->jacobian_reusable && this->constant_jacobian) {
        this->matrix_solver->set_reuse_scheme(ReuseFactorization);
        assemble_residual(false);
        rec.jacobian_recalculated_flags.push_back(false);
    } else {
        // The analysis of the last solve serves while the pattern stays (the next time step of a
        // nonlinear transient run); the matrix solver analyses any other pattern anew.
        this->matrix_solver->set_reuse_scheme(ReuseOrdering);
        assemble(false, false);
        this->jacobian_reusable = true;
        rec.jacobian_recalculated_flags.push_back(true);
    }

    const double r = residual_norm();
    this->info("\n\tNonlinearSolver: initial residual norm: %g", r);
    rec.residual_norms.push_back(r);

    solve_linear_system();

    if (handle_convergence_after_solve())
        return true;

    if (!this->on_first_step_done()) {
        abort_solving();
        return true;
    }
    return false;
}

// An ending without an exception: solve() returns normally, solve_converged stays false and the
// last iterate remains available.
template <typename Scalar> void NonlinearMatrixSolver<Scalar>::abort_solving()
{
    this->info("\tNonlinearSolver: aborted.");
    finish_solving();
}

// Judges the last step by its residual norm. On success it appends the factor for the next step
// and returns true; on failure it replaces the last factor by a smaller one and returns false, and
// the caller shortens the step by the same ratio. Manual damping accepts each step.
template <typename Scalar>
bool NonlinearMatrixSolver<Scalar>::update_damping_factor(unsigned int& successful_steps)
{
    Records& rec = records();
    if (manual_damping) {
        rec.damping_factors.push_back(manual_damping_coeff);
        return true;
    }

    if (step_improved()) {
        ++successful_steps;
        // The count is not reset after an increase, only by a failure, so each further success
        // raises the factor again. With 3 required successes and ratio 2, a factor of 0.25 becomes
        // 0.5 at the third success and 1 at the fourth, where it stays.
        if (successful_steps >= necessary_successful_steps_to_increase) {
            // Grows up to the full step, whatever coefficient the damping started from.
            const double grown =
                std::min(auto_damping_ratio * rec.damping_factors.back(), full_step_coeff);
            this->info("\t\tstep successful, new damping factor: %g.", grown);
            rec.damping_factors.push_back(grown);
        } else {
            const double kept = rec.damping_factors.back();
            this->info("\t\tstep successful, keep damping factor: %g.", kept);
            rec.damping_factors.push_back(kept);
        }
        return true;
    }

    const double current = rec.damping_factors.back();
    rec.damping_factors.pop_back();
    successful_steps = 0;
    // The factor that has just failed is tested, not the reduced one. Halving from 1 with a
    // minimum of 1e-4, a failure at about 1.22e-4 still leads to a try at about 6.1e-5; a failure
    // there ends the solve.
    if (current <= min_allowed_damping_coeff) {
        // Keep the record complete for observers: the coefficient that failed stays the last.
        rec.damping_factors.push_back(current);
        this->warn("\t\tNOT successful, damping factor at minimum level: %g.",
                   min_allowed_damping_coeff);
        this->info("\t\tto decrease the minimum level, use set_min_allowed_damping_coeff()");
        throw Exceptions::NonlinearException(DampingBelowMinimum, "NonlinearException");
    }
    const double reduced = current * (1.0 / auto_damping_ratio);
    this->warn("\t\tNOT successful, step restarted with factor: %g.", reduced);
    rec.damping_factors.push_back(reduced);
    return false;
}

// Needs two residual norms on record: the one before the step and the one after it. With a factor
// of 0.95, a norm of 10 must fall below 9.5 for the step to count as a success.
template <typename Scalar> bool NonlinearMatrixSolver<Scalar>::step_improved()
{
    const Vosmek::vector<double>& norms = records().residual_norms;
    const std::size_t count = norms.size();
    return norms[count - 1] < sufficient_improvement_factor * norms[count - 2];
}

template <typename Scalar> ConvergenceState NonlinearMatrixSolver<Scalar>::convergence_state()
{
    // The tolerances come before the limit, so a solve that converges in its last allowed
    // iteration succeeds.
    if (tolerances_met())
        return Converged;
    if (iteration_limit_applies &&
        static_cast<long long>(records().iteration) >= max_allowed_iterations)
        return IterationsAboveMaximum;
    return NotConverged;
}

template <typename Scalar> bool NonlinearMatrixSolver<Scalar>::handle_convergence_after_solve()
{
    // The residual records still describe the iterate before the solve; the limit is checked
    // at the next test, after the new iterate's residual is assembled.
    iteration_limit_applies = false;
    const ConvergenceState state = convergence_state();
    iteration_limit_applies = true;
    return handle_convergence_state(state);
}

// Tests the tolerances that are set against the latest records: all of them must hold, or one is
// enough, as tolerances_all_required says. At least one linear solve must be on record, as both a
// solution change and the norm before it are read.
template <typename Scalar> bool NonlinearMatrixSolver<Scalar>::tolerances_met()
{
    const Records& rec = records();
    const bool first_iteration = rec.iteration == 1;

    const std::size_t residual_count = rec.residual_norms.size();
    const double r = rec.residual_norms.back();
    const double r0 = rec.residual_norms.front();
    // In the first iteration the residual stands in for its predecessor, so a nonzero one gives a
    // drop of 0 and a ratio of 1.
    const double rp = first_iteration ? r : rec.residual_norms[residual_count - 2];
    const double d = tested_solution_change();
    const std::size_t solution_count = rec.solution_norms.size();
    // Each linear solve appends one solution norm, so the last but one belongs to the iterate it
    // started from.
    const double up = rec.solution_norms[solution_count - 2];

    // The order has to follow the bit positions of the measurement kinds, because k indexes this
    // array and both tolerance arrays.
    const double measured[NonlinearConvergenceMeasurementTypeCount] = {
        ratio_of(r0 - r, r0), ratio_of(rp - r, rp), ratio_of(r, r0), ratio_of(r, rp), r, d,
        ratio_of(d, up)};
    constexpr int drop_from_previous = 1;
    constexpr int first_change_kind = 5;

    // Round-off of the residual excuses the change tolerances only if some residual tolerance is
    // set; with change tolerances alone they have to hold by themselves. For an initial norm of
    // 1000 the threshold is 1e-9.
    const bool residual_tested =
        std::any_of(tolerance_set, tolerance_set + first_change_kind, [](bool set) { return set; });
    const bool round_off = residual_tested && r <= round_off_residual_ratio * r0;
    constexpr int absolute_residual = 4;
    const bool at_solution = d <= round_off_change_ratio * up;

    // The value for a loop that decides nothing: when all are required no tolerance has failed, so
    // true; when one suffices none has held, so false.
    bool result = tolerances_all_required;
    for (int k = 0; k < NonlinearConvergenceMeasurementTypeCount; ++k) {
        if (!tolerance_set[k])
            continue;
        if (k >= first_change_kind && round_off)
            continue;
        // Covers the four kinds relative to the initial or previous residual. An absolute residual
        // tolerance is not excused and still has to be met.
        if (k < absolute_residual && at_solution) {
            if (!tolerances_all_required)
                return true;
            continue;
        }
        if (k == drop_from_previous && first_iteration) {
            if (tolerances_all_required)
                return false;
            continue;
        }
        // The comparison is strict: an absolute residual tolerance of 0 is not met even by a
        // residual of exactly 0.
        const bool holds = measured[k] < tolerances[k];
        if (tolerances_all_required) {
            if (!holds)
                return false;
        } else if (holds) {
            return true;
        }
    }
    return result;
}

template <typename Scalar> double NonlinearMatrixSolver<Scalar>::tested_solution_change()
{
    return records().solution_change_norms.back();
}

// Returns false to go on and true on convergence; the other states throw. The solve is finished
// before the throw, so observers have heard of the end and the handler in solve() has nothing left
// to release.
template <typename Scalar>
bool NonlinearMatrixSolver<Scalar>::handle_convergence_state(ConvergenceState state)
{
    if (state == NotConverged)
        return false;
    solve_converged = state == Converged;
    finish_solving();
    switch (state) {
    case Converged:
        this->info("\tNonlinearSolver: done.\n");
        return true;
    case DampingBelowMinimum:
    case ResidualAboveMaximum:
    case IterationsAboveMaximum:
        throw Exceptions::NonlinearException(state, "NonlinearException");
    case Error:
        throw Exceptions::Exception("Unknown exception in NonlinearMatrixSolver.");
    default:
        throw Exceptions::Exception("Unknown ConvergenceState in NonlinearMatrixSolver.");
    }
}

template <typename Scalar> void NonlinearMatrixSolver<Scalar>::solve_linear_system()
{
    // The starting iterate is kept because shortening a rejected step and undoing a reused-matrix
    // step both go back to it.
    std::copy(this->sln_vector.get(), this->sln_vector.get() + this->problem_size,
              previous_sln_vector.get());

    if (use_initial_guess_for_iterative_solvers)
        this->matrix_solver->solve(this->sln_vector.get());
    else
        this->matrix_solver->solve();

    Records& rec = records();
    // The update uses the last damping factor on record and changes the iterate, so the new norm
    // is taken after it. Both entries are added together, which keeps solution_norms one entry
    // longer than solution_change_norms.
    rec.solution_change_norms.push_back(update_solution(this->matrix_solver->get_sln_vector()));
    rec.solution_norms.push_back(calculate_solution_norm());
}

// The Euclidean norm of the right-hand side. The sign does not matter, so a negated residual gives
// the same value.
template <typename Scalar> double NonlinearMatrixSolver<Scalar>::residual_norm()
{
    const Algebra::Vector<Scalar>* rhs = this->get_residual();
    double sum = 0.0;
    for (unsigned int i = 0; i < rhs->get_size(); ++i) {
        const double value = rhs->get(i);
        sum += value * value;
    }
    return std::sqrt(sum);
}

template <typename Scalar> double NonlinearMatrixSolver<Scalar>::calculate_solution_norm() const
{
    double sum = 0.0;
    const Scalar* u = this->sln_vector.get();
    for (int i = 0; i < this->problem_size; ++i)
        sum += u[i] * u[i];
    return std::sqrt(sum);
}

// The derived class must have set problem_size before this call; a negative size is treated as 0.
// A null coeff_vec starts the iteration from zero.
template <typename Scalar> void NonlinearMatrixSolver<Scalar>::prepare_solving(Scalar* coeff_vec)
{
    this->check();
    this->tick();

    const std::size_t size = this->problem_size > 0 ? this->problem_size : 0;
    this->sln_vector.reset();
    this->sln_vector.reset(malloc_with_check<Scalar>(size, this));
    if (coeff_vec != nullptr)
        std::copy(coeff_vec, coeff_vec + size, this->sln_vector.get());
    else
        std::fill(this->sln_vector.get(), this->sln_vector.get() + size, Scalar(0));

    // Set before the remaining allocations, so that a failure in one of them makes solve() release
    // the storage.
    solving = true;
    previous_sln_vector.reset(calloc_with_check<Scalar>(size, this));
    residual_backup = Algebra::create_vector<Scalar>();
    residual_backup->alloc(size);
    previous_jacobian.reset();
    previous_residual.reset();

    // Set before the observers are called: if one of them throws, the solve still counts as
    // started and its end is announced.
    solve_started = true;
    this->on_solve_start();
}

template <typename Scalar> void NonlinearMatrixSolver<Scalar>::finish_solving()
{
    // Cleared first, so that an exception from on_solve_end() does not make the handler in solve()
    // finish the solve a second time.
    solving = false;
    this->tick();
    num_iters = solve_records ? static_cast<int>(solve_records->iteration) : 0;
    this->info("\tNonlinearSolver: solution duration: %f s.\n", this->last());
    // The working storage and problem_size stay valid while the observers run and are released
    // afterwards, whether or not one of them throws.
    try {
        this->on_solve_end();
    } catch (...) {
        release_solving_storage();
        throw;
    }
    release_solving_storage();
}

// The solution and the records are not touched, as callers read them after the solve. The size
// goes back to -1, its value outside a solve.
template <typename Scalar> void NonlinearMatrixSolver<Scalar>::release_solving_storage()
{
    previous_sln_vector.reset();
    residual_backup.reset();
    this->problem_size = -1;
    previous_jacobian.reset();
    previous_residual.reset();
}

// Expects the records of the finished step to be complete. After a step with a reused matrix the
// residual norm is that of the new iterate; after one with a new matrix it is still that of the
// iterate before the solve, as the next round measures the new one.
template <typename Scalar> void NonlinearMatrixSolver<Scalar>::log_step()
{
    const Records& rec = records();
    const double change = rec.solution_change_norms.back();
    const double previous_norm = rec.solution_norms[rec.solution_norms.size() - 2];
    this->info("\n\tNonlinearSolver: iteration %d,", static_cast<int>(rec.iteration));
    this->info("\t\tresidual norm: %g,", rec.residual_norms.back());
    this->info("\t\tsolution norm: %g,", rec.solution_norms.back());
    this->info("\t\tsolution change norm: %g.", change);
    this->info("\t\trelative solution change: %g.", change / previous_norm);
}

template class NonlinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
