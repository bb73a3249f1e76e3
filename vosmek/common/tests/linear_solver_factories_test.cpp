/*
 * Checks which matrix, vector and solver classes the factories create for a selected back end, and
 * the exact exception text when a selection cannot be served. The selection is global state in
 * VosmekCommonApi, so the factory tests write it through select() before they call a factory, and
 * the fixtures put it back afterwards. Failures are compared as strings obtained from
 * failure_of(), with a table of them driving one parameterized test. The external solver depends
 * on a second piece of global state, a static hook that one test swaps and restores. The last test
 * leaves the factories aside and follows the reuse scheme of a UMFPACK solver.
 */
#include "common/algebra/csc_matrix.h"
#include "common/algebra/csr_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/solvers/amg_paralution_linear_matrix_solver.h"
#include "common/solvers/automatic_direct_solver.h"
#include "common/solvers/external_solver.h"
#include "common/solvers/iterative_paralution_linear_matrix_solver.h"
#include "common/solvers/linear_solver_factories.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace Vosmek;
using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;

namespace
{

// Names the factory that a table row calls; the switch in the parameterized test maps each value
// to one call.
enum class Made { Matrix, Vector, Solver };

// One row of the failure table: a selection, the factory to call under it, and the whole message
// expected, not just a part of it.
struct FactoryFailure {
    // Kept as a plain int so that rows can also hold numbers the factories do not know, such as
    // 100 or -1.
    int type;
    // Used twice for a row, to choose the setting that select() writes and as the argument of the
    // factory, so that the two agree.
    bool direct;
    Made made;
    const char* text;
};

/// Selects the back end for the given demand; the setting the factory must not read gets a
/// type that fails differently.
void select(int type, bool direct)
{
    // With direct set, the type goes to DirectLinearSolverType and SolverEmpty to
    // LinearSolverType; otherwise the two are exchanged. Both are written on each call, so nothing
    // of an earlier selection remains.
    VosmekCommonApi.set_integral_param_value(direct ? DirectLinearSolverType : LinearSolverType,
                                             type);
    VosmekCommonApi.set_integral_param_value(direct ? LinearSolverType : DirectLinearSolverType,
                                             SolverEmpty);
}

// Both settings are reset because select() leaves one of them at SolverEmpty, which later tests in
// the same process would otherwise inherit.
void select_defaults()
{
    VosmekCommonApi.set_integral_param_value(LinearSolverType, SolverUMFPACK);
    VosmekCommonApi.set_integral_param_value(DirectLinearSolverType, SolverUMFPACK);
}

// Turns the outcome of an action into a string, so that a wrong message and a missing exception
// both show up as a readable mismatch. Only the library's Exception is caught; other exception
// types pass through to the test framework.
std::string failure_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exceptions::Exception& e) {
        return e.what();
    }
    // Differs from the expected texts, so an action that succeeds cannot pass for one that failed.
    return "(no exception)";
}

// Tests that change the selection use this fixture, whose TearDown also runs after a failed
// assertion.
class SolverFactories : public ::testing::Test
{
protected:
    void TearDown() override { select_defaults(); }
};

} // namespace

class FactoryFailures : public ::testing::TestWithParam<FactoryFailure>
{
protected:
    void TearDown() override { select_defaults(); }
};

// Runs one row. The matrix and right-hand side are empty objects of the plain kinds; only the
// solver factory receives them, and the rows expect the complaint about the selection rather than
// one about these kinds.
TEST_P(FactoryFailures, Text)
{
    const FactoryFailure& c = GetParam();
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    select(c.type, c.direct);
    const std::string text = failure_of([&] {
        switch (c.made) {
        case Made::Matrix:
            create_matrix<double>(c.direct);
            break;
        case Made::Vector:
            create_vector<double>(c.direct);
            break;
        case Made::Solver:
            // The objects created in these cases are discarded at once, since only the exception
            // matters.
            create_linear_solver<double>(&matrix, &rhs, c.direct);
            break;
        }
    });
    EXPECT_EQ(text, c.text);
}

// These texts are shared by several rows; the messages used by a single row stand in the table
// itself.
const char* const A = "The iterative solver PARALUTION selected as a direct solver.";
const char* const B = "The AMG solver PARALUTION selected as a direct solver.";
const char* const C = "PETSc not installed.";
const char* const D = "The iterative solver PETSc selected as a direct solver.";
const char* const E = "SuperLU was not installed.";
const char* const F = "Amesos not installed.";
const char* const G = "AztecOO not installed.";
const char* const H = "The iterative solver AztecOO selected as a direct solver.";

// The same number can fail with different texts. Type 1 gives A from all three factories, while
// type 2 gives A for the matrix and the vector but B for the solver. Type 3 gives C through the
// general setting and D through the direct one, whereas type 5 gives E either way. The row with
// type 8 gets as far as the external solver hook and expects the failure of the default hook, so
// it relies on no other hook being installed.
INSTANTIATE_TEST_SUITE_P(
    Table, FactoryFailures,
    ::testing::Values(
        FactoryFailure{1, true, Made::Matrix, A}, FactoryFailure{1, true, Made::Vector, A},
        FactoryFailure{1, true, Made::Solver, A}, FactoryFailure{2, true, Made::Matrix, A},
        FactoryFailure{2, true, Made::Vector, A}, FactoryFailure{2, true, Made::Solver, B},
        FactoryFailure{3, false, Made::Matrix, C}, FactoryFailure{3, false, Made::Vector, C},
        FactoryFailure{3, false, Made::Solver, C}, FactoryFailure{3, true, Made::Matrix, D},
        FactoryFailure{3, true, Made::Vector, D}, FactoryFailure{3, true, Made::Solver, D},
        FactoryFailure{5, false, Made::Matrix, E}, FactoryFailure{5, true, Made::Vector, E},
        FactoryFailure{5, false, Made::Solver, E}, FactoryFailure{6, false, Made::Matrix, F},
        FactoryFailure{6, false, Made::Vector, F}, FactoryFailure{6, true, Made::Solver, F},
        FactoryFailure{7, false, Made::Matrix, G}, FactoryFailure{7, false, Made::Vector, G},
        FactoryFailure{7, false, Made::Solver, G}, FactoryFailure{7, true, Made::Matrix, H},
        FactoryFailure{7, true, Made::Vector, H}, FactoryFailure{7, true, Made::Solver, H},
        FactoryFailure{10, false, Made::Matrix,
                       "Unknown matrix solver requested in create_matrix()."},
        FactoryFailure{100, true, Made::Vector,
                       "Unknown matrix solver requested in create_vector()."},
        FactoryFailure{-1, false, Made::Solver,
                       "Unknown matrix solver requested in create_linear_solver()."},
        FactoryFailure{8, false, Made::Solver,
                       "Method not overriden: ExternalSolver<Scalar>::create_external_solver"}));

TEST_F(SolverFactories, UMFPACKAndMUMPSKinds)
{
    select(SolverUMFPACK, true);
    auto matrix = create_matrix<double>(true);
    auto rhs = create_vector<double>(true);
    // Comparing typeid of the objects demands exactly this class; a derived class would fail here,
    // though it would pass a dynamic_cast.
    EXPECT_EQ(typeid(*matrix), typeid(CSCMatrix<double>));
    EXPECT_EQ(typeid(*rhs), typeid(SimpleVector<double>));
    auto solver = create_linear_solver<double>(matrix.get(), rhs.get(), true);
    // Only the solver's type may be more derived, hence the cast.
    ASSERT_NE(dynamic_cast<UMFPackLinearMatrixSolver<double>*>(solver.get()), nullptr);
    EXPECT_EQ(solver->get_matrix(), matrix.get());
    EXPECT_EQ(solver->get_rhs(), rhs.get());
    // A direct solver has no residual, solved or not.
    EXPECT_EQ(solver->get_residual_norm(), 0.0);

    // From here the factories are called without the direct argument, matching a selection made
    // through the general setting.
    select(SolverMUMPS, false);
    auto mumps_matrix = create_matrix<double>();
    auto mumps_rhs = create_vector<double>();
    EXPECT_EQ(typeid(*mumps_matrix), typeid(MumpsMatrix<double>));
    EXPECT_EQ(typeid(*mumps_rhs), typeid(SimpleVector<double>));
    auto mumps = create_linear_solver<double>(mumps_matrix.get(), mumps_rhs.get());
    EXPECT_NE(dynamic_cast<MumpsSolver<double>*>(mumps.get()), nullptr);
    EXPECT_EQ(mumps->get_residual_norm(), 0.0);

    // The automatic choice among the direct back ends reads compressed columns.
    select(SolverAutomaticDirect, false);
    auto automatic_matrix = create_matrix<double>();
    auto automatic_rhs = create_vector<double>();
    EXPECT_EQ(typeid(*automatic_matrix), typeid(CSCMatrix<double>));
    EXPECT_EQ(typeid(*automatic_rhs), typeid(SimpleVector<double>));
    auto automatic = create_linear_solver<double>(automatic_matrix.get(), automatic_rhs.get());
    EXPECT_NE(dynamic_cast<AutomaticDirectSolver<double>*>(automatic.get()), nullptr);
}

TEST_F(SolverFactories, IterativeBackEndKinds)
{
    // Both PARALUTION solvers must get the same matrix and vector kinds, so one body serves them
    // and only the expected solver class differs.
    for (int type : {SolverParalutionIterative, SolverParalutionAMG}) {
        select(type, false);
        auto matrix = create_matrix<double>();
        auto rhs = create_vector<double>();
        EXPECT_EQ(typeid(*matrix), typeid(ParalutionMatrix<double>));
        EXPECT_EQ(typeid(*rhs), typeid(ParalutionVector<double>));
        auto solver = create_linear_solver<double>(matrix.get(), rhs.get());
        if (type == SolverParalutionIterative)
            EXPECT_NE(dynamic_cast<IterativeParalutionLinearMatrixSolver<double>*>(solver.get()),
                      nullptr);
        else
            EXPECT_NE(dynamic_cast<AMGParalutionLinearMatrixSolver<double>*>(solver.get()),
                      nullptr);
        EXPECT_EQ(solver->get_matrix(), matrix.get());

        // The solver shares the back end's arrays, so plain kinds do not do.
        CSRMatrix<double> rows;
        SimpleVector<double> plain_rhs;
        // Each call replaces just one of the two arguments by a plain kind, which shows that the
        // matrix and the right-hand side are checked separately, each with its own message.
        EXPECT_EQ(failure_of([&] { create_linear_solver<double>(&rows, rhs.get()); }),
                  "The matrix given to create_linear_solver() was not made for the selected "
                  "matrix solver.");
        EXPECT_EQ(failure_of([&] { create_linear_solver<double>(matrix.get(), &plain_rhs); }),
                  "The right-hand side given to create_linear_solver() was not made for the "
                  "selected matrix solver.");
    }
}

TEST_F(SolverFactories, TheSolverNeedsTheBackEndsKinds)
{
    select(SolverUMFPACK, false);
    CSRMatrix<double> rows;
    CSCMatrix<double> columns;
    SimpleVector<double> rhs;
    EXPECT_EQ(failure_of([&] { create_linear_solver<double>(&rows, &rhs); }),
              "The matrix given to create_linear_solver() was not made for the selected matrix "
              "solver.");
    // A null right-hand side is refused with the same message as one of a wrong kind.
    EXPECT_EQ(failure_of([&] { create_linear_solver<double>(&columns, nullptr); }),
              "The right-hand side given to create_linear_solver() was not made for the selected "
              "matrix solver.");
}

namespace
{

/// What the application plugs in for the external solver program.
class ProgramSolver : public ExternalSolver<double>
{
public:
    using ExternalSolver<double>::ExternalSolver;
    // Never used for a real solve in these tests, so a size of 0 is enough.
    int get_matrix_size() override { return 0; }
    // These two accessors expose the inherited pointers, so the test can see that the hook's
    // arguments arrived unchanged.
    CSCMatrix<double>* given_matrix() const { return csc_matrix; }
    SimpleVector<double>* given_rhs() const { return simple_rhs; }
};

// Has the signature of the hook, so its address can be assigned to create_external_solver.
std::unique_ptr<ExternalSolver<double>> make_program_solver(CSCMatrix<double>* matrix,
                                                            SimpleVector<double>* rhs)
{
    return std::make_unique<ProgramSolver>(matrix, rhs);
}

} // namespace

TEST_F(SolverFactories, TheExternalSolverComesFromTheApplicationsHook)
{
    const auto default_hook = ExternalSolver<double>::create_external_solver;
    ExternalSolver<double>::create_external_solver = &make_program_solver;

    select(SolverExternal, false);
    auto matrix = create_matrix<double>();
    auto rhs = create_vector<double>();
    EXPECT_EQ(typeid(*matrix), typeid(CSCMatrix<double>));
    auto solver = create_linear_solver<double>(matrix.get(), rhs.get());
    // The hook is static and outlives the test, so it is restored before the assertions; a failing
    // ASSERT_NE returns from the test early.
    ExternalSolver<double>::create_external_solver = default_hook;

    auto* program = dynamic_cast<ProgramSolver*>(solver.get());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->given_matrix(), matrix.get());
    EXPECT_EQ(program->given_rhs(), rhs.get());
    // ProgramSolver does not override solve(), so both overloads end in the base class and report
    // the same text.
    EXPECT_EQ(failure_of([&] { program->solve(); }),
              "Method not overriden: ExternalSolver::solve().");
    EXPECT_EQ(failure_of([&] { program->solve(nullptr); }),
              "Method not overriden: ExternalSolver::solve().");
}

TEST_F(SolverFactories, SolverOptionsResetTheReuseScheme)
{
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
    EXPECT_EQ(solver.current_reuse_scheme(), ReuseNothing);
    // A scheme other than ReuseNothing is set before each reset, as the reset could not be seen
    // otherwise.
    solver.set_reuse_scheme(ReuseFactorization);
    solver.set_solver_option(5);
    EXPECT_EQ(solver.current_reuse_scheme(), ReuseNothing);
    solver.set_reuse_scheme(ReuseOrdering);
    solver.clear_solver_option();
    EXPECT_EQ(solver.current_reuse_scheme(), ReuseNothing);
    solver.set_reuse_scheme(ReuseOrdering);
    // Without an argument the call selects ReuseNothing, replacing the ReuseOrdering set just
    // above.
    solver.set_reuse_scheme();
    EXPECT_EQ(solver.current_reuse_scheme(), ReuseNothing);
}
