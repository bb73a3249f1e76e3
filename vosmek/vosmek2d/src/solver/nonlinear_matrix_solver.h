#pragma once

#include "common/mixins.h"
#include "common/vector.h"
#include "solver/convergence_state.h"
#include "solver/matrix_solver.h"
#include "solver/nonlinear_convergence_measurement_type.h"

#include <memory>
#include <string>

namespace Vosmek::Solvers
{

/// A damped fixed-point iteration over a linear system that derived solvers assemble.
///
/// Each step assembles the residual at the current iterate, tests convergence, judges the last
/// step by automatic damping (a step that did not improve enough is shortened along the same
/// direction, without a new linear solve), reuses the matrix while that pays, and otherwise
/// assembles a new matrix and solves. The solve stops when the set tolerances hold (all of them,
/// or any one, see set_tolerance) or fails with Exceptions::NonlinearException carrying the
/// ConvergenceState.
///
/// Observers follow the iteration through the OutputAttachable hooks and read the records of
/// the current solve through the public parameter handles below. The records of a solve stay
/// readable until the next solve starts.
///
/// Derived solvers provide the assembly (assemble_residual, assemble_jacobian, assemble), the
/// update rule (update_solution) and set `problem_size` before calling prepare_solving.
template <typename Scalar>
class NonlinearMatrixSolver : public virtual MatrixSolver<Scalar>,
                              public virtual Vosmek::Mixins::OutputAttachable,
                              public virtual Vosmek::Mixins::StateQueryable,
                              public virtual Vosmek::Mixins::TimeMeasurable
{
public:
    template <typename T> using Parameter = Vosmek::Mixins::OutputAttachable::Parameter<T>;

    NonlinearMatrixSolver();
    ~NonlinearMatrixSolver() override;

    /// Runs the iteration from the initial coefficient vector (null: zero) of `problem_size`
    /// entries. The per-solve storage is released and on_solve_end has run on every way out,
    /// also when an exception leaves the solve.
    /// @throws Exceptions::Exception "No tolerance set in NonlinearMatrixSolver." when no
    ///         tolerance is set; Exceptions::NonlinearException with DampingBelowMinimum,
    ///         ResidualAboveMaximum or IterationsAboveMaximum; what the hooks, the assembly and
    ///         the linear back end throw
    virtual void solve(Scalar* coeff_vec);
    /// Every tolerance unset (the constructor calls it).
    virtual void clear_tolerances();
    /// Releases the solution vector; the checked allocation calls it before it throws.
    virtual void free();

    /// True when any tolerance is set.
    /// @throws Exceptions::Exception "No tolerance set in NonlinearMatrixSolver." otherwise
    bool isOkay() const override;
    std::string getClassName() const override { return "NonlinearMatrixSolver"; }

    /// @throws Exceptions::ValueException ("max_allowed_iterations", value, 1) below 1
    void set_max_allowed_iterations(int max_allowed_iterations);
    /// @throws Exceptions::ValueException ("max_allowed_residual_norm_to_set", value, 0) when
    ///         negative
    void set_max_allowed_residual_norm(double max_allowed_residual_norm_to_set);
    /// Sets the tolerance of one kind; tolerances set before stay set.
    /// @param all_required true: every set tolerance must hold; false: any one suffices
    /// @throws Exceptions::ValueException ("tolerance", value, 0) for a negative value;
    ///         Exceptions::Exception "Unknown NonlinearConvergenceMeasurementType in
    ///         NonlinearMatrixSolver::set_tolerance." for another kind. A failed call changes
    ///         nothing.
    void set_tolerance(double tolerance_value, NonlinearConvergenceMeasurementType type,
                       bool all_required = false);
    /// Fixed damping with `coeff` (on) or automatic damping (off).
    /// @throws Exceptions::ValueException ("coeff", value, 0, 1) outside (0, 1]
    void set_manual_damping_coeff(bool on, double coeff);
    /// The first automatic coefficient; ignored with a warning while manual damping is on.
    /// Successful steps grow the coefficient up to full steps (1) from wherever it started.
    /// @throws Exceptions::ValueException ("coeff", value, 0, 1) outside (0, 1]
    void set_initial_auto_damping_coeff(double coeff);
    /// A step succeeds when the new norm is below `ratio` times the previous one.
    /// @throws Exceptions::ValueException ("ratio", value, 0) unless positive
    void set_sufficient_improvement_factor(double ratio);
    /// Successful steps in a row after which the automatic coefficient grows.
    /// @throws Exceptions::ValueException ("necessary_successful_steps_to_increase", 0, 0)
    void set_necessary_successful_steps_to_increase(unsigned int steps);
    /// A reused matrix is kept while the residual norm falls below `ratio` times the previous.
    /// @throws Exceptions::ValueException ("sufficient_improvement_factor_jacobian", value, 0)
    ///         when negative
    void set_sufficient_improvement_factor_jacobian(double ratio);
    /// Steps in a row with a reused matrix when the matrix is not declared constant; 0 never
    /// reuses a changing matrix.
    void set_max_steps_with_reused_jacobian(unsigned int steps);
    /// A failed damping probe at a coefficient not above this ends the solve.
    /// @throws Exceptions::ValueException ("min_allowed_damping_coeff", value, 0, 1) outside
    ///         (0, 1]
    void set_min_allowed_damping_coeff(double min_allowed_damping_coeff_to_set);
    /// Pass the current iterate to iterative back ends as their initial guess.
    void use_initial_guess_for_iterative_solvers_on(bool to_set = true)
    {
        use_initial_guess_for_iterative_solvers = to_set;
    }

    /// The iteration record at the end of the last solve.
    int get_num_iters() const { return num_iters; }
    /// Whether the last solve ended converged; false while a solve runs and after a failed or
    /// aborted one (observers read it in on_solve_end).
    bool get_solve_converged() const { return solve_converged; }
    /// The iteration record of the running (or last) solve.
    unsigned int get_current_iteration_number() const;

    /// Handles of the records of the current solve, read with get_parameter_value.
    /// Residual norm after each kept assembly of the right-hand side (entry 0: initial).
    Parameter<Vosmek::vector<double>> residual_norms;
    /// Norm of the iterate: entry 0 the initial guess, then one per linear solve.
    Parameter<Vosmek::vector<double>> solution_norms;
    /// Norm of each applied step.
    Parameter<Vosmek::vector<double>> solution_change_norms;
    /// One per linear solve: whether the matrix was assembled for it.
    Parameter<Vosmek::vector<bool>> jacobian_recalculated_flags;
    /// Successful steps since the last failed damping probe.
    Parameter<unsigned int> damping_success_count;
    /// Steps in a row with a reused matrix.
    Parameter<unsigned int> reuse_count;
    /// Entry 0 the starting coefficient, then one per damping decision; the last is the
    /// coefficient of the current step.
    Parameter<Vosmek::vector<double>> damping_factors;
    /// Result of the last damping decision.
    Parameter<bool> step_accepted;
    /// Starts at 1 and grows after every linear solve of the main loop.
    Parameter<unsigned int> iteration;

protected:
    /// Assembles the right-hand side at the current iterate.
    virtual void assemble_residual(bool store_previous_residual) = 0;
    /// Assembles the matrix at the current iterate.
    virtual void assemble_jacobian(bool store_previous_jacobian) = 0;
    /// Assembles both.
    virtual void assemble(bool store_previous_jacobian, bool store_previous_residual) = 0;
    /// Hook after each damping loop.
    virtual void damping_factor_updated() {}
    /// Hooks around a step with a reused matrix.
    virtual void reused_jacobian_step_started() {}
    virtual void reused_jacobian_step_finished() {}
    /// Finishes the solve for every state but NotConverged.
    /// @return true when the solve is over (converged)
    /// @throws Exceptions::NonlinearException for the failure states, Exceptions::Exception
    ///         for Error and unknown states
    virtual bool handle_convergence_state(ConvergenceState state);
    /// Checks the solver, starts the stopwatch, allocates the per-solve storage from the
    /// initial vector (null: zero) and calls on_solve_start. `problem_size` must be set.
    virtual void prepare_solving(Scalar* coeff_vec);
    /// The tolerances decide before the iteration limit, and the limit applies only where the
    /// residual of the current iterate is known (not right after a linear solve, whose new
    /// iterate has not been assembled yet): a solve that converges with its last allowed linear
    /// solve is converged, and no more linear solves than allowed are made.
    virtual ConvergenceState convergence_state();
    /// Solves the linear system and applies the step (update_solution).
    virtual void solve_linear_system();
    /// Applies the solution of the linear system to the iterate.
    /// @return the norm of the applied change
    virtual double update_solution(Scalar* linear_system_solution) = 0;
    /// Frees the per-solve storage; the solution stays.
    virtual void release_solving_storage();
    /// The damping success test: the residual norm fell below the improvement factor times the
    /// previous one.
    virtual bool step_improved();
    /// Euclidean norm of the right-hand side.
    virtual double residual_norm();

    /// Whether the set tolerances hold for the records of the current solve. Once a residual
    /// tolerance is set and the residual norm has fallen to round-off of the initial one, the
    /// solution-change tolerances count as held.
    bool tolerances_met();
    /// The solution change that the change tolerances measure: the norm of the last applied
    /// step.
    virtual double tested_solution_change();
    /// Ends the solve: stopwatch, iteration count, on_solve_end, storage.
    void finish_solving();
    /// Logs the records of the last step.
    void log_step();
    /// The automatic (or manual) damping decision after a step.
    /// @return whether the step is accepted
    /// @throws Exceptions::NonlinearException (DampingBelowMinimum) when the coefficient is
    ///         already at its minimum
    bool update_damping_factor(unsigned int& successful_steps);
    /// Euclidean norm of the current iterate.
    double calculate_solution_norm() const;

    /// The records of the running solve.
    struct Records {
        Vosmek::vector<double> residual_norms;
        Vosmek::vector<double> solution_norms;
        Vosmek::vector<double> solution_change_norms;
        Vosmek::vector<bool> jacobian_recalculated_flags;
        unsigned int damping_success_count = 0;
        unsigned int reuse_count = 0;
        Vosmek::vector<double> damping_factors;
        bool step_accepted = false;
        unsigned int iteration = 1;
    };
    Records& records() { return *solve_records; }

    bool manual_damping = false;
    double manual_damping_coeff = 1.0;
    double auto_damping_ratio = 2.0;
    double initial_auto_damping_coeff = 1.0;
    double sufficient_improvement_factor = 1.0;
    unsigned int necessary_successful_steps_to_increase = 3;
    double min_allowed_damping_coeff = 1e-4;
    double sufficient_improvement_factor_jacobian = 0.1;
    unsigned int max_steps_with_reused_jacobian = 0;
    /// The right-hand side before a step with a reused matrix.
    std::unique_ptr<Algebra::Vector<Scalar>> residual_backup;
    double max_allowed_residual_norm = 1e9;
    int max_allowed_iterations = 20;
    double tolerances[NonlinearConvergenceMeasurementTypeCount];
    bool tolerance_set[NonlinearConvergenceMeasurementTypeCount];
    bool tolerances_all_required = false;
    int num_iters = 0;
    /// The matrix of the previous iteration, when a derived solver keeps it.
    std::unique_ptr<Algebra::SparseMatrix<Scalar>> previous_jacobian;
    std::unique_ptr<Algebra::Vector<Scalar>> previous_residual;
    /// The iterate before the last linear solve; problem_size entries.
    std::unique_ptr<Scalar[]> previous_sln_vector;
    bool use_initial_guess_for_iterative_solvers = false;

private:
    /// Starts the records of a new solve and points the handles at them.
    void start_records();
    /// The initial assembly and linear solve.
    /// @return whether the solve is over
    bool do_initial_step();
    /// Logs the abort by a hook and finishes.
    void abort_solving();

    std::unique_ptr<Records> solve_records;
    /// Set while per-solve storage is held and finish_solving has not run.
    bool solving = false;
    /// Set once on_solve_start has run in the current solve.
    bool solve_started = false;
    /// See get_solve_converged.
    bool solve_converged = false;
    /// Whether the next convergence test may end the solve for its iteration count.
    bool iteration_limit_applies = true;
    /// The convergence test right after a linear solve.
    bool handle_convergence_after_solve();
};

extern template class NonlinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
