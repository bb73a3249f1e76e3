/*
 * Assembles the same Poisson system in the storage of each back end, solves it, and compares the
 * solution with one reference computed by UMFPACK. A Method row describes a solver, solve_with()
 * builds the matching system and solver from it, and relative_difference() reduces the result to
 * one number for the test. The reference is computed once before the parameterized cases and
 * shared by them. A separate test uses the iteration counts instead of the solutions to see how
 * AMG behaves as the grid grows.
 */
#include "common/algebra/csc_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/solvers/amg_paralution_linear_matrix_solver.h"
#include "common/solvers/iterative_paralution_linear_matrix_solver.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/paralution_precond.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "grid_laplacian.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Every back end solves the 5-point Poisson problem on a grid of more than 10^5 unknowns; the
// direct solvers and the iterative ones (to a tight tolerance) must agree to 1e-8.

using namespace Vosmek;
using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;
using Vosmek::Preconditioners::PreconditionerType;

namespace
{

// 317^2 = 100489 unknowns.
constexpr int grid = 317;
// Iterative solves stop at this residual relative to ||b||; with the Laplacian's condition
// number (about 4 * 10^4 here) the solution is then far inside the 1e-8 the test demands.
constexpr double relative_tolerance = 1e-10;
// Bound on the largest error relative to the largest reference value, as relative_difference()
// computes it.
constexpr double agreement = 1e-8;

// Decides the matrix and vector classes as well as the solver class, since the two PARALUTION
// kinds need the library's own storage.
enum class Kind { Umfpack, Mumps, Krylov, Amg };

// A row of the solver table. The last two fields are read only for Kind::Krylov; the other rows
// must still fill them, and their values have no effect.
struct Method {
    const char* name;
    Kind kind;
    IterSolverType krylov;
    PreconditionerType preconditioner;
};

// Googletest accepts only letters, digits and underscores in such names and needs them to be
// unique, which limits what a row may use as its name.
std::string method_name(const ::testing::TestParamInfo<Method>& info)
{
    return info.param.name;
}

using GridLaplacian::System;

// Gives the reference solution and also serves the UMFPACK row, which therefore compares two
// separate runs of the same solver.
std::vector<double> solve_with_umfpack(int n)
{
    System<CSCMatrix<double>, SimpleVector<double>> system(n);
    UMFPackLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    solver.solve();
    // The values are copied out because the solver and the system are local and end with this
    // function.
    return std::vector<double>(solver.get_sln_vector(), solver.get_sln_vector() + n * n);
}

/// Solves with the method; iterations is -1 for the direct solvers.
std::vector<double> solve_with(const Method& method, int n, int& iterations)
{
    // Set first, so the direct solvers need no code of their own for it; the iterative branches
    // overwrite it after solving.
    iterations = -1;
    switch (method.kind) {
    case Kind::Umfpack:
        return solve_with_umfpack(n);
    case Kind::Mumps: {
        System<MumpsMatrix<double>, SimpleVector<double>> system(n);
        MumpsSolver<double> solver(&system.matrix, &system.rhs);
        solver.solve();
        return std::vector<double>(solver.get_sln_vector(), solver.get_sln_vector() + n * n);
    }
    case Kind::Krylov: {
        // The system is declared before the solver that holds pointers to its parts, so it is
        // destroyed after it. The other branches keep this order too.
        System<ParalutionMatrix<double>, ParalutionVector<double>> system(n);
        IterativeParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
        solver.set_solver_type(method.krylov);
        solver.set_precond(new Preconditioners::ParalutionPrecond<double>(method.preconditioner));
        solver.set_max_iterations(5000);
        solver.set_tolerance(relative_tolerance, RelativeTolerance);
        solver.solve();
        iterations = solver.get_iteration_count();
        return std::vector<double>(solver.get_sln_vector(), solver.get_sln_vector() + n * n);
    }
    case Kind::Amg: {
        System<ParalutionMatrix<double>, ParalutionVector<double>> system(n);
        AMGParalutionLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
        // Only the tolerance is set here; the iteration limit stays at the solver's own default.
        solver.set_tolerance(relative_tolerance, RelativeTolerance);
        solver.solve();
        iterations = solver.get_iteration_count();
        return std::vector<double>(solver.get_sln_vector(), solver.get_sln_vector() + n * n);
    }
    }
    // No enumerator leads here. An empty result would fail the size check in AgreeWithUmfpack.
    return {};
}

// Divides the largest absolute difference by the largest absolute reference value. For x = {1,
// 2.1} and reference {1, 2} this is 0.1 / 2 = 0.05. The reference needs at least as many entries
// as x and one that is not zero.
double relative_difference(const std::vector<double>& x, const std::vector<double>& reference)
{
    double difference = 0, size = 0;
    for (size_t i = 0; i < x.size(); i++) {
        difference = std::max(difference, std::abs(x[i] - reference[i]));
        size = std::max(size, std::abs(reference[i]));
    }
    return difference / size;
}

class PoissonSolvers : public ::testing::TestWithParam<Method>
{
protected:
    static void SetUpTestSuite()
    {
        // The solver objects print nothing between the results.
        VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 0);
        // Solved once for the suite, because repeating a solve with 100489 unknowns for each row
        // would only cost time.
        reference = new std::vector<double>(solve_with_umfpack(grid));
    }
    static void TearDownTestSuite()
    {
        delete reference;
        reference = nullptr;
    }
    // Static because googletest creates a new fixture object for each row; it is null outside the
    // run of the suite.
    static std::vector<double>* reference;
};

std::vector<double>* PoissonSolvers::reference = nullptr;

} // namespace

TEST_P(PoissonSolvers, AgreeWithUmfpack)
{
    const Method& method = GetParam();
    int iterations = 0;
    const std::vector<double> x = solve_with(method, grid, iterations);
    // Must stop the test on a mismatch, since the comparison indexes the reference by the length
    // of x.
    ASSERT_EQ(x.size(), reference->size());
    const double difference = relative_difference(x, *reference);
    std::printf("%-16s %6d unknowns  %5d iterations  relative difference %.2e\n", method.name,
                grid * grid, iterations, difference);
    EXPECT_LT(difference, agreement);
}

// The direct rows and the AMG row carry CG and Jacobi merely as fillers.
INSTANTIATE_TEST_SUITE_P(
    Methods, PoissonSolvers,
    ::testing::Values(Method{"UMFPACK", Kind::Umfpack, CG, Preconditioners::Jacobi},
                      Method{"MUMPS", Kind::Mumps, CG, Preconditioners::Jacobi},
                      Method{"CG_Jacobi", Kind::Krylov, CG, Preconditioners::Jacobi},
                      Method{"CG_ILU", Kind::Krylov, CG, Preconditioners::ILU},
                      Method{"GMRES_MultiElimination", Kind::Krylov, GMRES,
                             Preconditioners::MultiElimination},
                      Method{"BiCGStab_ILU", Kind::Krylov, BiCGStab, Preconditioners::ILU},
                      Method{"CR_ILU", Kind::Krylov, CR, Preconditioners::ILU},
                      Method{"AMG", Kind::Amg, CG, Preconditioners::Jacobi}),
    method_name);

TEST(PoissonAmg, IterationsStayNearlyFlatWhenTheGridGrowsFourfold)
{
    // This test does not use the fixture, so it has to switch the printing off itself.
    VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 0);
    const Method amg{"AMG", Kind::Amg, CG, Preconditioners::Jacobi};
    int coarse_iterations = 0, fine_iterations = 0;
    solve_with(amg, grid / 2, coarse_iterations);
    // The side is 2 * 158 = 316 rather than 317, which makes the unknowns grow exactly fourfold,
    // from 24964 to 99856.
    solve_with(amg, 2 * (grid / 2), fine_iterations);
    std::printf("AMG: %d iterations at %d unknowns, %d at %d unknowns\n", coarse_iterations,
                (grid / 2) * (grid / 2), fine_iterations, 4 * (grid / 2) * (grid / 2));
    // Rules out a count of 0 or the -1 of a direct solve, with which the comparison below would
    // say nothing about multigrid.
    EXPECT_GT(coarse_iterations, 0);
    // Multigrid converges at a rate independent of the mesh size: four times the unknowns may
    // cost a few more cycles, not a growth like CG's (which doubles).
    EXPECT_LE(fine_iterations, coarse_iterations + 3);
}
