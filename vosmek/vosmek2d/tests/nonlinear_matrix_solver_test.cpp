// The nonlinear matrix solvers on small algebraic systems whose Newton and Picard iterates can
// be followed by hand.

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "solver/newton_matrix_solver.h"
#include "solver/picard_matrix_solver.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Vosmek::Solvers;
using Vosmek::Exceptions::Exception;
using Vosmek::Exceptions::NonlinearException;
using Vosmek::Exceptions::ValueException;
using Vosmek::Mixins::OutputAttachable;

namespace
{

/// Builds a dense n x n pattern in the solver's matrix and sizes its right-hand side.
template <typename Solver> void prepare_system(Solver& solver, int n)
{
    // The dense pattern is registered only when the matrix does not already have size n, so a
    // repeated solve on the same solver skips this work. Every index pair is added, so fill_matrix
    // may later write any entry, structural zeros included.
    auto* matrix = solver.get_jacobian();
    if (static_cast<int>(matrix->get_size()) != n) {
        matrix->begin_pattern(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                matrix->pattern_add(i, j);
        matrix->alloc();
    }
    // The right-hand side is checked apart from the matrix because it has its own storage; its
    // size must be n before fill_rhs sets entries by index.
    if (static_cast<int>(solver.get_residual()->get_size()) != n)
        solver.get_residual()->alloc(n);
}

template <typename Solver> void fill_matrix(Solver& solver, int n, const std::vector<double>& dense)
{
    auto* matrix = solver.get_jacobian();
    // Entries are accumulated with add, so the matrix has to be cleared first; otherwise a second
    // assembly would sum the Jacobians of two iterates.
    matrix->zero();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            matrix->add(i, j, dense[i * n + j]);
}

template <typename Solver> void fill_rhs(Solver& solver, const std::vector<double>& values)
{
    auto* rhs = solver.get_residual();
    // The loop runs over the values given, not over the size of the right-hand side, so the caller
    // must supply exactly one per unknown. Because set overwrites, no zeroing is needed.
    for (std::size_t i = 0; i < values.size(); ++i)
        rhs->set(i, values[i]);
}

/// F(u) = 0 solved by Newton; J(u) is the Jacobian (row-major).
struct System {
    int n;
    // Both callbacks receive a pointer to the n entries of the current iterate; residual returns n
    // values and jacobian n * n.
    std::function<std::vector<double>(const double*)> residual;
    std::function<std::vector<double>(const double*)> jacobian;
};

// Connects a System to the Newton solver by overriding the assembly hooks, and counts the calls so
// that tests can tell how often a matrix or residual was built. The counters are never reset here,
// so they add up over repeated solves on one object.
class MockNewton : public NewtonMatrixSolver<double>
{
public:
    // Inside the initialiser's parentheses, system names the parameter, not the member it
    // initialises. Verbose output is on because several tests capture stdout and search the log
    // for messages.
    explicit MockNewton(System system) : system(std::move(system)) { set_verbose_output(true); }

    using NonlinearMatrixSolver<double>::tolerances_all_required;

    bool on_step_done() override { return step_done(); }
    bool on_solve_end() override
    {
        ++solve_ends;
        return true;
    }

    // Answering true lets the iteration go on; a test replaces this function to make the solver
    // stop early.
    std::function<bool()> step_done = [] { return true; };
    /// When set, replaces the convergence test's answer.
    std::function<ConvergenceState()> forced_state;
    int residual_assemblies = 0;
    int jacobian_assemblies = 0;
    int solve_ends = 0;

protected:
    void prepare_solving(double* coeff_vec) override
    {
        // The size, the matrix pattern and the right-hand side are set up before the base class
        // prepares itself. This runs at the start of each solve, which matters because
        // problem_size is back at -1 once a solve has ended.
        problem_size = system.n;
        prepare_system(*this, system.n);
        NewtonMatrixSolver<double>::prepare_solving(coeff_vec);
    }
    void assemble_residual(bool) override
    {
        ++residual_assemblies;
        std::vector<double> f = system.residual(sln_vector.get());
        // Newton solves J(u) d = -F(u) for the step d, so the right-hand side holds the negated
        // residual. The sign does not alter the residual norm, but without it each step would
        // point the wrong way.
        for (double& value : f)
            value = -value;
        fill_rhs(*this, f);
    }
    void assemble_jacobian(bool) override
    {
        ++jacobian_assemblies;
        fill_matrix(*this, system.n, system.jacobian(sln_vector.get()));
    }
    void assemble(bool, bool) override
    {
        // Both parts are evaluated at the same sln_vector. Going through the two single hooks
        // keeps the counters right for a combined assembly as well.
        assemble_jacobian(false);
        assemble_residual(false);
    }
    ConvergenceState convergence_state() override
    {
        // An empty std::function converts to false, so without a forced state the solver's own
        // convergence test decides.
        if (forced_state)
            return forced_state();
        return NewtonMatrixSolver<double>::convergence_state();
    }

private:
    System system;
};

System atan_system()
{
    // The derivative 1 / (1 + u^2) becomes tiny far from 0, which makes full Newton steps from
    // there far too long; the damping tests are built on this.
    return {1, [](const double* u) { return std::vector<double>{std::atan(u[0])}; },
            [](const double* u) { return std::vector<double>{1.0 / (1.0 + u[0] * u[0])}; }};
}

/// x^2 + y^2 = 4, x = y: the root (sqrt 2, sqrt 2).
System circle_system()
{
    return {2,
            [](const double* u) {
                return std::vector<double>{u[0] * u[0] + u[1] * u[1] - 4.0, u[0] - u[1]};
            },
            [](const double* u) {
                // Rows are (2x, 2y) and (1, -1), with determinant -2 (x + y). It is -3 at the
                // usual start (1, 0.5) and vanishes only on the line x = -y.
                return std::vector<double>{2.0 * u[0], 2.0 * u[1], 1.0, -1.0};
            }};
}

/// u^3 + u = 3, mildly nonlinear, never exactly solved by a step.
System cubic_system()
{
    return {1, [](const double* u) { return std::vector<double>{u[0] * u[0] * u[0] + u[0] - 3.0}; },
            [](const double* u) { return std::vector<double>{3.0 * u[0] * u[0] + 1.0}; }};
}

template <typename T> T record(const OutputAttachable::Parameter<T>& handle)
{
    // The record handles are read through the static accessor of OutputAttachable, as an attached
    // output would read them.
    return OutputAttachable::get_parameter_value(handle);
}

int count_of(const std::string& text, const std::string& what)
{
    int count = 0;
    // The search resumes one character after the last match, so overlapping occurrences would be
    // counted too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

int failure_state(MockNewton& solver, double* initial)
{
    // Returns the state carried by the NonlinearException, or -1 when the solve returns normally.
    // Any other exception type passes through and fails the calling test.
    try {
        solver.solve(initial);
    } catch (const NonlinearException& e) {
        EXPECT_STREQ(e.what(), "NonlinearException");
        return e.get_state();
    }
    return -1;
}

} // namespace

TEST(NewtonMatrixSolver, ConvergesQuadraticallyOnTwoUnknowns)
{
    MockNewton solver(circle_system());
    // Quadratic convergence needs the Jacobian of the current iterate, so reuse is switched off;
    // with a kept matrix the residuals would fall only linearly.
    solver.set_max_steps_with_reused_jacobian(0);
    // The first full step solves 2a + b = 2.75 and a - b = -0.5, giving (0.75, 1.25) and the
    // iterate (1.75, 1.75). From there x = y holds and the next iterates are about 1.4464 and
    // 1.4146.
    double initial[2] = {1.0, 0.5};
    solver.solve(initial);

    const double root = std::sqrt(2.0);
    EXPECT_NEAR(solver.get_sln_vector()[0], root, 1e-12);
    EXPECT_NEAR(solver.get_sln_vector()[1], root, 1e-12);
    EXPECT_LE(solver.get_num_iters(), 6);
    // Storage released, solution kept.
    EXPECT_EQ(solver.get_problem_size(), -1);
    EXPECT_EQ(solver.solve_ends, 1);

    // Near the root each residual norm is of the order of the square of the one before.
    const std::vector<double> norms = record(solver.residual_norms);
    ASSERT_GE(norms.size(), 3u);
    for (std::size_t k = 1; k + 1 < norms.size(); ++k) {
        // The square law holds only near the root, hence the 1e-2 threshold, and a norm of exactly
        // 0 is skipped. For example, a residual of about 2.0e-3 is followed by about 2.6e-7, well
        // below the bound 10 * (2.0e-3)^2 = 4e-5.
        if (norms[k] < 1e-2 && norms[k + 1] > 0.0) {
            EXPECT_LT(norms[k + 1], 10.0 * norms[k] * norms[k]) << "step " << k;
        }
    }
}

TEST(NewtonMatrixSolver, AutomaticDampingHalvesOnFailureAndDoublesUpToOne)
{
    // Full Newton steps on atan from 10 overshoot; 1/16 is the first factor that improves the
    // residual by the factor 0.95 (10 - atan(10) * 101 / 16 = 0.714).
    MockNewton solver(atan_system());
    // The residual at 10 is 1.4711. Factor 1 lands at -138.6 with residual 1.5636, and 1/2 and 1/4
    // also increase it. Factor 1/8 lands at -8.57 with residual 1.4547, a reduction, but only to
    // 0.989 of the old value, so it is rejected as well. Factor 1/16 lands at 0.714 with residual
    // 0.620.
    double initial[1] = {10.0};
    testing::internal::CaptureStdout();
    solver.solve(initial);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_NEAR(solver.get_sln_vector()[0], 0.0, 1e-8);
    // The full stop after the number is part of the search text, so a longer decimal beginning
    // with the same digits would not match.
    EXPECT_EQ(count_of(log, "NOT successful, step restarted with factor: 0.5."), 1);
    EXPECT_EQ(count_of(log, "NOT successful, step restarted with factor: 0.25."), 1);
    EXPECT_EQ(count_of(log, "NOT successful, step restarted with factor: 0.125."), 1);
    EXPECT_EQ(count_of(log, "NOT successful, step restarted with factor: 0.0625."), 1);

    // The rejected factors replaced entry 0; then two successes keep 1/16, and every further
    // success doubles it until the cap 1.
    const std::vector<double> factors = record(solver.damping_factors);
    const std::vector<double> expected_start = {0.0625, 0.0625, 0.0625, 0.125, 0.25, 0.5, 1.0};
    // A fatal assertion, because the loop below indexes factors up to the expected length.
    ASSERT_GE(factors.size(), expected_start.size());
    for (std::size_t k = 0; k < expected_start.size(); ++k)
        EXPECT_DOUBLE_EQ(factors[k], expected_start[k]) << "entry " << k;
    for (std::size_t k = expected_start.size(); k < factors.size(); ++k)
        EXPECT_DOUBLE_EQ(factors[k], 1.0) << "entry " << k;
    // The success that doubles 0.5 to 1 logs this message once, and every later success logs it
    // again while the factor stays at the cap. The entries equal to 1 in the record therefore
    // match the number of messages.
    EXPECT_EQ(count_of(log, "step successful, new damping factor: 1."),
              1 + static_cast<int>(factors.size() - expected_start.size()));
}

TEST(NewtonMatrixSolver, ManualDampingKeepsItsCoefficient)
{
    MockNewton solver(cubic_system());
    solver.set_manual_damping_coeff(true, 0.5);
    // Half steps remove only about half of the error each time, so convergence is linear: bringing
    // a residual of 3 down to 1e-8 takes close to 30 steps. The limit leaves ample room for that.
    solver.set_max_allowed_iterations(100);
    testing::internal::CaptureStdout();
    solver.solve(nullptr);
    const std::string log = testing::internal::GetCapturedStdout();

    for (double factor : record(solver.damping_factors))
        EXPECT_EQ(factor, 0.5);
    // The word occurs in both the accepting and the rejecting message of automatic damping, so a
    // count of 0 shows that neither branch ran.
    EXPECT_EQ(count_of(log, "successful"), 0);
    EXPECT_NEAR(std::pow(solver.get_sln_vector()[0], 3) + solver.get_sln_vector()[0], 3.0, 1e-8);

    // The two values lie on either side of the allowed range: 0 would never move the iterate, and
    // 1.5 exceeds a full step.
    EXPECT_THROW(solver.set_manual_damping_coeff(true, 0.0), ValueException);
    EXPECT_THROW(solver.set_manual_damping_coeff(true, 1.5), ValueException);
}

TEST(NewtonMatrixSolver, FailureStatesEndTheSolveWithTheirState)
{
    // Uphill steps never improve: the coefficient halves from 1 until it is at most 1e-4.
    System uphill = atan_system();
    // The flipped sign turns the step around: from u = 1 it is +1.571 times the factor, and
    // |atan(u)| grows for any positive factor. No halving can therefore be accepted.
    uphill.jacobian = [](const double* u) {
        return std::vector<double>{-1.0 / (1.0 + u[0] * u[0])};
    };
    {
        MockNewton solver(uphill);
        double initial[1] = {1.0};
        EXPECT_EQ(failure_state(solver, initial), DampingBelowMinimum);
        EXPECT_EQ(solver.get_problem_size(), -1);
        EXPECT_EQ(solver.solve_ends, 1);
        // Halving from 1 passes 2^-13 = 1.22e-4, still above the minimum, and stops at 2^-14 =
        // 6.1e-5. The two bounds admit that power of two and no other.
        EXPECT_LE(record(solver.damping_factors).back(), 1e-4);
        EXPECT_GT(record(solver.damping_factors).back(), 0.5e-4);
    }
    {
        MockNewton solver(circle_system());
        // The residual at the start is (-2.75, 0.5) with norm about 2.8, already above the limit
        // of 0.5.
        solver.set_max_allowed_residual_norm(0.5);
        double initial[2] = {1.0, 0.5};
        EXPECT_EQ(failure_state(solver, initial), ResidualAboveMaximum);
        EXPECT_EQ(solver.solve_ends, 1);
    }
    {
        MockNewton solver(circle_system());
        solver.set_max_allowed_iterations(1);
        double initial[2] = {1.0, 0.5};
        EXPECT_EQ(failure_state(solver, initial), IterationsAboveMaximum);
        // The clean-up must also happen when the solve ends in an exception, so that the same
        // object can be used again.
        EXPECT_EQ(solver.get_problem_size(), -1);
    }
}

TEST(NewtonMatrixSolver, ConvergedOnTheLastAllowedIterationIsConverged)
{
    MockNewton solver(circle_system());
    double initial[2] = {1.0, 0.5};
    solver.solve(initial);
    const int needed = solver.get_num_iters();
    // The last part sets the limit to needed - 1, and the setter refuses 0, so at least two
    // iterations are required here.
    ASSERT_GE(needed, 2);

    solver.set_max_allowed_iterations(needed);
    // The comparison relies on a repeated solve from the same start taking the same path; nothing
    // left over from the first solve may change the iteration count.
    EXPECT_NO_THROW(solver.solve(initial));
    EXPECT_EQ(solver.get_num_iters(), needed);

    solver.set_max_allowed_iterations(needed - 1);
    EXPECT_EQ(failure_state(solver, initial), IterationsAboveMaximum);
}

TEST(NewtonMatrixSolver, ErrorAndUnknownStatesThrowTheirTexts)
{
    struct Case {
        // Kept as an int so that the table can hold 17 beside the enumerator Error; the cast
        // happens in the forced_state lambda.
        int state;
        const char* message;
    };
    for (const Case& c : {Case{Error, "Unknown exception in NonlinearMatrixSolver."},
                          Case{17, "Unknown ConvergenceState in NonlinearMatrixSolver."}}) {
        MockNewton solver(circle_system());
        solver.forced_state = [&] { return static_cast<ConvergenceState>(c.state); };
        double initial[2] = {1.0, 0.5};
        try {
            solver.solve(initial);
            ADD_FAILURE() << "no exception for state " << c.state;
        } catch (const NonlinearException&) {
            ADD_FAILURE() << "nonlinear exception for state " << c.state;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // These two states end the solve by a different exception, yet storage is released and
        // on_solve_end is called once, just as for the other failures.
        EXPECT_EQ(solver.get_problem_size(), -1);
        EXPECT_EQ(solver.solve_ends, 1);
    }
}

TEST(NewtonMatrixSolver, NoToleranceIsRefusedBeforeAnyWork)
{
    MockNewton solver(circle_system());
    solver.clear_tolerances();
    try {
        solver.solve(nullptr);
        ADD_FAILURE() << "solved without tolerances";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "No tolerance set in NonlinearMatrixSolver.");
    }
    // The refusal comes ahead of the first assembly. Since the solve never started, on_solve_end
    // is not called either, unlike in solves that fail midway.
    EXPECT_EQ(solver.residual_assemblies, 0);
    EXPECT_EQ(solver.solve_ends, 0);
}

TEST(NewtonMatrixSolver, RefusedToleranceCallChangesNothing)
{
    MockNewton solver(circle_system());
    solver.set_tolerance(1e-6, AbsoluteResidual, true);
    // The last argument differs from the stored flag, so the flag would flip if it were written
    // before the type is validated. The negative tolerance below tests the same order for the
    // value check.
    EXPECT_THROW(
        solver.set_tolerance(1e-3, static_cast<NonlinearConvergenceMeasurementType>(3), false),
        Exception);
    EXPECT_TRUE(solver.tolerances_all_required);
    EXPECT_THROW(solver.set_tolerance(-1.0, RelativeSolutionChange, false), ValueException);
    EXPECT_TRUE(solver.tolerances_all_required);

    try {
        solver.set_tolerance(1e-3, static_cast<NonlinearConvergenceMeasurementType>(3));
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown NonlinearConvergenceMeasurementType in "
                               "NonlinearMatrixSolver::set_tolerance.");
    }
}

TEST(NewtonMatrixSolver, SmallInitialResidualStillSolvesOnce)
{
    MockNewton solver(cubic_system());
    double initial[1] = {1.2134116627622296}; // the root to double precision
    testing::internal::CaptureStdout();
    solver.solve(initial);
    const std::string log = testing::internal::GetCapturedStdout();
    // One linear solve is made even from a converged start, so a caller always gets a computed
    // step; the log must still report success.
    EXPECT_EQ(solver.jacobian_assemblies, 1);
    EXPECT_EQ(solver.get_num_iters(), 1);
    EXPECT_EQ(record(solver.residual_norms).size(), 1u);
    EXPECT_NE(log.find("\tNonlinearSolver: done.\n"), std::string::npos);
}

// Started at the root, the residual is round-off that no step reduces by the ratio to the
// initial one: the step that does not move the iterate ends the solve as converged, not at the
// iteration limit (a time step's second solve starts from a solution of nearly the same
// equations).
TEST(NewtonMatrixSolver, StartAtTheRootConvergesOnTheRatioToInitial)
{
    MockNewton solver(circle_system());
    solver.clear_tolerances();
    solver.set_tolerance(1e-6, ResidualRatioToInitial, true);
    solver.set_tolerance(1e-5, RelativeSolutionChange, true);
    solver.set_max_allowed_iterations(5);
    double initial[2] = {std::sqrt(2.0), std::sqrt(2.0)};
    // Guards the premise of the test: with a residual of exactly 0 the case would not arise. Here
    // it is about 8.9e-16, and the ratio 1e-6 would ask for about 1e-21, far finer than the
    // spacing of doubles near 4, so only an exact 0 could meet it.
    ASSERT_GT(std::abs(2.0 * initial[0] * initial[0] - 4.0), 0.0);
    EXPECT_NO_THROW(solver.solve(initial));
    EXPECT_LE(solver.get_num_iters(), 2);
    EXPECT_NEAR(solver.get_sln_vector()[0], std::sqrt(2.0), 1e-15);
}

struct ToleranceCase {
    // Becomes part of the generated test name, so it may hold only letters and digits.
    const char* name;
    std::vector<std::pair<NonlinearConvergenceMeasurementType, double>> tolerances;
    bool all_required;
    int iterations;
};

class NewtonTolerances : public testing::TestWithParam<ToleranceCase>
{
};

TEST_P(NewtonTolerances, DecideTheIterationOfConvergence)
{
    MockNewton solver(cubic_system());
    solver.clear_tolerances();
    // The all-or-any choice is passed along with every tolerance, so the order of the list cannot
    // change it.
    for (const auto& [kind, value] : GetParam().tolerances)
        solver.set_tolerance(value, kind, GetParam().all_required);
    // The first step goes from 1 to 1.25 and takes the residual from 1 to 0.203, so its ratio to
    // the initial one already satisfies a tolerance of 1 in iteration 1.
    double initial[1] = {1.0};
    solver.solve(initial);
    EXPECT_EQ(solver.get_num_iters(), GetParam().iterations);
}

// From u = 1 the residual falls at every test, so a tolerance of 1 on a ratio or a drop holds as
// soon as its quantity exists; the drop from the previous residual does not exist in
// iteration 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NewtonTolerances,
    testing::Values(
        ToleranceCase{"RatioToInitial", {{ResidualRatioToInitial, 1.0}}, false, 1},
        ToleranceCase{"DropFromPreviousOr", {{ResidualDropFromPrevious, 1.0}}, false, 2},
        ToleranceCase{"LooseAbsolute", {{AbsoluteResidual, 1e300}}, false, 1},
        ToleranceCase{"DropFromPreviousAnd",
                      {{AbsoluteResidual, 1e300}, {ResidualDropFromPrevious, 1.0}},
                      true,
                      2},
        ToleranceCase{
            "EitherOr", {{AbsoluteResidual, 1e300}, {ResidualDropFromPrevious, 1.0}}, false, 1}),
    [](const testing::TestParamInfo<ToleranceCase>& info) { return info.param.name; });

TEST(NewtonMatrixSolver, ReusesTheMatrixOnlyWhenAllowed)
{
    for (unsigned int max_reuse : {0u, 3u}) {
        MockNewton solver(cubic_system());
        solver.set_max_steps_with_reused_jacobian(max_reuse);
        // Keeping the matrix 4 from u = 1, the second step moves 1.25 to about 1.199 and the
        // residual from 0.203 to 0.076. That is well within the factor 0.9, so reuse is worthwhile
        // on this system.
        solver.set_sufficient_improvement_factor_jacobian(0.9);
        double initial[1] = {1.0};
        solver.solve(initial);
        const std::vector<bool> flags = record(solver.jacobian_recalculated_flags);
        const auto reused = std::count(flags.begin(), flags.end(), false);
        if (max_reuse == 0)
            EXPECT_EQ(reused, 0);
        else
            EXPECT_GT(reused, 0);
        EXPECT_EQ(static_cast<int>(flags.size()), solver.get_num_iters());
        // Each iteration leaves one flag, false when the matrix was kept. The assembly counter
        // must agree with the true flags, which ties the record to the work really done.
        EXPECT_EQ(solver.jacobian_assemblies, static_cast<int>(flags.size() - reused));
    }
}

TEST(NewtonMatrixSolver, HookAnswerFalseEndsWithoutException)
{
    MockNewton solver(circle_system());
    solver.step_done = [] { return false; };
    double initial[2] = {1.0, 0.5};
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(solver.solve(initial));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("\tNonlinearSolver: aborted."), std::string::npos);
    // The iteration count reads 2 even though the hook refuses from its first call. An abort
    // through the hook is a normal return, with the same clean-up as a converged solve.
    EXPECT_EQ(solver.get_num_iters(), 2);
    EXPECT_EQ(solver.get_problem_size(), -1);
    EXPECT_EQ(solver.solve_ends, 1);
}

TEST(NonlinearMatrixSolverSetters, RefuseValuesOutsideTheirRanges)
{
    MockNewton solver(circle_system());
    EXPECT_THROW(solver.set_max_allowed_iterations(0), ValueException);
    EXPECT_THROW(solver.set_max_allowed_residual_norm(-1.0), ValueException);
    EXPECT_THROW(solver.set_initial_auto_damping_coeff(0.0), ValueException);
    EXPECT_THROW(solver.set_sufficient_improvement_factor(0.0), ValueException);
    EXPECT_THROW(solver.set_necessary_successful_steps_to_increase(0), ValueException);
    EXPECT_THROW(solver.set_sufficient_improvement_factor_jacobian(-0.1), ValueException);
    EXPECT_EQ(solver.getClassName(), "NewtonMatrixSolver");
}

namespace
{

/// A Picard system A(w) u = b(w) linearised at w; records every linearisation point.
class MockPicard : public PicardMatrixSolver<double>
{
public:
    using Linearised =
        std::function<void(const double* w, std::vector<double>& matrix, std::vector<double>& rhs)>;

    MockPicard(int n, Linearised system) : n(n), system(std::move(system))
    {
        // These tests read points and records instead of the log, so the output is kept quiet.
        set_verbose_output(false);
    }

    // One entry per assembly, in call order; the Anderson tests use the index to tell plain
    // iterates from extrapolated ones.
    std::vector<std::vector<double>> points;

protected:
    void prepare_solving(double* coeff_vec) override
    {
        problem_size = n;
        prepare_system(*this, n);
        PicardMatrixSolver<double>::prepare_solving(coeff_vec);
    }
    // As the finite-element Picard solver does: the residual's assembly also assembles the
    // matrix at the iterate, which the next solve then takes.
    void assemble_residual(bool) override { assemble_at_point(true, true); }
    // Left empty because the residual's assembly has already filled the matrix. Assembling again
    // would also append a second entry to points and shift the indices the tests rely on.
    void assemble_jacobian(bool) override {}
    void assemble(bool, bool) override { assemble_at_point(true, true); }

    void assemble_at_point(bool with_matrix, bool with_rhs)
    {
        // The point comes from the solver's accessor, since with Anderson acceleration it is the
        // extrapolated vector. It is copied at once, because the buffer behind the pointer changes
        // as the iteration goes on.
        const double* w = get_linearisation_point();
        points.emplace_back(w, w + n);
        std::vector<double> matrix, rhs;
        system(w, matrix, rhs);
        if (with_matrix)
            fill_matrix(*this, n, matrix);
        if (with_rhs)
            fill_rhs(*this, rhs);
    }

private:
    int n;
    Linearised system;
};

/// The Picard map u -> 0.5 w + 1, fixed point 2.
void halving_map(const double* w, std::vector<double>& matrix, std::vector<double>& rhs)
{
    matrix = {1.0};
    rhs = {0.5 * w[0] + 1.0};
}

} // namespace

TEST(PicardMatrixSolver, PlainIterationStopsOnTheRelativeChange)
{
    MockPicard solver(1, halving_map);
    solver.solve(nullptr);
    // The iterates are u(k) = 2 (1 - 2^-k); the relative change (u(k) - u(k-1)) / u(k-1) =
    // 1 / (2^k - 2) first falls below 1e-3 at k = 10.
    EXPECT_EQ(solver.get_num_iters(), 10);
    EXPECT_NEAR(solver.get_sln_vector()[0], 2.0 * (1.0 - std::pow(0.5, 10)), 1e-14);
    EXPECT_EQ(solver.getClassName(), "PicardMatrixSolver");
}

TEST(PicardMatrixSolver, AndersonWithThreeVectorsExtrapolatesOnceThreeAreStored)
{
    MockPicard solver(1, halving_map);
    solver.set_anderson_acceleration(true);
    solver.solve(nullptr);

    // Initial guess 0 and the iterates 1 and 1.5 are plain; the extrapolation of a linear map
    // from three iterates is its fixed point (Aitken), the linearisation point of every
    // assembly after the one at 1.
    ASSERT_GE(solver.points.size(), 3u);
    EXPECT_EQ(solver.points[0][0], 0.0);
    EXPECT_EQ(solver.points[1][0], 1.0);
    // From 0, 1 and 1.5 the differences are 1 and 0.5, and Aitken's formula gives 0 - 1^2 / (0.5 -
    // 1) = 2.
    for (std::size_t k = 2; k < solver.points.size(); ++k)
        EXPECT_NEAR(solver.points[k][0], 2.0, 1e-14) << "assembly " << k;
    EXPECT_NEAR(solver.get_sln_vector()[0], 2.0, 1e-14);
    EXPECT_LT(solver.get_num_iters(), 10);
}

TEST(PicardMatrixSolver, AndersonWithTwoVectorsMixesTheNewestStep)
{
    MockPicard solver(1, halving_map);
    solver.set_anderson_acceleration(true);
    solver.set_anderson_vector_count(2);
    solver.set_anderson_beta(0.5);
    // The limit only has to let the solve end without an exception; the assertions look at the
    // first two linearisation points.
    solver.set_max_allowed_iterations(100);
    solver.solve(nullptr);
    // After the first solve (0 -> 1) the store is full: 1 - (1 - 0.5) (1 - 0) = 0.5.
    ASSERT_GE(solver.points.size(), 2u);
    EXPECT_EQ(solver.points[0][0], 0.0);
    EXPECT_DOUBLE_EQ(solver.points[1][0], 0.5);
}

TEST(PicardMatrixSolver, AndersonNeedsAtLeastTwoVectors)
{
    MockPicard solver(1, halving_map);
    // A single vector offers no difference to extrapolate from. The count read back afterwards
    // shows that a refused call leaves the default of 3 in place.
    EXPECT_THROW(solver.set_anderson_vector_count(1), ValueException);
    EXPECT_THROW(solver.set_anderson_vector_count(0), ValueException);
    EXPECT_EQ(solver.get_anderson_vector_count(), 3);
}

TEST(PicardMatrixSolver, ResidualIsThatOfTheIterate)
{
    // A(w) = 1 + w, b = 2: the fixed point is 1. The residual norm is |A(u) u - b| at each
    // iterate u, with the matrix assembled at u (with the matrix of the solve that gave u it
    // would vanish by construction).
    MockPicard solver(1,
                      [](const double* w, std::vector<double>& matrix, std::vector<double>& rhs) {
                          matrix = {1.0 + w[0]};
                          rhs = {2.0};
                      });
    solver.set_tolerance(1e-10, RelativeSolutionChange);
    // Near 1 the map u -> 2 / (1 + u) has slope -1/2, so the error halves with alternating sign
    // and a tolerance of 1e-10 takes a few dozen iterations.
    solver.set_max_allowed_iterations(100);
    solver.solve(nullptr);
    EXPECT_NEAR(solver.get_sln_vector()[0], 1.0, 1e-9);

    const std::vector<double> u_norms = record(solver.solution_norms);
    const std::vector<double> r = record(solver.residual_norms);
    // Initial: A(0) = 1, u = 0: |1 * 0 - 2| = 2. Then u1 = 2, u2 = 2/3, u3 = 1.2.
    EXPECT_DOUBLE_EQ(r[0], 2.0);
    // Worked from the iterates: (1 + 2) * 2 - 2 = 4, then (5/3) * (2/3) - 2 = -8/9, then 2.2 * 1.2
    // - 2 = 0.64. Index 0 belongs to the initial guess in both records, so entry k describes
    // iterate k.
    EXPECT_NEAR(r[1], 4.0, 1e-14);
    EXPECT_NEAR(r[2], 8.0 / 9.0, 1e-14);
    EXPECT_NEAR(u_norms[3], 1.2, 1e-15);
    EXPECT_NEAR(r[3], 0.64, 1e-14);
}
