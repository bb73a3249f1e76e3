#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/solvers/blas_threads.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "grid_laplacian.h"
#include "solver_test_helpers.h"

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <suitesparse/umfpack.h>
#include <utility>
#include <vector>

using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;
using Vosmek::Exceptions::LinearMatrixSolverException;

// UMFPACK's factorization entry points, defined here so that the library's calls land in this
// program first: they count the calls and can fake a status, then hand over to UMFPACK.
namespace
{
int symbolic_calls = 0;
int numeric_calls = 0;
/// When not 0, the numeric factorization returns this status without running.
int forced_numeric_status = 0;
/// The BLAS's thread count during the last numeric factorization.
int blas_threads_in_numeric = -1;
/// The entries of L and U of the last numeric factorization.
double factor_entries = 0;

template <typename Function> Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" SuiteSparse_long umfpack_dl_symbolic(SuiteSparse_long n_row, SuiteSparse_long n_col,
                                                const SuiteSparse_long Ap[],
                                                const SuiteSparse_long Ai[], const double Ax[],
                                                void** Symbolic, const double Control[],
                                                double Info[])
{
    using Symbolic_fn = SuiteSparse_long (*)(SuiteSparse_long, SuiteSparse_long,
                                             const SuiteSparse_long*, const SuiteSparse_long*,
                                             const double*, void**, const double*, double*);
    static const auto real = next_definition<Symbolic_fn>("umfpack_dl_symbolic");
    symbolic_calls++;
    return real(n_row, n_col, Ap, Ai, Ax, Symbolic, Control, Info);
}

extern "C" SuiteSparse_long umfpack_dl_numeric(const SuiteSparse_long Ap[],
                                               const SuiteSparse_long Ai[], const double Ax[],
                                               void* Symbolic, void** Numeric,
                                               const double Control[], double Info[])
{
    using Numeric_fn = SuiteSparse_long (*)(const SuiteSparse_long*, const SuiteSparse_long*,
                                            const double*, void*, void**, const double*, double*);
    static const auto real = next_definition<Numeric_fn>("umfpack_dl_numeric");
    numeric_calls++;
    blas_threads_in_numeric = SingleThreadedBlas::blas_thread_count();
    if (forced_numeric_status != 0) {
        *Numeric = nullptr;
        return forced_numeric_status;
    }
    const SuiteSparse_long status = real(Ap, Ai, Ax, Symbolic, Numeric, Control, Info);
    factor_entries = Info[UMFPACK_LNZ] + Info[UMFPACK_UNZ];
    return status;
}

namespace
{

constexpr int grid = 60;

/// The grid Laplacian, a right-hand side and a solver over them.
struct LaplacianSystem {
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    UMFPackLinearMatrixSolver<double> solver{&matrix, &rhs};

    LaplacianSystem()
    {
        GridLaplacian::announce_pattern(matrix, grid);
        matrix.alloc();
        rhs.alloc(grid * grid);
        GridLaplacian::assemble(matrix, rhs, grid, /* threads = */ 4);
        symbolic_calls = numeric_calls = 0;
    }

    /// ||b - A x|| / ||b|| of the solver's solution.
    double relative_residual()
    {
        const unsigned int n = matrix.get_size();
        double* ax = nullptr;
        matrix.multiply_vector(solver.get_sln_vector(), ax, false);
        std::unique_ptr<double[]> owned(ax);
        double r = 0, b = 0;
        for (unsigned int i = 0; i < n; i++) {
            r += (rhs.get(i) - ax[i]) * (rhs.get(i) - ax[i]);
            b += rhs.get(i) * rhs.get(i);
        }
        return std::sqrt(r / b);
    }

    /// Sets b = A x for a known x; returns x.
    std::vector<double> manufacture(double frequency)
    {
        const unsigned int n = matrix.get_size();
        std::vector<double> x(n);
        for (unsigned int i = 0; i < n; i++)
            x[i] = std::sin(frequency * i) + 2.0;
        double* b = rhs.get_c_array();
        matrix.multiply_vector(x.data(), b, true);
        return x;
    }

    double max_error(const std::vector<double>& x) const
    {
        double error = 0;
        for (unsigned int i = 0; i < x.size(); i++)
            error = std::max(error, std::abs(solver.get_sln_vector()[i] - x[i]));
        return error;
    }
};

std::string failure_of(UMFPackLinearMatrixSolver<double>& solver)
{
    try {
        solver.solve();
    } catch (const LinearMatrixSolverException& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace

TEST(UMFPackSolver, SolvesTheGridLaplacian)
{
    LaplacianSystem system;
    EXPECT_EQ(system.solver.get_sln_vector(), nullptr);
    EXPECT_EQ(system.solver.get_matrix_size(), grid * grid);
    system.solver.solve();
    EXPECT_LT(system.relative_residual(), 1e-10);

    const std::vector<double> x = system.manufacture(0.3);
    system.solver.solve(/* initial_guess = */ nullptr);
    EXPECT_LT(system.max_error(x), 1e-10);
    EXPECT_EQ(system.solver.get_residual_norm(), 0.0);
}

TEST(UMFPackSolver, FactorizesOnOneBlasThreadAndRestoresTheCount)
{
    const auto set_threads = SolverTestHelpers::openblas_thread_setter();
    if (set_threads == nullptr)
        GTEST_SKIP() << "the BLAS of this process is not OpenBLAS";
    const int before = SingleThreadedBlas::blas_thread_count();
    set_threads(3);
    LaplacianSystem system;
    system.solver.solve();
    EXPECT_EQ(blas_threads_in_numeric, 1);
    EXPECT_EQ(SingleThreadedBlas::blas_thread_count(), 3);
    {
        // Nested guards: the inner one leaves the count to the outer one.
        const SingleThreadedBlas outer;
        system.solver.solve();
        EXPECT_EQ(SingleThreadedBlas::blas_thread_count(), 1);
    }
    EXPECT_EQ(SingleThreadedBlas::blas_thread_count(), 3);
    set_threads(before);
}

TEST(UMFPackSolver, ReusingTheFactorizationFactorizesOnceOverTwoSolves)
{
    LaplacianSystem system;
    system.solver.set_reuse_scheme(ReuseFactorization);
    std::vector<double> x = system.manufacture(0.1);
    system.solver.solve();
    EXPECT_LT(system.max_error(x), 1e-10);
    x = system.manufacture(0.7);
    system.solver.solve();
    EXPECT_LT(system.max_error(x), 1e-10);
    EXPECT_EQ(symbolic_calls, 1);
    EXPECT_EQ(numeric_calls, 1);
    EXPECT_EQ(system.solver.current_reuse_scheme(), ReuseFactorization);
}

TEST(UMFPackSolver, OtherSchemesFactorizeEveryTime)
{
    struct Case {
        ReuseScheme scheme;
        int symbolic;
        int numeric;
    };
    // The first solve of a fresh solver has nothing to reuse and starts from scratch.
    for (const Case c : {Case{ReuseNothing, 3, 3}, Case{ReuseOrdering, 1, 3},
                         Case{ReuseOrderingAndScaling, 1, 3}}) {
        LaplacianSystem system;
        system.solver.set_reuse_scheme(c.scheme);
        for (const double frequency : {0.2, 0.5, 0.9}) {
            // New values in the same pattern: the matrix is scaled each time.
            system.matrix.multiply_with_Scalar(frequency + 1.0);
            const std::vector<double> x = system.manufacture(frequency);
            system.solver.solve();
            EXPECT_LT(system.max_error(x), 1e-9) << c.scheme;
        }
        EXPECT_EQ(symbolic_calls, c.symbolic) << c.scheme;
        EXPECT_EQ(numeric_calls, c.numeric) << c.scheme;
    }
}

// A matrix of the same size and entry count on another pattern, as two adaptivity steps may
// give: the kept symbolic and numeric factorizations do not serve it.
TEST(UMFPackSolver, AnotherPatternOfTheSameCountIsAnalysedAgain)
{
    for (const ReuseScheme scheme : {ReuseOrdering, ReuseFactorization}) {
        LaplacianSystem system;
        system.solver.solve();
        const unsigned int count = system.matrix.get_nnz();
        SolverTestHelpers::permute_symmetrically(system.matrix);
        ASSERT_EQ(system.matrix.get_nnz(), count);
        const std::vector<double> x = system.manufacture(0.3);
        system.solver.set_reuse_scheme(scheme);
        system.solver.solve();
        EXPECT_LT(system.max_error(x), 1e-9) << scheme;
        EXPECT_EQ(symbolic_calls, 2) << scheme;
        EXPECT_EQ(numeric_calls, 2) << scheme;
    }
}

/// The saddle-point system of a flow on the grid: two velocity components, each with the grid
/// Laplacian, and a pressure at every other node of every other row, tied to the velocities by
/// a difference of each component (the divergence) in its row and column, numbered after them
/// as the spaces of a flow are. Its pressure block is zero unless `pressure_diagonal` is not;
/// a ninth of the unknowns are pressures.
void set_saddle_point(CSCMatrix<double>& matrix, int n, double pressure_diagonal)
{
    const int velocities = n * n, half = (n + 1) / 2;
    const int size = 2 * velocities + half * half;
    const auto pressure = [&](int i, int j) { return 2 * velocities + (i / 2) * half + j / 2; };
    // The pressure's couplings: (velocity unknown, coefficient).
    const auto divergence = [&](int i, int j) {
        std::vector<std::pair<int, double>> terms{{GridLaplacian::node(n, i, j), 1.0},
                                                  {velocities + GridLaplacian::node(n, i, j), 1.0}};
        if (j + 1 < n)
            terms.emplace_back(GridLaplacian::node(n, i, j + 1), -0.5);
        if (i + 1 < n)
            terms.emplace_back(velocities + GridLaplacian::node(n, i + 1, j), -0.5);
        return terms;
    };
    matrix.begin_pattern(size);
    for (int c = 0; c < 2; c++)
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                const int p = GridLaplacian::node(n, i, j);
                for (const int q :
                     {p, GridLaplacian::node(n, i - 1, j), GridLaplacian::node(n, i + 1, j),
                      GridLaplacian::node(n, i, j - 1), GridLaplacian::node(n, i, j + 1)})
                    if (q >= 0)
                        matrix.pattern_add(c * velocities + p, c * velocities + q);
            }
    for (int i = 0; i < n; i += 2)
        for (int j = 0; j < n; j += 2) {
            if (pressure_diagonal != 0)
                matrix.pattern_add(pressure(i, j), pressure(i, j));
            for (const auto& [velocity, coefficient] : divergence(i, j)) {
                matrix.pattern_add(pressure(i, j), velocity);
                matrix.pattern_add(velocity, pressure(i, j));
            }
        }
    matrix.alloc();
    for (int c = 0; c < 2; c++)
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) {
                const int p = c * velocities + GridLaplacian::node(n, i, j);
                matrix.add(p, p, 4.0);
                for (const int q :
                     {GridLaplacian::node(n, i - 1, j), GridLaplacian::node(n, i + 1, j),
                      GridLaplacian::node(n, i, j - 1), GridLaplacian::node(n, i, j + 1)})
                    if (q >= 0)
                        matrix.add(p, c * velocities + q, -1.0);
            }
    for (int i = 0; i < n; i += 2)
        for (int j = 0; j < n; j += 2) {
            if (pressure_diagonal != 0)
                matrix.add(pressure(i, j), pressure(i, j), pressure_diagonal);
            for (const auto& [velocity, coefficient] : divergence(i, j)) {
                matrix.add(pressure(i, j), velocity, coefficient);
                matrix.add(velocity, pressure(i, j), coefficient);
            }
        }
}

// A flow's saddle-point system, whose zero pressure block leaves a ninth of the diagonal empty,
// factorizes into factors about the size of those of the same system with its diagonal filled
// (a stabilized pressure), and solves. Ordered by its columns alone, as UMFPACK's own choice
// does for it, its factors held several times as many entries; on a flow's reference space of
// 870 000 unknowns they outgrew what UMFPACK with int indices can hold, and the factorization
// failed as out of memory with memory free.
TEST(UMFPackSolver, ASaddlePointSystemFactorizesAsCompactlyAsItsFilledTwin)
{
    constexpr int n = 160;
    SimpleVector<double> rhs;
    CSCMatrix<double> filled;
    set_saddle_point(filled, n, -1e-3);
    rhs.alloc(filled.get_size());
    UMFPackLinearMatrixSolver<double> filled_solver(&filled, &rhs);
    filled_solver.solve();
    const double filled_entries = factor_entries;

    CSCMatrix<double> saddle;
    set_saddle_point(saddle, n, 0.0);
    ASSERT_EQ(saddle.get_size(), filled.get_size());
    const unsigned int size = saddle.get_size();
    std::vector<double> x(size);
    for (unsigned int i = 0; i < size; i++)
        x[i] = std::sin(0.3 * i) + 2.0;
    double* b = rhs.get_c_array();
    saddle.multiply_vector(x.data(), b, true);
    UMFPackLinearMatrixSolver<double> solver(&saddle, &rhs);
    solver.solve();
    std::printf("  factor entries: saddle point %.0f, filled diagonal %.0f\n", factor_entries,
                filled_entries);
    EXPECT_LT(factor_entries, 1.5 * filled_entries);
    double error = 0;
    for (unsigned int i = 0; i < size; i++)
        error = std::max(error, std::abs(solver.get_sln_vector()[i] - x[i]));
    EXPECT_LT(error, 1e-9);
}

TEST(UMFPackSolver, ASingularMatrixFailsAndLeavesNoFactorization)
{
    // Column 1 is empty: structurally singular.
    CSCMatrix<double> matrix;
    matrix.begin_pattern(2);
    matrix.pattern_add(0, 0);
    matrix.pattern_add(1, 0);
    matrix.alloc();
    matrix.add(0, 0, 1.0);
    matrix.add(1, 0, 2.0);
    SimpleVector<double> rhs(2);
    UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
    EXPECT_EQ(failure_of(solver), "Linear solver failed because: UMFPACK numeric factorization: "
                                  "UMFPACK_WARNING_singular_matrix!");
    EXPECT_EQ(solver.get_sln_vector(), nullptr);

    // Nothing was kept, so even a solve that would reuse everything factorizes again.
    numeric_calls = 0;
    solver.set_reuse_scheme(ReuseFactorization);
    EXPECT_THROW(solver.solve(), LinearMatrixSolverException);
    EXPECT_EQ(numeric_calls, 1);
}

/// A dense 2 x 2 or 3 x 3 matrix in compressed columns.
template <int n> void set_dense(CSCMatrix<double>& matrix, const double (&rows)[n][n])
{
    matrix.begin_pattern(n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            matrix.pattern_add(i, j);
    matrix.alloc();
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            matrix.add(i, j, rows[i][j]);
}

TEST(UMFPackSolver, NumericallySingularMatricesFailButIllConditionedOnesSolve)
{
    // The third row is the sum of the first two; round-off leaves a tiny pivot, not a zero one.
    CSCMatrix<double> singular;
    set_dense<3>(singular, {{1, 2, 3}, {4, 5, 6}, {5, 7, 9}});
    SimpleVector<double> rhs(3);
    rhs.set(0, 1.0);
    UMFPackLinearMatrixSolver<double> solver(&singular, &rhs);
    EXPECT_EQ(failure_of(solver).rfind("Linear solver failed because: UMFPACK numeric "
                                       "factorization: numerically singular matrix (reciprocal "
                                       "condition number ",
                                       0),
              0u);
    EXPECT_EQ(solver.get_sln_vector(), nullptr);

    // The grid Laplacian without boundary conditions: every row sums to zero.
    CSCMatrix<double> neumann;
    neumann.begin_pattern(grid * grid);
    GridLaplacian::announce_pattern(neumann, grid);
    neumann.alloc();
    for (unsigned int col = 0; col < neumann.get_size(); col++)
        for (int k = neumann.get_Ap()[col]; k < neumann.get_Ap()[col + 1]; k++)
            neumann.get_Ax()[k] = neumann.get_Ai()[k] == static_cast<int>(col) ? 1.0 : -1.0;
    for (unsigned int col = 0; col < neumann.get_size(); col++)
        neumann.add(col, col, neumann.get_Ap()[col + 1] - neumann.get_Ap()[col] - 2.0);
    SimpleVector<double> neumann_rhs(grid * grid);
    UMFPackLinearMatrixSolver<double> neumann_solver(&neumann, &neumann_rhs);
    EXPECT_NE(failure_of(neumann_solver).find("numerically singular matrix"), std::string::npos);

    // Condition number about 4e10: six correct digits are left.
    CSCMatrix<double> ill;
    set_dense<2>(ill, {{1, 1}, {1, 1 + 1e-10}});
    SimpleVector<double> ill_rhs(2);
    ill_rhs.set(0, 2.0);
    ill_rhs.set(1, 2.0 + 1e-10);
    UMFPackLinearMatrixSolver<double> ill_solver(&ill, &ill_rhs);
    ill_solver.solve();
    EXPECT_NEAR(ill_solver.get_sln_vector()[0], 1.0, 1e-5);
    EXPECT_NEAR(ill_solver.get_sln_vector()[1], 1.0, 1e-5);
}

TEST(UMFPackSolver, StatusTexts)
{
    const std::pair<int, const char*> cases[] = {
        {1, "UMFPACK_WARNING_singular_matrix!"},
        {-1, "UMFPACK_ERROR_out_of_memory!"},
        {-3, "UMFPACK_ERROR_invalid_Numeric_object"},
        {-4, "UMFPACK_ERROR_invalid_Symbolic_object"},
        {-5, "UMFPACK_ERROR_argument_missing"},
        {-6, "UMFPACK_ERROR_n_nonpositive"},
        {-8, "UMFPACK_ERROR_invalid_matrix"},
        {-11, "UMFPACK_ERROR_different_pattern"},
        {-13, "UMFPACK_ERROR_invalid_system"},
        {-911, "UMFPACK_ERROR_internal_error"},
        {42, "unknown error (42)"},
    };
    LaplacianSystem system;
    for (const auto& [status, text] : cases) {
        forced_numeric_status = status;
        EXPECT_EQ(failure_of(system.solver),
                  std::string("Linear solver failed because: UMFPACK numeric factorization: ") +
                      text);
    }
    forced_numeric_status = 0;

    // A failing symbolic step names itself: a matrix that was never allocated has no arrays.
    CSCMatrix<double> empty;
    SimpleVector<double> none;
    UMFPackLinearMatrixSolver<double> solver(&empty, &none);
    EXPECT_EQ(failure_of(solver), "Linear solver failed because: UMFPACK symbolic factorization: "
                                  "UMFPACK_ERROR_argument_missing");
}

TEST(UMFPackSolver, ARightHandSideOfAnotherSizeIsRefused)
{
    LaplacianSystem system;
    system.rhs.alloc(3);
    EXPECT_THROW(system.solver.solve(), Vosmek::Exceptions::LengthException);
    EXPECT_EQ(numeric_calls, 0);
}
