#include "common/algebra/mumps_matrix.h"
#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/algebra/simple_vector.h"
#include "common/solvers/iterative_paralution_linear_matrix_solver.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/petsc_platform.h"
#include "grid_laplacian.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;

namespace
{

/// Whether PETSc's library is mapped into this process.
bool petsc_loaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libpetsc") != std::string::npos)
            return true;
    return false;
}

/// The first entry of the solution of a 10 x 10 grid Laplacian by the given back end's kinds.
template <typename MatrixKind, typename VectorKind, typename SolverKind> double grid_solution()
{
    GridLaplacian::System<MatrixKind, VectorKind> system(/* n = */ 10);
    SolverKind solver(&system.matrix, &system.rhs);
    solver.solve();
    return solver.get_sln_vector()[0];
}

/// What the run in a fresh process finds; it ends the process with the step that failed.
void solve_by_mumps_then_by_petsc()
{
    if (petsc_loaded()) {
        std::fputs("PETSc is loaded at the start\n", stderr);
        std::exit(1);
    }
    const double direct =
        grid_solution<MumpsMatrix<double>, SimpleVector<double>, MumpsSolver<double>>();
    if (petsc_loaded()) {
        std::fputs("a MUMPS solve loaded PETSc\n", stderr);
        std::exit(2);
    }
    const double iterative = grid_solution<ParalutionMatrix<double>, ParalutionVector<double>,
                                           IterativeParalutionLinearMatrixSolver<double>>();
    if (!petsc_loaded()) {
        std::fputs("an iterative solve ran without PETSc loaded\n", stderr);
        std::exit(3);
    }
    if (!(std::abs(iterative - direct) < 1e-6 * std::abs(direct))) {
        std::fprintf(stderr, "the solutions differ: %.17g %.17g\n", direct, iterative);
        std::exit(4);
    }
    PetscPlatform::stop();
    std::exit(0);
}

} // namespace

// A program that never chooses an iterative solver does not load PETSc (about a hundred
// libraries at start); the first iterative solve loads it and solves as the direct one does.
TEST(PetscLoading, PetscIsLoadedByTheFirstIterativeSolveOnly)
{
    // A death test in the threadsafe style runs in a new process started from the beginning,
    // so no earlier case of this program can have loaded PETSc.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(solve_by_mumps_then_by_petsc(), ::testing::ExitedWithCode(0), "");
}
