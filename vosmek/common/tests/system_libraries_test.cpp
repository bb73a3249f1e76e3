#include "../../vosmek2d/tests/temp_file.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/matrix_files.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "common/system_libraries.h"
#include "grid_laplacian.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Vosmek;
using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;
using Vosmek::Vosmek2D::Testing::TempFile;

namespace
{

/// Whether a shared object whose file name contains the text is mapped into this process.
bool mapped(const std::string& text)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

/// The libraries the engine opens on demand, by a part of their file names.
const char* const umfpack = "libumfpack";
const char* const blas = "blas";
const char* const mumps = "libdmumps_seq";
const char* const mpi = "libmpi.so";
const char* const matio = "libmatio";

/// The first entry of the solution of a 10 x 10 grid Laplacian by the given back end's kinds.
template <typename MatrixKind, typename SolverKind> double grid_solution()
{
    GridLaplacian::System<MatrixKind, SimpleVector<double>> system(/* n = */ 10);
    SolverKind solver(&system.matrix, &system.rhs);
    solver.solve();
    return solver.get_sln_vector()[0];
}

/// Ends the process with the number of the step whose expectation failed, printed.
void fail(int step, const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(step);
}

/// What a fresh process finds as it uses one library after the other.
void use_the_libraries_one_by_one(const std::string& mat_file)
{
    for (const char* library : {umfpack, blas, mumps, mpi, matio})
        if (mapped(library))
            fail(1, "a solver library is loaded at the start");
    const double direct = grid_solution<CSCMatrix<double>, UMFPackLinearMatrixSolver<double>>();
    if (!mapped(umfpack) || !mapped(blas))
        fail(2, "an UMFPACK solve ran without UMFPACK and the BLAS loaded");
    if (mapped(mumps) || mapped(mpi) || mapped(matio))
        fail(3, "an UMFPACK solve loaded MUMPS, MPI or matio");
    const double by_mumps = grid_solution<MumpsMatrix<double>, MumpsSolver<double>>();
    if (!mapped(mumps))
        fail(4, "a MUMPS solve ran without MUMPS loaded");
    // The sequential MUMPS carries its own stand-in for MPI: Open MPI is not started.
    if (mapped(mpi))
        fail(9, "a MUMPS solve loaded MPI");
    if (!(std::abs(by_mumps - direct) < 1e-12 * std::abs(direct)))
        fail(5, "the solutions of UMFPACK and MUMPS differ");
    if (mapped(matio))
        fail(6, "matio is loaded before a MAT file is written");
    const double values[] = {1.5, -2.0, 4.25};
    MatrixFiles::write_vector(values, 3, mat_file, "v", FormatMatlabMat, "%lf");
    if (!mapped(matio))
        fail(7, "a MAT file was written without matio loaded");
    const bool read_back = MatrixFiles::read_vector(mat_file, "v", FormatMatlabMat) ==
                           std::vector<double>(values, values + 3);
    // The process ends here, before the file's owner would remove it.
    std::remove(mat_file.c_str());
    if (!read_back)
        fail(8, "the MAT file does not read back");
    std::exit(0);
}

/// What a fresh process finds as it opens a solver library that links the BLAS: the engine has
/// opened the BLAS first, as it opens it (not the loader as the solver library's dependency).
void open_a_solver_library()
{
    if (SystemLibraries::blas().is_open() || mapped(blas))
        fail(1, "the BLAS is loaded at the start");
    SystemLibraries::cholmod().symbol("cholmod_start");
    if (!SystemLibraries::blas().is_open())
        fail(2, "CHOLMOD was opened before the engine opened the BLAS");
    std::exit(0);
}

} // namespace

// The solvers' libraries (with BLAS, LAPACK and MPI some fifty shared objects) are opened by the
// first call that needs them, not at the program's start; each back end solves as before.
TEST(SystemLibraries, EachLibraryIsLoadedByItsFirstUseOnly)
{
    const TempFile mat_file("system_libraries.mat");
    // A death test in the threadsafe style runs in a new process started from the beginning,
    // so no earlier case of this program can have loaded a library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(use_the_libraries_one_by_one(mat_file.path), ::testing::ExitedWithCode(0), "");
}

TEST(SystemLibraries, ASolverLibraryOpensTheBlasFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(open_a_solver_library(), ::testing::ExitedWithCode(0), "");
}

TEST(SystemLibraries, AMissingLibraryOrFunctionIsReportedByName)
{
    SystemLibrary missing("libzarvo_no_such_library.so.0");
    try {
        missing.symbol("anything");
        FAIL() << "a missing library was opened";
    } catch (const Exceptions::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("The library libzarvo_no_such_library.so.0 could "
                                             "not be loaded: "),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(missing.is_open());

    SystemLibrary c_library("libc.so.6");
    EXPECT_NE(c_library.symbol("strlen"), nullptr);
    EXPECT_TRUE(c_library.is_open());
    EXPECT_EQ(c_library.find("zarvo_no_such_function"), nullptr);
    try {
        c_library.symbol("zarvo_no_such_function");
        FAIL() << "a missing function was found";
    } catch (const Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "The library libc.so.6 could not be loaded: it lacks zarvo_no_such_function.");
    }
}
