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
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

/// The other order: PETSc brings the MPI build of MUMPS, whose functions have the names of the
/// sequential library's; the MUMPS back end still solves by its own library.
void solve_by_petsc_then_by_mumps()
{
    const double iterative = grid_solution<ParalutionMatrix<double>, ParalutionVector<double>,
                                           IterativeParalutionLinearMatrixSolver<double>>();
    const double direct =
        grid_solution<MumpsMatrix<double>, SimpleVector<double>, MumpsSolver<double>>();
    if (!(std::abs(iterative - direct) < 1e-6 * std::abs(direct))) {
        std::fprintf(stderr, "the solutions differ: %.17g %.17g\n", direct, iterative);
        std::exit(4);
    }
    PetscPlatform::stop();
    std::exit(0);
}

/// How many entries the folder holds (-1 where it cannot be read).
int entry_count(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            count++;
    closedir(dir);
    return count;
}

/// Starts rounds of processes side by side, each solving iteratively in an MPI session of its
/// own, and ends with 0 when every one solved and no session folder was left behind.
void solve_in_processes_side_by_side()
{
    char temporary[] = "/tmp/mpi-sessions-XXXXXX";
    if (mkdtemp(temporary) == nullptr)
        std::exit(10);
    setenv("TMPDIR", temporary, /* overwrite = */ 1);
    for (int round = 0; round < 4; round++) {
        std::vector<pid_t> children;
        for (int i = 0; i < 8; i++) {
            const pid_t child = fork();
            if (child == 0) {
                const double direct =
                    grid_solution<MumpsMatrix<double>, SimpleVector<double>, MumpsSolver<double>>();
                const double iterative =
                    grid_solution<ParalutionMatrix<double>, ParalutionVector<double>,
                                  IterativeParalutionLinearMatrixSolver<double>>();
                PetscPlatform::stop();
                std::exit(std::abs(iterative - direct) < 1e-6 * std::abs(direct) ? 0 : 1);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            if (waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0)
                std::exit(11);
        }
    }
    const int left = entry_count(temporary);
    rmdir(temporary);
    std::exit(left == 0 ? 0 : 12);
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

TEST(PetscLoading, MumpsSolvesByItsOwnLibraryAfterPetscIsLoaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(solve_by_petsc_then_by_mumps(), ::testing::ExitedWithCode(0), "");
}

// Programs started together (tests run side by side, two windows opened at once) each keep their
// own MPI session: none fails to start because another ended, and none leaves its session behind.
TEST(PetscLoading, ProcessesSideBySideEachHaveAnMpiSessionOfTheirOwn)
{
    // A new process started from the beginning, so that MPI is not initialised before the fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(solve_in_processes_side_by_side(), ::testing::ExitedWithCode(0), "");
}
