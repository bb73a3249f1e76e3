#include "solver/picard_matrix_solver.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/dense.h"
#include "common/exceptions.h"
#include "common/memory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vosmek::Solvers
{

namespace
{

// A Picard iteration whose relative change has not fallen below this fraction of its smallest
// value for this many iterations stagnates (it circles, as the plain iteration does on saturated
// iron): it ends with the reason rather than running to its iteration limit.
constexpr double stagnation_improvement = 0.9;
constexpr unsigned int stagnation_iterations = 10;

// A step whose change turns back along the previous one by more than this cosine overshoots the
// fixed point (the plain iteration on saturated iron swings between two states with equal
// changes, which the change norms alone take as no worse); it improves only when its change is
// below this fraction of the previous one, and is shortened otherwise.
constexpr double reversal_cosine = 0.5;
constexpr double reversal_improvement = 0.8;

} // namespace

template <typename Scalar> PicardMatrixSolver<Scalar>::PicardMatrixSolver()
{
    this->min_allowed_damping_coeff = 1e-4;
    this->auto_damping_ratio = 2.0;
    this->manual_damping_coeff = 1.0;
    this->manual_damping = false;
    this->initial_auto_damping_coeff = 1.0;
    this->necessary_successful_steps_to_increase = 3;
    this->sufficient_improvement_factor = 1.05;
    this->max_steps_with_reused_jacobian = 0;
    this->sufficient_improvement_factor_jacobian = 0.1;
    this->use_initial_guess_for_iterative_solvers = true;
    this->set_tolerance(1e-3, RelativeSolutionChange, /* all_required = */ false);
}

template <typename Scalar> PicardMatrixSolver<Scalar>::~PicardMatrixSolver() = default;

template <typename Scalar>
void PicardMatrixSolver<Scalar>::set_anderson_acceleration(bool acceleration)
{
    anderson_enabled = acceleration;
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::set_anderson_vector_count(int num)
{
    // With fewer than two iterates there is no difference to combine, and the store would be
    // indexed below its start.
    if (num < 2)
        throw Exceptions::ValueException("anderson_vector_count", num, 2);
    anderson_vector_count = num;
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::set_anderson_beta(double beta)
{
    anderson_beta = beta;
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::prepare_solving(Scalar* coeff_vec)
{
    NonlinearMatrixSolver<Scalar>::prepare_solving(coeff_vec);
    stored_vector_count = 0;
    best_relative_change = std::numeric_limits<double>::max();
    best_iteration = 0;
    const std::size_t size = this->problem_size > 0 ? this->problem_size : 0;
    last_direction.assign(size, Scalar(0));
    previous_direction.assign(size, Scalar(0));
    turns_back = false;
    if (anderson_enabled)
        allocate_anderson_storage();
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::allocate_anderson_storage()
{
    const int m = anderson_vector_count;
    const std::size_t size = this->problem_size > 0 ? this->problem_size : 0;
    active_vector_count = m;
    anderson_solution.reset(malloc_with_check<Scalar>(size, this));
    anderson_vectors.clear();
    anderson_inputs.clear();
    for (int k = 0; k < m; ++k) {
        anderson_vectors.emplace_back(malloc_with_check<Scalar>(size, this));
        anderson_inputs.emplace_back(malloc_with_check<Scalar>(size, this));
    }
    linearisation_scratch.reset(malloc_with_check<Scalar>(size, this));
    anderson_coefficients.reset(malloc_with_check<double>(m - 1, this));

    std::copy(this->sln_vector.get(), this->sln_vector.get() + size, anderson_vectors[0].get());
    std::fill(anderson_inputs[0].get(), anderson_inputs[0].get() + size, Scalar(0));
    stored_vector_count = 1;
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::release_anderson_storage()
{
    anderson_solution.reset();
    anderson_vectors.clear();
    anderson_inputs.clear();
    linearisation_scratch.reset();
    anderson_coefficients.reset();
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::release_solving_storage()
{
    release_anderson_storage();
    NonlinearMatrixSolver<Scalar>::release_solving_storage();
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::solve_linear_system()
{
    if (anderson_vectors.empty()) {
        NonlinearMatrixSolver<Scalar>::solve_linear_system();
        return;
    }
    // The solve overwrites the iterate, which may be the linearisation point.
    const Scalar* point = get_linearisation_point();
    std::copy(point, point + this->problem_size, linearisation_scratch.get());
    NonlinearMatrixSolver<Scalar>::solve_linear_system();
    store_iterate(linearisation_scratch.get());
}

template <typename Scalar>
void PicardMatrixSolver<Scalar>::store_iterate(const Scalar* linearisation_point)
{
    const int m = active_vector_count;
    const int size = this->problem_size;
    const Scalar* u = this->sln_vector.get();
    int slot = stored_vector_count;
    if (stored_vector_count < m) {
        ++stored_vector_count;
    } else {
        std::rotate(anderson_vectors.begin(), anderson_vectors.begin() + 1, anderson_vectors.end());
        std::rotate(anderson_inputs.begin(), anderson_inputs.begin() + 1, anderson_inputs.end());
        slot = m - 1;
    }
    std::copy(u, u + size, anderson_vectors[slot].get());
    std::copy(linearisation_point, linearisation_point + size, anderson_inputs[slot].get());
    if (stored_vector_count < m)
        return;

    compute_anderson_coefficients();
    const double* a = anderson_coefficients.get();
    Scalar* extrapolated = anderson_solution.get();
    for (int i = 0; i < size; ++i) {
        Scalar sum = 0;
        for (int j = 1; j < m; ++j) {
            const Scalar iterate = anderson_vectors[j][i];
            const Scalar point = anderson_inputs[j][i];
            sum += a[j - 1] * iterate - (1.0 - anderson_beta) * a[j - 1] * (iterate - point);
        }
        extrapolated[i] = sum;
    }
}

template <typename Scalar> void PicardMatrixSolver<Scalar>::compute_anderson_coefficients()
{
    const int m = active_vector_count;
    if (m == 2) {
        anderson_coefficients[0] = 1.0;
        return;
    }

    // With the fixed-point residuals r(k) = v(k+1) - x(k+1), k = 0..n, of the stored iterates
    // v and the linearisation points x that gave them (before any extrapolation x(k+1) is
    // v(k)), the combination sum a(k) r(k) with sum a(k) = 1 is smallest for a(k) = y(k),
    // k < n, and a(n) = 1 - sum y, where y solves the normal equations M y = b below.
    const int n = m - 2;
    const int size = this->problem_size;
    auto difference = [this](int k, int i) {
        return anderson_vectors[k + 1][i] - anderson_inputs[k + 1][i];
    };

    std::vector<double> storage(static_cast<std::size_t>(n) * n, 0.0);
    std::vector<double*> rows(n);
    for (int i = 0; i < n; ++i)
        rows[i] = storage.data() + static_cast<std::size_t>(i) * n;
    std::vector<double> b(n, 0.0);

    for (int unknown = 0; unknown < size; ++unknown) {
        const double rn = difference(n, unknown);
        for (int i = 0; i < n; ++i) {
            const double di = rn - difference(i, unknown);
            b[i] += rn * di;
            for (int j = 0; j < n; ++j)
                rows[i][j] += di * (rn - difference(j, unknown));
        }
    }

    std::vector<int> permutation(n);
    double sign = 0.0;
    try {
        ludcmp(rows.data(), n, permutation.data(), &sign);
    } catch (const Exceptions::Exception&) {
        // Linearly dependent residuals (an iteration that has converged, or stagnates along
        // one direction) leave nothing to mix: take the newest iterate.
        for (int i = 0; i < n; ++i)
            anderson_coefficients[i] = 0.0;
        anderson_coefficients[n] = 1.0;
        return;
    }
    lubksb(rows.data(), n, permutation.data(), b.data());

    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        anderson_coefficients[i] = b[i];
        sum += b[i];
    }
    anderson_coefficients[n] = 1.0 - sum;
}

template <typename Scalar> Scalar* PicardMatrixSolver<Scalar>::get_linearisation_point()
{
    if (!anderson_vectors.empty() && stored_vector_count >= active_vector_count)
        return anderson_solution.get();
    return this->sln_vector.get();
}

template <typename Scalar>
double PicardMatrixSolver<Scalar>::update_solution(Scalar* linear_system_solution)
{
    const double damping = this->records().damping_factors.back();
    Scalar* u = this->sln_vector.get();
    // With Anderson acceleration the linear system was assembled at the extrapolated iterate
    // (copied aside by solve_linear_system), and its solution is measured against that point.
    const Scalar* point = anderson_vectors.empty() ? u : linearisation_scratch.get();
    double sum = 0.0;
    double fixed_point_sum = 0.0;
    double previous_sum = 0.0;
    double turn = 0.0;
    last_direction.swap(previous_direction);
    for (int i = 0; i < this->problem_size; ++i) {
        const Scalar change = linear_system_solution[i] - u[i];
        const Scalar residual = linear_system_solution[i] - point[i];
        sum += change * change;
        fixed_point_sum += residual * residual;
        previous_sum += previous_direction[i] * previous_direction[i];
        turn += change * previous_direction[i];
        last_direction[i] = change;
        u[i] += damping * change;
    }
    undamped_change = std::sqrt(fixed_point_sum);
    turns_back = turn < -reversal_cosine * std::sqrt(sum * previous_sum);
    return damping * std::sqrt(sum);
}

template <typename Scalar> double PicardMatrixSolver<Scalar>::tested_solution_change()
{
    return undamped_change;
}

template <typename Scalar> ConvergenceState PicardMatrixSolver<Scalar>::convergence_state()
{
    const ConvergenceState state = NonlinearMatrixSolver<Scalar>::convergence_state();
    if (state != NotConverged)
        return state;
    const auto& norms = this->records().solution_norms;
    const double reference = norms[norms.size() - 2];
    // From a zero start the first change has no reference.
    if (reference == 0.0)
        return state;
    const double relative = undamped_change / reference;
    const unsigned int iteration = this->records().iteration;
    if (best_iteration == 0 || relative < stagnation_improvement * best_relative_change) {
        best_relative_change = relative;
        best_iteration = iteration;
    } else if (iteration >= best_iteration + stagnation_iterations) {
        this->warn("\tPicardSolver: the relative change of the solution stagnates at %g.",
                   relative);
        throw Exceptions::NonlinearException(NotConverged, "NonlinearException");
    }
    return state;
}

template <typename Scalar> bool PicardMatrixSolver<Scalar>::step_improved()
{
    if (!damping_on_solution_change)
        return NonlinearMatrixSolver<Scalar>::step_improved();
    const Vosmek::vector<double>& changes = this->records().solution_change_norms;
    const std::size_t count = changes.size();
    if (count == 1)
        return true;
    const double factor = turns_back ? reversal_improvement : this->sufficient_improvement_factor;
    return changes[count - 1] < factor * changes[count - 2];
}

template <typename Scalar> double PicardMatrixSolver<Scalar>::residual_norm()
{
    // The matrix the last assembly left; the Picard solver assembles it at the iterate whose
    // residual is measured.
    const Algebra::SparseMatrix<Scalar>* matrix = this->get_jacobian();
    const Algebra::Vector<Scalar>* rhs = this->get_residual();
    const std::size_t size = this->problem_size > 0 ? this->problem_size : 0;
    std::unique_ptr<Scalar[]> product(calloc_with_check<Scalar>(size, this));
    Scalar* out = product.get();
    matrix->multiply_vector(this->sln_vector.get(), out, /* vector_out_initialized = */ true);
    double sum = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        const double value = out[i] - rhs->get(i);
        sum += value * value;
    }
    return std::sqrt(sum);
}

template class PicardMatrixSolver<double>;

} // namespace Vosmek::Solvers
