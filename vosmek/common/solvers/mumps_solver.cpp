#include "common/solvers/mumps_solver.h"

#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/solvers/blas_threads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Vosmek::Solvers
{

namespace
{

// MUMPS' job codes.
constexpr int job_initialize = -1;
constexpr int job_end = -2;
constexpr int job_solve = 3;
constexpr int job_factorize_solve = 5;
constexpr int job_analyse_factorize_solve = 6;
// MUMPS' value of the communicator field for the world communicator.
constexpr int use_comm_world = -987654;

// Control values (ICNTL(k) is icntl[k - 1]).
constexpr int no_output = -1;
constexpr int automatic_permutation = 7;
// ICNTL(7): the approximate minimum fill ordering. On the matrices of planar elements it is as
// good as the nested dissection that the automatic choice takes, and several times cheaper to
// compute (processor time of a whole solve of the 5-point Laplacian: 38 ms against 77 ms at 10^4
// unknowns, 0.34 s against 0.89 s at 10^5).
constexpr int approximate_minimum_fill = 2;
constexpr int permutation_with_scaling = 5;
constexpr int automatic_scaling = 77;
constexpr int iterative_row_column_scaling = 7;
// INFOG(33) after an analysis that computed the scaling.
constexpr int scaling_from_analysis = -2;
// The relaxation factor beyond which a working space that is too small is given up.
constexpr int max_memory_factor = 128;

int& icntl(DMUMPS_STRUC_C& param, int k)
{
    return param.icntl[k - 1];
}

int infog(const DMUMPS_STRUC_C& param, int k)
{
    return param.infog[k - 1];
}

// ICNTL(11): no error analysis after a solve. The condition numbers it estimates cost four solves
// or so (on a steady solve of 10^4 unknowns, 15 ms beside 33 ms for the analysis, factorization
// and solve together); ConditionProbe tells a singular matrix for the price of a second column of
// the solve.
constexpr int no_error_analysis = 0;

/// A lower bound of the condition number of the matrix, equilibrated by its rows and columns,
/// from one solve with a right-hand side of random entries (a step of inverse iteration): a
/// singular matrix whose zero pivot round-off made tiny but not zero gives 1 / epsilon or more
/// (10^16 to 10^18 on singular five-point matrices), a regular one its condition number within a
/// small factor. The equilibration makes it independent of the units of the equations and the
/// unknowns, as coupled fields mix them.
///
/// With the row scales r_i (the largest |a_ij| of each row) and the column scales c_j (the
/// largest |a_ij| / r_i of each column), B = R^-1 A C^-1 holds entries of at most 1. B u = w
/// is A y = R w with u = C y, so the estimate is ||B|| ||C y|| / ||w|| (maximum norms).
class ConditionProbe
{
public:
    /// Reads the n x n matrix of nnz 1-based coordinates and values, and writes the right-hand
    /// side of the probe, R w, to `rhs` (n entries).
    ConditionProbe(unsigned int n, std::size_t nnz, const int* rows, const int* columns,
                   const double* values, double* rhs)
        : column_scales(n, 0.0)
    {
        std::vector<double> row_scales(n, 0.0);
        for (std::size_t k = 0; k < nnz; k++) {
            double& scale = row_scales[rows[k] - 1];
            scale = std::max(scale, std::abs(values[k]));
        }
        // An empty row or column fails the factorization before the estimate is read.
        for (double& scale : row_scales)
            if (!(scale > 0.0))
                scale = 1.0;
        for (std::size_t k = 0; k < nnz; k++) {
            double& scale = column_scales[columns[k] - 1];
            scale = std::max(scale, std::abs(values[k]) / row_scales[rows[k] - 1]);
        }
        for (double& scale : column_scales)
            if (!(scale > 0.0))
                scale = 1.0;
        std::vector<double> row_sums(n, 0.0);
        for (std::size_t k = 0; k < nnz; k++)
            row_sums[rows[k] - 1] +=
                std::abs(values[k]) / (row_scales[rows[k] - 1] * column_scales[columns[k] - 1]);
        const double norm_b = *std::max_element(row_sums.begin(), row_sums.end());

        // w: entries in [0.5, 1.5) from a fixed sequence, so that a null vector of any sign
        // pattern meets it.
        std::uint32_t state = 12345u;
        double norm_w = 0.0;
        for (unsigned int i = 0; i < n; i++) {
            state = state * 1664525u + 1013904223u;
            const double w = 0.5 + (state >> 8) / 16777216.0;
            norm_w = std::max(norm_w, w);
            rhs[i] = row_scales[i] * w;
        }
        scale = norm_b / norm_w;
    }

    /// The estimate from the solution y (n entries) of A y = R w; NaN when y holds one.
    double estimate(const double* y) const
    {
        double norm_u = 0.0;
        for (std::size_t i = 0; i < column_scales.size(); i++) {
            const double u = std::abs(column_scales[i] * y[i]);
            if (!(u <= norm_u))
                norm_u = u;
        }
        return scale * norm_u;
    }

private:
    std::vector<double> column_scales;
    double scale = 0.0;
};

/// The solution carries no correct digit at a condition number of 1 / epsilon.
constexpr double singular_condition = 1.0 / std::numeric_limits<double>::epsilon();

} // namespace

template <typename Scalar>
MumpsSolver<Scalar>::MumpsSolver(Algebra::MumpsMatrix<Scalar>* matrix,
                                 Algebra::SimpleVector<Scalar>* rhs)
    : DirectSolver<Scalar>(matrix, rhs), m(matrix), rhs_vector(rhs), param()
{
    param.rhs = nullptr;
    // No analysis yet.
    param.infog[32] = -999;
}

template <typename Scalar> MumpsSolver<Scalar>::~MumpsSolver()
{
    end_instance();
}

template <typename Scalar> int MumpsSolver<Scalar>::get_matrix_size()
{
    return static_cast<int>(m->get_size());
}

template <typename Scalar> void MumpsSolver<Scalar>::free()
{
    end_instance();
}

template <typename Scalar> void MumpsSolver<Scalar>::call_mumps()
{
    dmumps_c(&param);
}

template <typename Scalar> void MumpsSolver<Scalar>::end_instance()
{
    if (!inited)
        return;
    inited = analysed = factorized = false;
    param.job = job_end;
    call_mumps();
}

template <typename Scalar> void MumpsSolver<Scalar>::initialize_instance()
{
    end_instance();
    param.job = job_initialize;
    param.par = 1;
    param.sym = 0;
    // The sequential library runs on one process and takes the world's communicator by this
    // value; it starts no MPI.
    param.comm_fortran = use_comm_world;
    call_mumps();
    const Status status = check_status();
    inited = status == Status::Success;
    if (!inited)
        return;

    icntl(param, 14) = memory_factor * 100;
    icntl(param, 1) = icntl(param, 2) = icntl(param, 3) = no_output;
    icntl(param, 4) = 0;
    // Assembled, centralized matrix; dense right-hand side; centralized solution.
    icntl(param, 5) = 0;
    icntl(param, 18) = 0;
    icntl(param, 20) = 0;
    icntl(param, 21) = 0;
    icntl(param, 7) = approximate_minimum_fill;
    icntl(param, 11) = no_error_analysis;
    set_matrix();
}

template <typename Scalar> void MumpsSolver<Scalar>::set_matrix()
{
    param.n = static_cast<MUMPS_INT>(m->get_size());
    param.nnz = static_cast<MUMPS_INT8>(m->get_nnz());
    param.nz = static_cast<MUMPS_INT>(m->get_nnz());
    param.irn = m->get_row_numbers();
    param.jcn = m->get_column_numbers();
    param.a = m->get_values();
}

template <typename Scalar> bool MumpsSolver<Scalar>::analysis_fits() const
{
    const std::size_t nnz = m->get_nnz();
    return inited && analysed && analysed_size == static_cast<int>(m->get_size()) &&
           analysed_pattern.matches(m->get_row_numbers(), nnz, m->get_column_numbers(), nnz);
}

template <typename Scalar> void MumpsSolver<Scalar>::choose_job()
{
    int scheme = this->reuse_scheme;
    if (!inited && (scheme == ReuseOrdering || scheme == ReuseFactorization))
        scheme = ReuseNothing;

    // What a scheme keeps must exist and belong to a matrix of this pattern.
    const bool analysis_fits = this->analysis_fits();
    if (scheme == ReuseOrdering && !analysis_fits)
        scheme = ReuseNothing;
    if (scheme == ReuseFactorization && !(analysis_fits && factorized))
        scheme = ReuseNothing;

    switch (scheme) {
    case ReuseNothing:
        initialize_instance();
        icntl(param, 6) = automatic_permutation;
        icntl(param, 8) = automatic_scaling;
        param.job = job_analyse_factorize_solve;
        break;
    case ReuseOrdering:
        icntl(param, 8) = iterative_row_column_scaling;
        param.job = job_factorize_solve;
        break;
    case ReuseOrderingAndScaling:
        if (analysis_fits && infog(param, 33) == scaling_from_analysis) {
            param.job = job_factorize_solve;
        } else {
            initialize_instance();
            icntl(param, 6) = permutation_with_scaling;
            param.job = job_analyse_factorize_solve;
        }
        break;
    default:
        param.job = job_solve;
        break;
    }
}

template <typename Scalar>
typename MumpsSolver<Scalar>::Status MumpsSolver<Scalar>::check_status() const
{
    using Exceptions::LinearMatrixSolverException;
    switch (infog(param, 1)) {
    case 0:
        return Status::Success;
    case -8:
    case -9:
        return Status::MemoryTooSmall;
    case -10:
        throw LinearMatrixSolverException("Numerically singular matrix.");
    case -7:
        throw LinearMatrixSolverException(
            "Problem of INTEGER workspace allocation of size %i during analysis.", infog(param, 2));
    case -6:
        throw LinearMatrixSolverException("Matrix is singular in structure.");
    case -5:
        throw LinearMatrixSolverException(
            "Problem of REAL or COMPLEX workspace allocation of size %i during analysis.",
            infog(param, 2));
    case -3:
        throw LinearMatrixSolverException("MUMPS called with an invalid option for JOB.");
    case -2:
        throw LinearMatrixSolverException("Number of nonzeros (NNZ) is out of range.");
    case -1:
        throw LinearMatrixSolverException("Error occured on processor %d", infog(param, 2));
    default:
        throw LinearMatrixSolverException("Non-detailed exception in MUMPS: INFOG(1) = %d",
                                          infog(param, 1));
    }
}

template <typename Scalar> void MumpsSolver<Scalar>::release_solution()
{
    delete[] this->sln;
    this->sln = nullptr;
    solution_size = 0;
    param.rhs = nullptr;
}

template <typename Scalar> void MumpsSolver<Scalar>::solve()
{
    const unsigned int n = m->get_size();
    if (rhs_vector->get_size() != n)
        throw Exceptions::LengthException(2, rhs_vector->get_size(), n);
    this->tick();
    // MUMPS' fronts on the matrices of planar elements are small: threaded BLAS calls cost more
    // in waking and synchronising their threads than they save (a factorization at 10^5
    // unknowns takes four times as long on a loaded machine), and idle threads spin.
    const SingleThreadedBlas single_threaded_blas;

    for (;;) {
        choose_job();
        set_matrix();
        // MUMPS leaves the solution in place of the right-hand side: it solves in the solution's
        // storage, which a solve of the same size keeps. A solve that factorizes also solves
        // for the probe of the new factors, in a second column.
        if (this->sln == nullptr || solution_size != n) {
            release_solution();
            this->sln = malloc_with_check<Scalar>(n, this);
            solution_size = n;
        }
        const bool factorizes = param.job != job_solve;
        std::vector<Scalar> columns;
        std::optional<ConditionProbe> probe;
        if (factorizes) {
            columns.resize(2 * std::size_t(n));
            std::copy(rhs_vector->get_c_array(), rhs_vector->get_c_array() + n, columns.begin());
            probe.emplace(n, m->get_nnz(), m->get_row_numbers(), m->get_column_numbers(),
                          m->get_values(), columns.data() + n);
            param.rhs = columns.data();
            param.nrhs = 2;
        } else {
            std::copy(rhs_vector->get_c_array(), rhs_vector->get_c_array() + n, this->sln);
            param.rhs = this->sln;
            param.nrhs = 1;
        }
        param.lrhs = static_cast<MUMPS_INT>(n);
        call_mumps();

        Status status;
        try {
            status = check_status();
        } catch (...) {
            // A failed factorization leaves no factors; a failed analysis no analysis; a failed
            // solve no solution.
            factorized = false;
            if (param.job == job_analyse_factorize_solve)
                analysed = false;
            release_solution();
            throw;
        }

        if (status == Status::Success) {
            param.rhs = nullptr;
            if (param.job == job_analyse_factorize_solve) {
                analysed = true;
                analysed_size = static_cast<int>(n);
                const std::size_t nnz = m->get_nnz();
                analysed_pattern.keep(m->get_row_numbers(), nnz, m->get_column_numbers(), nnz);
            }
            if (factorizes)
                std::copy(columns.begin(), columns.begin() + n, this->sln);
            if (factorizes && !(probe->estimate(columns.data() + n) < singular_condition)) {
                // Factors no scheme should reuse; a failed solve leaves no solution.
                factorized = false;
                release_solution();
                throw Exceptions::LinearMatrixSolverException("Numerically singular matrix.");
            }
            factorized = true;
            this->tick();
            this->time = this->accumulated();
            return;
        }

        release_solution();
        analysed = factorized = false;
        memory_factor *= 2;
        if (memory_factor > max_memory_factor)
            throw Exceptions::LinearMatrixSolverException(
                "MUMPS memory overflow - potentially singular matrix");
        initialize_instance();
    }
}

template class MumpsSolver<double>;

} // namespace Vosmek::Solvers
