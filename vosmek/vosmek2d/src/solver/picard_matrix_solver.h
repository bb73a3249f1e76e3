#pragma once

#include "solver/nonlinear_matrix_solver.h"

#include <memory>
#include <vector>

namespace Vosmek::Solvers
{

/// The fixed-point (Picard) iteration: each linear solve gives the next iterate itself, damping
/// judges the change of the solution, the residual is measured with the matrix of the previous
/// iteration, and the iteration can be accelerated by Anderson mixing of the last few iterates.
///
/// Defaults: automatic damping as Newton's but a step succeeds below 1.05 times the previous
/// change norm (0.8 of it where the step turns back along the previous one); no reuse of a changing
/// matrix; the current iterate is the initial guess of iterative back ends; converged when the
/// solution changes by less than 1e-3 relative to the previous iterate; Anderson acceleration off,
/// with 3 vectors and beta 1 when switched on.
template <typename Scalar> class PicardMatrixSolver : public NonlinearMatrixSolver<Scalar>
{
public:
    PicardMatrixSolver();
    ~PicardMatrixSolver() override;

    std::string getClassName() const override { return "PicardMatrixSolver"; }

    /// Anderson acceleration on or off from the next solve.
    void set_anderson_acceleration(bool acceleration);
    /// The number of iterates Anderson mixing combines (from the next solve).
    /// @throws Exceptions::ValueException ("anderson_vector_count", value, 2) below 2: no
    ///         extrapolation exists with fewer; the setting is then unchanged
    void set_anderson_vector_count(int num);
    /// The mixing parameter: 1 combines the newest iterates only, below 1 the extrapolation
    /// also steps back along the differences.
    void set_anderson_beta(double beta);
    /// Judge damping on the change of the solution (default) or on the residual norm.
    void set_damping_on_solution_change(bool to_set) { damping_on_solution_change = to_set; }

    bool get_anderson_acceleration() const { return anderson_enabled; }
    int get_anderson_vector_count() const { return anderson_vector_count; }
    double get_anderson_beta() const { return anderson_beta; }
    /// Iterates stored in the current solve.
    int get_stored_vector_count() const { return stored_vector_count; }

protected:
    /// The base preparation, then the Anderson store.
    void prepare_solving(Scalar* coeff_vec) override;
    /// The base linear solve, then the new iterate goes to the Anderson store.
    void solve_linear_system() override;
    /// Moves the iterate towards the linear-system solution by the damping coefficient.
    /// @return the damping coefficient times the distance between the two
    double update_solution(Scalar* linear_system_solution) override;
    /// The undamped change: the distance between the linear-system solution and the point the
    /// system was assembled at. A damped step would otherwise look converged by its damping.
    double tested_solution_change() override;
    /// The base test; then a solve whose relative change has not fallen for
    /// `stagnation_iterations` iterations stagnates.
    /// @throws Exceptions::NonlinearException (NotConverged) when it stagnates
    ConvergenceState convergence_state() override;
    void release_solving_storage() override;
    /// On the solution change norms (one entry only: accepted): below 1.05 times the previous
    /// change, or below 0.8 of it for a step that turns back along the previous one (an
    /// overshoot); or the base test.
    bool step_improved() override;
    /// The norm of the current matrix times the iterate minus the right-hand side.
    double residual_norm() override;

    /// Where the assembly linearises: the extrapolated iterate while Anderson acceleration
    /// holds its full store, else the current iterate.
    Scalar* get_linearisation_point();

    bool damping_on_solution_change = true;
    int anderson_vector_count = 3;
    bool anderson_enabled = false;
    double anderson_beta = 1.0;
    /// The stored iterates, oldest first; anderson_vector_count of problem_size entries each.
    std::vector<std::unique_ptr<Scalar[]>> anderson_vectors;
    /// For each stored iterate, the linearisation point of the solve that gave it (the first
    /// entry, the initial guess, has none): the fixed-point residual of a solve is its iterate
    /// minus its linearisation point, which differs from the previous iterate once the
    /// linearisation point is the extrapolated one.
    std::vector<std::unique_ptr<Scalar[]>> anderson_inputs;
    /// anderson_vector_count - 1 extrapolation coefficients.
    std::unique_ptr<double[]> anderson_coefficients;
    /// The extrapolated iterate.
    std::unique_ptr<Scalar[]> anderson_solution;
    int stored_vector_count = 0;

private:
    void allocate_anderson_storage();
    void release_anderson_storage();
    /// Adds the current iterate and the linearisation point that gave it to the store (the
    /// oldest pair leaves a full store) and extrapolates once the store is full.
    void store_iterate(const Scalar* linearisation_point);
    /// The coefficients, summing to 1, whose combination of the stored fixed-point residuals
    /// is smallest; the newest iterate alone when the residuals are linearly dependent.
    void compute_anderson_coefficients();
    /// Anderson vector count of the running solve (the setting may change meanwhile).
    int active_vector_count = 0;
    /// The linearisation point of the running linear solve.
    std::unique_ptr<Scalar[]> linearisation_scratch;
    /// The undamped change of the last linear solve.
    double undamped_change = 0.0;
    /// The changes towards the last two linear-system solutions, and whether the last turns back
    /// along the one before.
    std::vector<Scalar> last_direction;
    std::vector<Scalar> previous_direction;
    bool turns_back = false;
    /// The smallest relative change of the running solve and the iteration that reached it.
    double best_relative_change = 0.0;
    unsigned int best_iteration = 0;
};

extern template class PicardMatrixSolver<double>;

} // namespace Vosmek::Solvers
