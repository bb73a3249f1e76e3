/*
 * Checks the iterative and multigrid solvers that run on PETSc, using small systems whose error or
 * residual the tests compute themselves. The system helpers announce a pattern, allocate, then
 * fill in values, and a solver gets pointers to the matrix and right-hand side, so the next solve
 * sees later changes to them. A test sets method, preconditioner, tolerance or reuse scheme, calls
 * solve, then reads the solution, iteration count and residual. The parameter table and the PETSc
 * platform are shared by the whole process, so the fixtures silence object printing before each
 * test and the platform tests set the state they start from.
 */
#include "common/algebra/csr_matrix.h"
#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/solvers/amg_paralution_linear_matrix_solver.h"
#include "common/solvers/iterative_paralution_linear_matrix_solver.h"
#include "common/solvers/matrix_solver_type.h"
#include "common/solvers/paralution_precond.h"
#include "common/solvers/petsc_platform.h"
#include "grid_laplacian.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Vosmek;
using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;
using Vosmek::Preconditioners::ParalutionPrecond;
using Vosmek::Preconditioners::PreconditionerType;

namespace
{

// Nodes per side: a system of the default size has 24 * 24 = 576 unknowns.
constexpr int grid = 24;

/// The grid Laplacian with the right-hand side of the solution x_i = sin(i / 7) + 1, which is
/// computed here from the matrix entries, not by the back end.
struct Poisson {
    explicit Poisson(int n = grid)
    {
        // The order matters: the pattern has to be announced before alloc builds the arrays, and
        // both matrix and rhs need their storage before assemble adds into them.
        GridLaplacian::announce_pattern(matrix, n);
        matrix.alloc();
        rhs.alloc(n * n);
        // The assembly's own right-hand side is replaced by A x.
        GridLaplacian::assemble(matrix, rhs, n, /* threads = */ 1);
        set_rhs_for_exact_solution();
    }

    // Dividing by 7.0 keeps the argument fractional; with an integer 7, unknowns 0 to 6 would
    // share one value. Being static, it also serves a test that needs the solution as its starting
    // guess.
    static double exact(int i) { return std::sin(i / 7.0) + 1.0; }

    // Row by row, b = A x over the stored entries only: the entries of a row sit at positions
    // Ap[row] up to, but not including, Ap[row + 1], with their columns in Ai and values in Ax. It
    // reads the assembled values, so it has to run after assemble.
    void set_rhs_for_exact_solution()
    {
        const int n = static_cast<int>(matrix.get_size());
        for (int row = 0; row < n; row++) {
            double sum = 0;
            for (int k = matrix.get_Ap()[row]; k < matrix.get_Ap()[row + 1]; k++)
                sum += matrix.get_Ax()[k] * exact(matrix.get_Ai()[k]);
            rhs.set(row, sum);
        }
    }

    // Largest absolute deviation from the exact solution over the unknowns. The array must hold at
    // least get_size() values.
    double max_error(const double* x) const
    {
        double error = 0;
        for (unsigned int i = 0; i < matrix.get_size(); i++)
            error = std::max(error, std::abs(x[i] - exact(static_cast<int>(i))));
        return error;
    }

    ParalutionMatrix<double> matrix;
    ParalutionVector<double> rhs;
};

/// Solver objects print nothing unless a test asks for it.
class IterativeBackEnd : public ::testing::Test
{
protected:
    // The parameter table outlives a test, so the value is set again before each one instead of
    // relying on what the previous test left.
    void SetUp() override { VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 0); }
};

struct KrylovCase {
    IterSolverType method;
    PreconditionerType preconditioner;
};

// Builds names such as "CG_Jacobi" for the test listing. The enumerator values index the two
// tables directly, so the strings must stay in enumerator order, and a new enumerator in the
// tested range needs its string here or the lookup reads the wrong name or runs past the end.
// GoogleTest accepts only letters, digits and underscores, and the names must be unique.
std::string krylov_case_name(const ::testing::TestParamInfo<KrylovCase>& info)
{
    static const char* const methods[] = {"CG", "GMRES", "BiCGStab", "CR", "IDR"};
    static const char* const preconditioners[] = {
        "Jacobi", "SGS", "ILU", "MultiColoredILU", "IC", "AIChebyshev", "MultiElimination"};
    return std::string(methods[info.param.method]) + "_" +
           preconditioners[info.param.preconditioner];
}

// Pairs each of the five methods with the preconditioners from Jacobi to MultiElimination. The
// inner loop counts through enumerator values, so one inserted between these two joins the suite
// by itself; the seven names in krylov_case_name make 5 * 7 = 35 cases.
std::vector<KrylovCase> all_krylov_cases()
{
    std::vector<KrylovCase> cases;
    for (IterSolverType method : {CG, GMRES, BiCGStab, CR, IDR})
        for (int preconditioner = Preconditioners::Jacobi;
             preconditioner <= Preconditioners::MultiElimination; preconditioner++)
            cases.push_back({method, static_cast<PreconditionerType>(preconditioner)});
    return cases;
}

class KrylovMethods : public ::testing::TestWithParam<KrylovCase>
{
protected:
    // Repeated from IterativeBackEnd because this fixture derives from TestWithParam instead.
    void SetUp() override { VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 0); }
};

} // namespace

TEST_P(KrylovMethods, SolveThePoissonProblem)
{
    Poisson system;
    IterativeParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    solver.set_solver_type(GetParam().method);
    solver.set_precond(new ParalutionPrecond<double>(GetParam().preconditioner));
    // The tolerance bounds the residual, while the check below bounds the error in x. The gap
    // between 1e-11 and 1e-7 leaves room for the conditioning of the matrix, which can make the
    // error larger than the residual.
    solver.set_tolerance(1e-11, RelativeTolerance);
    solver.solve();
    EXPECT_LT(system.max_error(solver.get_sln_vector()), 1e-7);
    // At least one iteration shows that the Krylov method did run; the upper bound catches a pair
    // that only creeps towards the solution.
    EXPECT_GT(solver.get_iteration_count(), 0);
    EXPECT_LT(solver.get_iteration_count(), 1000);
}

INSTANTIATE_TEST_SUITE_P(AllPairs, KrylovMethods, ::testing::ValuesIn(all_krylov_cases()),
                         krylov_case_name);

struct SmootherCase {
    IterSolverType method;
    PreconditionerType preconditioner;
};

class AmgSmoothers : public ::testing::TestWithParam<SmootherCase>
{
protected:
    void SetUp() override { VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 0); }
};

// The smoothers that make a sound multigrid cycle. (BiCGStab and its variants, whose few steps
// from a non-zero start are no smoothers of the error, make the cycle stall or diverge.)
TEST_P(AmgSmoothers, SolveThePoissonProblem)
{
    // 40 * 40 = 1600 unknowns instead of the default 576, since the test asks for a real
    // hierarchy: with a single level there would be no coarse grid for the smoother to work with.
    Poisson system(40);
    AMGParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    solver.set_smoother(GetParam().method, GetParam().preconditioner);
    solver.set_tolerance(1e-11, RelativeTolerance);
    solver.solve();
    EXPECT_GT(solver.get_level_count(), 1);
    EXPECT_LT(system.max_error(solver.get_sln_vector()), 1e-7);
    // Much tighter than the bound of 1000 for the Krylov methods: a multigrid cycle that works
    // needs few iterations, so a poor smoother shows up here even if it converges in the end.
    EXPECT_LT(solver.get_iteration_count(), 60);
}

// No naming function is given, so GoogleTest numbers these cases from 0 to 6 in the order listed.
INSTANTIATE_TEST_SUITE_P(Smoothers, AmgSmoothers,
                         ::testing::Values(SmootherCase{CG, Preconditioners::MultiColoredSGS},
                                           SmootherCase{CG, Preconditioners::Jacobi},
                                           SmootherCase{GMRES, Preconditioners::ILU},
                                           SmootherCase{GMRES, Preconditioners::MultiColoredILU},
                                           SmootherCase{CR, Preconditioners::IC},
                                           SmootherCase{CG, Preconditioners::AIChebyshev},
                                           SmootherCase{CG, Preconditioners::MultiElimination}));

TEST_F(IterativeBackEnd, DefaultsAndToleranceKinds)
{
    Poisson system;
    IterativeParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    // Default: CG with ILU to an absolute residual of 1e-8.
    solver.solve();
    // The upper bound confirms the default tolerance; the lower one shows that a measured residual
    // is reported, not a zero left from initialisation.
    EXPECT_LE(solver.get_residual_norm(), 1e-8);
    EXPECT_GT(solver.get_residual_norm(), 0.0);

    // Euclidean norm of b, the reference for a relative tolerance: the solve may stop once the
    // residual is below 1e-4 times this norm.
    double rhs_norm = 0;
    for (unsigned int i = 0; i < system.rhs.get_size(); i++)
        rhs_norm += system.rhs.get(i) * system.rhs.get(i);
    rhs_norm = std::sqrt(rhs_norm);
    solver.set_tolerance(1e-4, RelativeTolerance);
    solver.solve();
    EXPECT_LE(solver.get_residual_norm(), 1e-4 * rhs_norm);
    // Still above the earlier limit of 1e-8, so the solve stopped at the new, looser tolerance and
    // did not go on to the default one.
    EXPECT_GT(solver.get_residual_norm(), 1e-8);

    // The iteration limit ends a solve without a failure.
    solver.set_tolerance(1e-14, AbsoluteTolerance);
    // Three steps cannot reach 1e-14, so the limit must be what ends this solve. The residual
    // above 1e-6 confirms that it stopped well short of convergence.
    solver.set_max_iterations(3);
    solver.solve();
    EXPECT_EQ(solver.get_iteration_count(), 3);
    EXPECT_GT(solver.get_residual_norm(), 1e-6);
}

TEST_F(IterativeBackEnd, AnInitialGuessIsTheStartingPoint)
{
    Poisson system;
    IterativeParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    // The right-hand side was computed from these same values, so the residual of this guess is
    // rounding error only, far below the default absolute tolerance of 1e-8. That is why no
    // iteration is needed.
    std::vector<double> guess(system.matrix.get_size());
    for (size_t i = 0; i < guess.size(); i++)
        guess[i] = Poisson::exact(static_cast<int>(i));
    solver.solve(guess.data());
    // Started at the solution, there is nothing to iterate.
    EXPECT_EQ(solver.get_iteration_count(), 0);
    EXPECT_LT(system.max_error(solver.get_sln_vector()), 1e-12);
}

TEST_F(IterativeBackEnd, AZeroRightHandSideGivesTheZeroSolution)
{
    Poisson system;
    AMGParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    solver.solve();
    // The first solve must have iterated, otherwise the count of 0 checked further down could not
    // be told from one that was never updated.
    ASSERT_GT(solver.get_iteration_count(), 0);

    system.rhs.zero();
    // A guess far from zero makes the wrong outcome visible: returning the starting vector would
    // give 3.0 in each entry.
    std::vector<double> guess(system.matrix.get_size(), 3.0);
    solver.solve(guess.data());
    // A x = 0 is solved by 0 (not by the guess), in no iterations of this solve.
    EXPECT_EQ(solver.get_iteration_count(), 0);
    EXPECT_EQ(solver.get_residual_norm(), 0.0);
    const double* x = solver.get_sln_vector();
    EXPECT_TRUE(std::all_of(x, x + system.matrix.get_size(), [](double v) { return v == 0.0; }));
}

namespace
{

/// Counts how often the solver is built.
class CountingSolver : public IterativeParalutionLinearMatrixSolver<double>
{
public:
    // LoopSolver is a virtual base, and C++ leaves its construction to the most derived class. It
    // is therefore initialised here; the initialiser for it inside the iterative solver is ignored
    // when a CountingSolver is made.
    CountingSolver(ParalutionMatrix<double>* matrix, ParalutionVector<double>* rhs)
        : LoopSolver<double>(matrix, rhs), IterativeParalutionLinearMatrixSolver<double>(matrix,
                                                                                         rhs)
    {
    }
    int builds = 0;

protected:
    void build_library_solver(_p_Mat* op) override
    {
        // Counted before the base class does the work, so a build that throws is counted too.
        builds++;
        IterativeParalutionLinearMatrixSolver<double>::build_library_solver(op);
    }
};

/// A tridiagonal symmetric matrix: its incomplete LU without fill is its exact LU, so CG with
/// that preconditioner converges in one iteration unless the factors are stale.
struct Tridiagonal {
    explicit Tridiagonal(int n)
    {
        matrix.begin_pattern(n);
        // The column range is clipped at both ends, so the first and last rows have two entries
        // and the others three: for n = 200 that makes 3 * 200 - 2 = 598.
        for (int i = 0; i < n; i++)
            for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); j++)
                matrix.pattern_add(i, j);
        matrix.alloc();
        rhs.alloc(n);
        fill(1.0);
    }
    /// Diagonal 2 + shift, off-diagonals -1; right-hand side of ones.
    void fill(double shift)
    {
        // The values are added, not set, so the old ones have to be cleared first; without this a
        // second fill would sum both matrices. The pattern stays as it is. With a positive shift
        // the diagonal outweighs the two off-diagonals, which keeps the matrix positive definite
        // as CG requires.
        matrix.zero();
        const int n = static_cast<int>(matrix.get_size());
        for (int i = 0; i < n; i++) {
            matrix.add(i, i, 2.0 + shift);
            if (i > 0)
                matrix.add(i, i - 1, -1.0);
            if (i + 1 < n)
                matrix.add(i, i + 1, -1.0);
            rhs.set(i, 1.0);
        }
    }
    /// max |b - A x|.
    double residual(const double* x) const
    {
        // The product array comes back through this pointer and belongs to this method, which
        // frees it below.
        double* product = nullptr;
        matrix.multiply_vector(x, product, false);
        double r = 0;
        for (unsigned int i = 0; i < matrix.get_size(); i++)
            r = std::max(r, std::abs(rhs.get(i) - product[i]));
        delete[] product;
        return r;
    }
    ParalutionMatrix<double> matrix;
    ParalutionVector<double> rhs;
};

} // namespace

TEST_F(IterativeBackEnd, ReusingTheFactorizationKeepsTheBuiltSolver)
{
    Tridiagonal system(200);
    CountingSolver solver(&system.matrix, &system.rhs);
    solver.set_tolerance(1e-12, RelativeTolerance);
    solver.set_reuse_scheme(ReuseFactorization);
    solver.solve();
    EXPECT_EQ(solver.builds, 1);
    EXPECT_EQ(solver.get_iteration_count(), 1);

    // New values behind the shared arrays: the kept (now stale) factors cost iterations, and
    // the solution is that of the new values.
    system.fill(0.5);
    solver.solve();
    EXPECT_EQ(solver.builds, 1);
    EXPECT_GT(solver.get_iteration_count(), 1);
    // The exact solution for a right-hand side of ones is not known here, so the check uses the
    // residual against the current matrix instead of an error.
    EXPECT_LT(system.residual(solver.get_sln_vector()), 1e-9);

    // Any other scheme builds anew, with factors of the current values.
    solver.set_reuse_scheme(ReuseOrderingAndScaling);
    solver.solve();
    EXPECT_EQ(solver.builds, 2);
    EXPECT_EQ(solver.get_iteration_count(), 1);
    // Nothing has changed since the last solve, yet the solver is built a third time: outside
    // ReuseFactorization the rebuild does not depend on whether the values are new.
    solver.solve();
    EXPECT_EQ(solver.builds, 3);
}

TEST_F(IterativeBackEnd, NewArraysAreNeverSolvedWithASolverOfTheOldOnes)
{
    Tridiagonal system(50);
    CountingSolver solver(&system.matrix, &system.rhs);
    solver.set_reuse_scheme(ReuseFactorization);
    solver.solve();

    // A new pattern replaces the arrays the PETSc objects were made over.
    Tridiagonal other(80);
    system.matrix.free();
    system.matrix.begin_pattern(80);
    for (int i = 0; i < 80; i++)
        for (int j = std::max(0, i - 1); j <= std::min(79, i + 1); j++)
            system.matrix.pattern_add(i, j);
    system.matrix.alloc();
    // The right-hand side must grow to 80 entries before fill, which writes one entry for each row
    // of the new matrix.
    system.rhs.alloc(80);
    system.fill(1.0);
    solver.solve();
    // Built a second time although the scheme still asks for reuse: new arrays override it.
    EXPECT_EQ(solver.builds, 2);
    EXPECT_EQ(solver.get_matrix_size(), 80);
    EXPECT_LT(system.residual(solver.get_sln_vector()), 1e-7);
}

TEST_F(IterativeBackEnd, PreconditionersOfAnotherKindAreRefused)
{
    class Foreign : public Preconditioners::Precond<double>
    {
    };
    Poisson system;
    IterativeParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    Foreign foreign;
    try {
        solver.set_precond(&foreign);
        FAIL() << "no exception";
    } catch (const Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(), "A wrong preconditioner type passed to Paralution.");
    }
    // Without a preconditioner the solver still works.
    solver.set_precond(nullptr);
    solver.set_tolerance(1e-11, RelativeTolerance);
    solver.solve();
    EXPECT_LT(system.max_error(solver.get_sln_vector()), 1e-7);
}

TEST_F(IterativeBackEnd, AnUnknownMethodFailsWhenTheSolverIsBuilt)
{
    Poisson system;
    IterativeParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    // The cast gives a value that stands for no method. The setter sits outside the try block
    // because it accepts the value; the exception is expected only from solve.
    solver.set_solver_type(static_cast<IterSolverType>(7));
    try {
        solver.solve();
        FAIL() << "no exception";
    } catch (const Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(), "A wrong solver type detected in PARALUTION.");
    }
    // After the failed build there is no solution array, so a caller has to check for null before
    // reading it.
    EXPECT_EQ(solver.get_sln_vector(), nullptr);
}

TEST_F(IterativeBackEnd, SaddlePointSystem)
{
    // [A B^T; B 0] with A the grid Laplacian and B the differences of neighbouring unknowns
    // of A, every fifth row: a Stokes-like system with a zero lower-right block.
    constexpr int n = 16, unknowns = n * n, constraints = unknowns / 5;
    ParalutionMatrix<double> matrix;
    ParalutionVector<double> rhs;
    {
        Poisson laplacian(n);
        matrix.begin_pattern(unknowns + constraints);
        for (int row = 0; row < unknowns; row++)
            for (int k = laplacian.matrix.get_Ap()[row]; k < laplacian.matrix.get_Ap()[row + 1];
                 k++)
                matrix.pattern_add(row, laplacian.matrix.get_Ai()[k]);
        // Constraint c couples unknowns u = 5c and u + 1. For c = 2, row 258 gets columns 10 and
        // 11, and rows 10 and 11 get column 258. With 256 / 5 = 51 constraints the last pair is
        // 250 and 251, still inside the Laplacian block. No entry is announced between two
        // constraints, which leaves the lower-right block empty.
        for (int c = 0; c < constraints; c++) {
            const int u = 5 * c;
            for (int column : {u, u + 1}) {
                matrix.pattern_add(unknowns + c, column);
                matrix.pattern_add(column, unknowns + c);
            }
        }
        matrix.alloc();
        for (int row = 0; row < unknowns; row++)
            for (int k = laplacian.matrix.get_Ap()[row]; k < laplacian.matrix.get_Ap()[row + 1];
                 k++)
                matrix.add(row, laplacian.matrix.get_Ai()[k], laplacian.matrix.get_Ax()[k]);
        // Each value goes in twice, mirrored across the diagonal, so B and its transpose agree and
        // the whole matrix is symmetric.
        for (int c = 0; c < constraints; c++) {
            const int u = 5 * c;
            matrix.add(unknowns + c, u, 1.0);
            matrix.add(unknowns + c, u + 1, -1.0);
            matrix.add(u, unknowns + c, 1.0);
            matrix.add(u + 1, unknowns + c, -1.0);
        }
    }
    const int size = unknowns + constraints;
    auto exact = [](int i) { return std::cos(i / 5.0); };
    rhs.alloc(size);
    for (int row = 0; row < size; row++) {
        double sum = 0;
        for (int k = matrix.get_Ap()[row]; k < matrix.get_Ap()[row + 1]; k++)
            sum += matrix.get_Ax()[k] * exact(matrix.get_Ai()[k]);
        rhs.set(row, sum);
    }

    IterativeParalutionLinearMatrixSolver<double> solver(&matrix, &rhs);
    solver.set_solver_type(GMRES);
    solver.set_precond(new ParalutionPrecond<double>(Preconditioners::SaddlePoint));
    solver.set_tolerance(1e-11, RelativeTolerance);
    // Asks the solver for its solution array on each call, so the check after the second solve
    // does not use a pointer kept from the first.
    auto max_error = [&] {
        double error = 0;
        for (int i = 0; i < size; i++)
            error = std::max(error, std::abs(solver.get_sln_vector()[i] - exact(i)));
        return error;
    };
    solver.solve();
    EXPECT_LT(max_error(), 1e-7);
    EXPECT_LT(solver.get_iteration_count(), 1000);

    // Again after a restart of the library (back ends switched to and fro), which must know the
    // Schur complement matrices of the preconditioner as before.
    PetscPlatform::stop();
    solver.solve();
    EXPECT_LT(max_error(), 1e-7);
}

TEST_F(IterativeBackEnd, PrintsItsObjectsWhenAsked)
{
    Poisson system;
    IterativeParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    // Switched on after the solver was constructed: the parameter takes effect at solve time.
    VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 1);
    ::testing::internal::CaptureStdout();
    solver.solve();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Switched off again before the checks, so later solves in this process stay quiet.
    VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 0);
    for (const char* name : {"paralutionMatrix", "Vec Object: vector", "Initial guess", "cg"})
        EXPECT_NE(printed.find(name), std::string::npos) << name;
    // Summaries, not entries: far less than one line per unknown.
    EXPECT_LT(std::count(printed.begin(), printed.end(), '\n'), 100);
}

namespace
{

/// Counts how often the platform makes it release its PETSc objects.
class ReleaseCounter : public PetscPlatform::Client
{
public:
    int releases = 0;
    void release_petsc_objects() override { releases++; }
};

} // namespace

TEST_F(IterativeBackEnd, TheParameterTableStartsAndStopsTheLibrary)
{
    // Puts the table and the platform into a known state, since earlier tests may have left the
    // library running.
    VosmekCommonApi.set_integral_param_value(LinearSolverType, SolverUMFPACK);
    PetscPlatform::stop();
    // No call hands the counter to the platform; constructing its Client base is enough for it to
    // be notified. It is created after the stop above, so that stop is not counted.
    ReleaseCounter counter;

    ::testing::internal::CaptureStdout();
    VosmekCommonApi.set_integral_param_value(LinearSolverType, SolverParalutionIterative);
    EXPECT_TRUE(PetscPlatform::running());
    // 1 -> 2: stopped and started again, once each.
    VosmekCommonApi.set_integral_param_value(LinearSolverType, SolverParalutionAMG);
    EXPECT_TRUE(PetscPlatform::running());
    EXPECT_EQ(counter.releases, 1);
    VosmekCommonApi.set_integral_param_value(ThreadCount, 3);
    EXPECT_EQ(PetscPlatform::thread_count(), 3);
    // Starting while running reports it and restarts.
    PetscPlatform::start();
    // Only the restart added to the count, so changing the thread count before it released
    // nothing.
    EXPECT_EQ(counter.releases, 2);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("PETSc platform has been initialized - restarting"), std::string::npos);
    EXPECT_NE(printed.find("OpenMP threads:3"), std::string::npos);
    EXPECT_NE(printed.find("PETSc ver 3."), std::string::npos);

    VosmekCommonApi.set_integral_param_value(LinearSolverType, SolverUMFPACK);
    EXPECT_FALSE(PetscPlatform::running());
    // Choosing a solver that does not use PETSc stops the library, which is the third release
    // after the switch between the two back ends and the explicit start.
    EXPECT_EQ(counter.releases, 3);
    // The table is global, so the three threads must not carry over into later tests.
    VosmekCommonApi.set_integral_param_value(ThreadCount, 2);
}

TEST_F(IterativeBackEnd, ObjectsOutliveARestartOfTheLibrary)
{
    Poisson system;
    AMGParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    // With this scheme a solver normally keeps what it has built, which makes it the hard case:
    // objects kept across the stop below would belong to a library that is no longer running.
    solver.set_reuse_scheme(ReuseFactorization);
    solver.set_tolerance(1e-11, RelativeTolerance);
    solver.solve();
    PetscPlatform::stop();
    EXPECT_FALSE(PetscPlatform::running());
    // The next solve starts the library and builds its objects again.
    solver.solve();
    EXPECT_TRUE(PetscPlatform::running());
    EXPECT_LT(system.max_error(solver.get_sln_vector()), 1e-7);
}

TEST_F(IterativeBackEnd, DuplicatesArePlainRowMatrices)
{
    Poisson system(5);
    const auto copy = system.matrix.duplicate();
    // typeid on the dereferenced pointer gives the dynamic type and demands an exact match, so a
    // ParalutionMatrix would fail here even if it derives from CSRMatrix.
    EXPECT_EQ(typeid(*copy), typeid(CSRMatrix<double>));
    // Compares all 25 * 25 pairs, including positions outside the pattern, so an extra nonzero
    // entry in the copy would be noticed as well as a missing one.
    for (unsigned int i = 0; i < system.matrix.get_size(); i++)
        for (unsigned int j = 0; j < system.matrix.get_size(); j++)
            EXPECT_EQ(copy->get(i, j), system.matrix.get(i, j)) << i << ", " << j;
}
