#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/solvers/blas_threads.h"
#include "common/solvers/mumps_solver.h"
#include "solver_test_helpers.h"

#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;
using Vosmek::Exceptions::LengthException;
using Vosmek::Exceptions::LinearMatrixSolverException;

// MUMPS' entry point, defined here so that the library's calls land in this program first: it
// records each call's job and working-space relaxation and can answer "working space too
// small" without running, then hands over to MUMPS.
namespace
{
std::vector<int> jobs;
std::vector<int> relaxations;
/// ICNTL(11) (error analysis) and the number of right-hand sides of each call that factorizes or
/// solves.
std::vector<int> error_analyses;
std::vector<int> right_hand_sides;
/// The BLAS's thread count during each call that factorizes or solves.
std::vector<int> blas_threads;
/// How many of the next calls that factorize or solve answer INFOG(1) = -9.
int faked_memory_failures = 0;

bool computes(int job)
{
    return job == 3 || job == 5 || job == 6;
}
} // namespace

extern "C" void dmumps_c(DMUMPS_STRUC_C* param)
{
    using Mumps_fn = void (*)(DMUMPS_STRUC_C*);
    static const auto real = reinterpret_cast<Mumps_fn>(dlsym(RTLD_NEXT, "dmumps_c"));
    jobs.push_back(param->job);
    if (computes(param->job)) {
        relaxations.push_back(param->icntl[13]);
        error_analyses.push_back(param->icntl[10]);
        right_hand_sides.push_back(param->nrhs);
        blas_threads.push_back(SingleThreadedBlas::blas_thread_count());
        if (faked_memory_failures > 0) {
            faked_memory_failures--;
            param->info[0] = param->infog[0] = -9;
            return;
        }
    }
    real(param);
}

namespace
{

constexpr int size = 40;

/// A non-symmetric tridiagonal matrix (1-D convection-diffusion) scaled by `scale`, with the
/// right-hand side that makes x_i = 1 + i / 10 the solution.
class Tridiagonal
{
public:
    explicit Tridiagonal(double scale = 1.0)
    {
        matrix.begin_pattern(size);
        for (int i = 0; i < size; i++)
            for (int j = std::max(0, i - 1); j <= std::min(size - 1, i + 1); j++)
                matrix.pattern_add(i, j);
        matrix.alloc();
        rhs.alloc(size);
        fill(scale);
    }

    /// New values on the same pattern.
    void fill(double scale)
    {
        matrix.zero();
        rhs.zero();
        for (int i = 0; i < size; i++)
            for (int j = std::max(0, i - 1); j <= std::min(size - 1, i + 1); j++) {
                const double a = scale * entry(i, j);
                matrix.add(i, j, a);
                rhs.add(i, a * exact(j));
            }
    }

    static double entry(int i, int j) { return i == j ? 2.0 : (j < i ? -1.5 : -0.5); }
    static double exact(int i) { return 1.0 + i / 10.0; }

    MumpsMatrix<double> matrix;
    SimpleVector<double> rhs;
};

double max_error(const double* x)
{
    double error = 0;
    for (int i = 0; i < size; i++)
        error = std::max(error, std::abs(x[i] - Tridiagonal::exact(i)));
    return error;
}

void clear_records()
{
    jobs.clear();
    relaxations.clear();
    error_analyses.clear();
    right_hand_sides.clear();
    blas_threads.clear();
    faked_memory_failures = 0;
}

std::string failure_of(MumpsSolver<double>& solver)
{
    try {
        solver.solve();
    } catch (const LinearMatrixSolverException& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace

TEST(MumpsSolver, SolvesANonSymmetricSystem)
{
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    EXPECT_EQ(solver.get_sln_vector(), nullptr);
    solver.solve();
    ASSERT_NE(solver.get_sln_vector(), nullptr);
    EXPECT_EQ(solver.get_matrix_size(), size);
    EXPECT_LT(max_error(solver.get_sln_vector()), 1e-12);
    EXPECT_EQ(solver.get_residual_norm(), 0.0);

    // A zero right-hand side (a converged Newton step) leaves the error analysis nothing to
    // estimate and is no singular system.
    system.rhs.zero();
    for (const ReuseScheme scheme : {ReuseFactorization, ReuseNothing}) {
        solver.set_reuse_scheme(scheme);
        solver.solve();
        for (int i = 0; i < size; i++)
            EXPECT_EQ(solver.get_sln_vector()[i], 0.0) << i;
    }
}

struct ReuseCase {
    const char* name;
    ReuseScheme first;
    ReuseScheme second;
    /// The jobs of the second solve.
    std::vector<int> second_jobs;
};

class MumpsReuse : public ::testing::TestWithParam<ReuseCase>
{
};

// The second solve runs on values doubled on the same pattern; only a reused factorization
// still sees the old matrix (and so gives half the solution).
TEST_P(MumpsReuse, JobsOfTheSecondSolve)
{
    const ReuseCase& c = GetParam();
    clear_records();
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    solver.set_reuse_scheme(c.first);
    solver.solve();
    // Whatever the scheme, a fresh solver starts with a new instance and a full solve.
    EXPECT_EQ(jobs, (std::vector<int>{-1, 6}));

    clear_records();
    system.fill(2.0);
    solver.set_reuse_scheme(c.second);
    solver.solve();
    EXPECT_EQ(jobs, c.second_jobs);

    const bool factors_reused = c.second_jobs == std::vector<int>{3};
    std::vector<double> expected(size);
    for (int i = 0; i < size; i++)
        expected[i] = Tridiagonal::exact(i) * (factors_reused ? 2.0 : 1.0);
    for (int i = 0; i < size; i++)
        EXPECT_NEAR(solver.get_sln_vector()[i], expected[i], 1e-11) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, MumpsReuse,
    ::testing::Values(
        ReuseCase{"NothingTwice", ReuseNothing, ReuseNothing, {-2, -1, 6}},
        ReuseCase{"KeepOrdering", ReuseNothing, ReuseOrdering, {5}},
        // Automatic scaling is computed at factorization, so the analysis is
        // redone with a permutation that computes a scaling.
        ReuseCase{"KeepScaling", ReuseNothing, ReuseOrderingAndScaling, {-2, -1, 6}},
        ReuseCase{"KeepScalingTwice", ReuseOrderingAndScaling, ReuseOrderingAndScaling, {5}},
        ReuseCase{"KeepFactors", ReuseNothing, ReuseFactorization, {3}},
        ReuseCase{"FactorsFromTheStart", ReuseFactorization, ReuseFactorization, {3}}),
    [](const ::testing::TestParamInfo<ReuseCase>& info) { return info.param.name; });

// No solve runs MUMPS' error analysis, which costs several solves; a solve that factorizes solves
// for a second column too, the probe that tells a singular matrix, and a solve with kept factors
// for the right-hand side alone.
TEST(MumpsSolver, NoSolveRunsTheErrorAnalysis)
{
    clear_records();
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    for (const ReuseScheme scheme : {ReuseNothing, ReuseFactorization, ReuseFactorization,
                                     ReuseOrdering, ReuseFactorization}) {
        solver.set_reuse_scheme(scheme);
        solver.solve();
        EXPECT_LT(max_error(solver.get_sln_vector()), 1e-12) << scheme;
    }
    EXPECT_EQ(jobs, (std::vector<int>{-1, 6, 3, 3, 5, 3}));
    EXPECT_EQ(error_analyses, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(right_hand_sides, (std::vector<int>{2, 1, 1, 2, 1}));
}

TEST(MumpsSolver, AnalysisOfAnotherMatrixIsNotReused)
{
    clear_records();
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    solver.solve();

    // The same solver on a matrix with fewer entries: the kept analysis does not fit it.
    system.matrix.free();
    system.matrix.begin_pattern(size);
    for (int i = 0; i < size; i++)
        system.matrix.pattern_add(i, i);
    system.matrix.alloc();
    for (int i = 0; i < size; i++) {
        system.matrix.add(i, i, 4.0);
        system.rhs.set(i, 4.0 * Tridiagonal::exact(i));
    }
    clear_records();
    solver.set_reuse_scheme(ReuseFactorization);
    solver.solve();
    EXPECT_EQ(jobs, (std::vector<int>{-2, -1, 6}));
    EXPECT_LT(max_error(solver.get_sln_vector()), 1e-13);
}

// A matrix of the same size and entry count whose entries lie elsewhere, as the spaces of two
// adaptivity steps give: no kept analysis or factorization serves it.
TEST(MumpsSolver, AnalysisOfAnotherPatternOfTheSameCountIsNotReused)
{
    for (const ReuseScheme scheme : {ReuseOrdering, ReuseFactorization}) {
        clear_records();
        Tridiagonal system;
        MumpsSolver<double> solver(&system.matrix, &system.rhs);
        solver.solve();

        // The diagonal, the two subdiagonals below it and one corner entry: 3 size - 2 entries
        // like the tridiagonal pattern.
        const auto entry = [](int i, int j) { return i == j ? 4.0 : -1.0 / (1 + i - j); };
        std::vector<std::pair<int, int>> entries;
        for (int i = 0; i < size; i++)
            for (int j = std::max(0, i - 2); j <= i; j++)
                entries.emplace_back(i, j);
        entries.emplace_back(0, size - 1);
        system.matrix.free();
        system.matrix.begin_pattern(size);
        for (const auto& [i, j] : entries)
            system.matrix.pattern_add(i, j);
        system.matrix.alloc();
        ASSERT_EQ(system.matrix.get_nnz(), 3u * size - 2u);
        system.rhs.zero();
        for (const auto& [i, j] : entries) {
            const double a = i < j ? 0.5 : entry(i, j);
            system.matrix.add(i, j, a);
            system.rhs.add(i, a * Tridiagonal::exact(j));
        }
        clear_records();
        solver.set_reuse_scheme(scheme);
        solver.solve();
        EXPECT_EQ(jobs, (std::vector<int>{-2, -1, 6})) << scheme;
        EXPECT_LT(max_error(solver.get_sln_vector()), 1e-12) << scheme;
    }
}

TEST(MumpsSolver, WorkingSpaceDoublesUntilItSucceeds)
{
    clear_records();
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    faked_memory_failures = 2;
    solver.solve();
    EXPECT_EQ(relaxations, (std::vector<int>{100, 200, 400}));
    EXPECT_LT(max_error(solver.get_sln_vector()), 1e-12);

    // The relaxation is kept for later solves.
    clear_records();
    solver.solve();
    EXPECT_EQ(relaxations, (std::vector<int>{400}));
}

TEST(MumpsSolver, WorkingSpaceGivesUpAfterTheFactor128)
{
    clear_records();
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    faked_memory_failures = 100;
    EXPECT_EQ(failure_of(solver), "Linear solver failed because: MUMPS memory overflow - "
                                  "potentially singular matrix");
    EXPECT_EQ(relaxations, (std::vector<int>{100, 200, 400, 800, 1600, 3200, 6400, 12800}));
    // The failures not used up would meet the next case of this process.
    faked_memory_failures = 0;
}

TEST(MumpsSolver, ARetryAfterTooLittleSpaceRedoesTheReusedWork)
{
    clear_records();
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    solver.solve();

    // The kept factors go with the instance; the retry must not ask for them.
    clear_records();
    solver.set_reuse_scheme(ReuseFactorization);
    faked_memory_failures = 1;
    solver.solve();
    EXPECT_EQ(jobs, (std::vector<int>{3, -2, -1, -2, -1, 6}));
    EXPECT_LT(max_error(solver.get_sln_vector()), 1e-12);
}

namespace
{

/// A matrix of the given size with the given entries.
void set_entries(MumpsMatrix<double>& matrix, int n,
                 const std::vector<std::pair<std::pair<int, int>, double>>& entries)
{
    matrix.begin_pattern(n);
    for (const auto& entry : entries)
        matrix.pattern_add(entry.first.first, entry.first.second);
    matrix.alloc();
    for (const auto& entry : entries)
        matrix.add(entry.first.first, entry.first.second, entry.second);
}

} // namespace

TEST(MumpsSolver, SingularMatricesFailWithMumpsReason)
{
    clear_records();
    SimpleVector<double> rhs(3);
    rhs.set(0, 1.0);

    // The third column holds nothing.
    MumpsMatrix<double> structural;
    set_entries(structural, 3,
                {{{0, 0}, 1.0}, {{1, 0}, 2.0}, {{2, 0}, 1.0}, {{0, 1}, 3.0}, {{1, 1}, 1.0}});
    MumpsSolver<double> structural_solver(&structural, &rhs);
    // MUMPS 5 looks for a structural deficiency when the analysis permutes for a zero-free
    // diagonal; its automatic choice may skip that and find the deficiency numerically.
    structural_solver.set_reuse_scheme(ReuseOrderingAndScaling);
    EXPECT_EQ(failure_of(structural_solver),
              "Linear solver failed because: Matrix is singular in structure.");
    structural_solver.set_reuse_scheme(ReuseNothing);
    EXPECT_THROW(structural_solver.solve(), LinearMatrixSolverException);

    // The second row is twice the first.
    MumpsMatrix<double> numerical;
    set_entries(numerical, 3,
                {{{0, 0}, 1.0}, {{0, 1}, 2.0}, {{1, 0}, 2.0}, {{1, 1}, 4.0}, {{2, 2}, 1.0}});
    MumpsSolver<double> numerical_solver(&numerical, &rhs);
    EXPECT_EQ(failure_of(numerical_solver),
              "Linear solver failed because: Numerically singular matrix.");
    EXPECT_EQ(numerical_solver.get_sln_vector(), nullptr);

    // The third row is the sum of the first two: round-off leaves a tiny pivot row, not a zero
    // one.
    MumpsMatrix<double> rounded;
    set_entries(rounded, 3,
                {{{0, 0}, 1.0},
                 {{0, 1}, 2.0},
                 {{0, 2}, 3.0},
                 {{1, 0}, 4.0},
                 {{1, 1}, 5.0},
                 {{1, 2}, 6.0},
                 {{2, 0}, 5.0},
                 {{2, 1}, 7.0},
                 {{2, 2}, 9.0}});
    MumpsSolver<double> rounded_solver(&rounded, &rhs);
    for (const ReuseScheme scheme : {ReuseNothing, ReuseFactorization}) {
        rounded_solver.set_reuse_scheme(scheme);
        EXPECT_EQ(failure_of(rounded_solver),
                  "Linear solver failed because: Numerically singular matrix.");
        EXPECT_EQ(rounded_solver.get_sln_vector(), nullptr);
    }
}

namespace
{

/// Five-point differences on a side x side grid of unknowns (h = 1): diffusion 1, upwinded
/// convection c in x, and at the sides either held values (Dirichlet, by the dropped neighbours)
/// or a transfer to the outside with coefficient alpha (Robin; alpha = 0 leaves the Neumann
/// matrix, whose rows sum to zero and which is singular). The rows of the first half of the
/// unknowns are multiplied by `units` and the columns of the second half divided by it, as the
/// equations and unknowns of two coupled fields differ in their units.
struct GridCase {
    const char* name;
    bool dirichlet;
    double alpha;
    double convection;
    /// Whether the matrix is singular (the solve fails).
    bool singular;
    /// The bound of the largest error of the solution, relative to the largest entry (2).
    double error = 0.0;
    double units = 1.0;
};

class MumpsGrid : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(MumpsGrid, SolvesToRoundOffOrTellsASingularMatrix)
{
    const GridCase& c = GetParam();
    constexpr int side = 40, n = side * side;
    std::vector<std::pair<std::pair<int, int>, double>> entries;
    for (int i = 0; i < side; i++)
        for (int j = 0; j < side; j++) {
            const int row = i * side + j;
            double diagonal = 0.0;
            const int di[] = {-1, 1, 0, 0}, dj[] = {0, 0, -1, 1};
            for (int k = 0; k < 4; k++) {
                // The upwinded convection takes from the neighbour upstream (smaller j).
                const double weight = 1.0 + (k == 2 ? c.convection : 0.0);
                const int ni = i + di[k], nj = j + dj[k];
                if (ni < 0 || ni >= side || nj < 0 || nj >= side) {
                    diagonal += c.dirichlet ? weight : c.alpha;
                    continue;
                }
                diagonal += weight;
                entries.push_back({{row, ni * side + nj}, -weight});
            }
            entries.push_back({{row, row}, diagonal});
        }
    for (auto& [at, value] : entries)
        value *= (at.first < n / 2 ? c.units : 1.0) / (at.second >= n / 2 ? c.units : 1.0);
    MumpsMatrix<double> matrix;
    set_entries(matrix, n, entries);
    // The right-hand side of a known solution.
    const auto exact = [](int k) { return 1.0 + std::sin(0.1 * k); };
    SimpleVector<double> rhs(n);
    for (const auto& entry : entries)
        rhs.add(entry.first.first, entry.second * exact(entry.first.second));

    MumpsSolver<double> solver(&matrix, &rhs);
    if (c.singular) {
        EXPECT_EQ(failure_of(solver), "Linear solver failed because: Numerically singular matrix.");
        EXPECT_EQ(solver.get_sln_vector(), nullptr);
        return;
    }
    solver.solve();
    const double* x = solver.get_sln_vector();
    double error = 0.0;
    for (int k = 0; k < n; k++)
        error = std::max(error, std::abs(x[k] - exact(k)) / 2.0);
    EXPECT_LT(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, MumpsGrid,
    ::testing::Values(GridCase{"SymmetricDirichlet", true, 0.0, 0.0, false, 1e-13},
                      GridCase{"NonSymmetricDirichlet", true, 0.0, 5.0, false, 1e-13},
                      // A weak transfer leaves a regular matrix of condition number near 10^8.
                      GridCase{"WeakRobin", false, 1e-6, 0.0, false, 1e-8},
                      // Regular, with a condition number of some 10^18 before its rows and
                      // columns are equilibrated (MUMPS' own scaling keeps eight digits).
                      GridCase{"UnitsOfTwoFields", true, 0.0, 5.0, false, 1e-6, 1e8},
                      GridCase{"Neumann", false, 0.0, 0.0, true},
                      GridCase{"NonSymmetricNeumann", false, 0.0, 5.0, true}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

} // namespace

TEST(MumpsSolver, ARightHandSideOfAnotherSizeFails)
{
    Tridiagonal system;
    SimpleVector<double> short_rhs(size - 1);
    MumpsSolver<double> solver(&system.matrix, &short_rhs);
    EXPECT_THROW(solver.solve(), LengthException);
}

TEST(MumpsSolver, FactorizesAndSolvesOnOneBlasThreadAndRestoresTheCount)
{
    const auto set_threads = SolverTestHelpers::openblas_thread_setter();
    if (set_threads == nullptr)
        GTEST_SKIP() << "the BLAS of this process is not OpenBLAS";
    const int before = SingleThreadedBlas::blas_thread_count();
    set_threads(3);
    clear_records();
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    solver.solve();
    solver.set_reuse_scheme(ReuseFactorization);
    solver.solve();
    EXPECT_EQ(blas_threads, (std::vector<int>{1, 1}));
    EXPECT_EQ(SingleThreadedBlas::blas_thread_count(), 3);
    set_threads(before);
}

// Solves with kept factors run in the solution's storage: the right-hand side stays as it was,
// and each solve gives the solution of its own right-hand side.
TEST(MumpsSolver, SolvesWithKeptFactorsReuseTheSolutionsStorage)
{
    Tridiagonal system;
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    solver.solve();
    const double* storage = solver.get_sln_vector();
    solver.set_reuse_scheme(ReuseFactorization);
    double factor = 1.0;
    for (const double scale : {3.0, -0.5}) {
        factor *= scale;
        std::vector<double> rhs(size);
        for (int i = 0; i < size; i++) {
            rhs[i] = scale * system.rhs.get(i);
            system.rhs.set(i, rhs[i]);
        }
        solver.solve();
        EXPECT_EQ(solver.get_sln_vector(), storage);
        for (int i = 0; i < size; i++) {
            EXPECT_EQ(system.rhs.get(i), rhs[i]) << i;
            EXPECT_NEAR(solver.get_sln_vector()[i], factor * Tridiagonal::exact(i), 1e-11) << i;
        }
    }
}
