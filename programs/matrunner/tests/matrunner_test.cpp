/*
 * Checks the matrix solver program from outside, by its exit status, its two output streams and
 * the solution file it leaves. ExchangeFolder gives each test a temporary directory and starts the
 * program there, and write_system fills that directory with a system whose solution is known in
 * closed form. The success tests compare the solution file with that form. The failure tests are
 * driven by a table: each writes a good system first, lets one function spoil it, and only then
 * runs the program, so a spoiling function needs to change just the part it is about.
 */
#include "common/algebra/csc_matrix.h"
#include "common/algebra/matrix_export_format.h"
#include "common/algebra/simple_vector.h"

#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The program runs as the application runs it: a child process with exchange files.

using namespace Vosmek::Algebra;

namespace
{

// A status of -1 means that the child did not exit by itself, for example because a signal ended
// it. This keeps a crash apart from the status 1 of a reported failure.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    // F_OK asks only whether the name exists, so a directory counts as well as a file.
    return access(path.c_str(), F_OK) == 0;
}

/// A folder of its own for each test's exchange files.
class ExchangeFolder
{
public:
    ExchangeFolder()
    {
        std::string pattern = ::testing::TempDir() + "matrunner_XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends
        // in a null character.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        folder = mkdtemp(name.data());
    }
    ~ExchangeFolder()
    {
        // Some tests put a directory where a file is usual, so both calls are tried on each name
        // and the one that does not fit simply fails. The last rmdir removes only an empty
        // directory: a test that leaves a file under a new name must add that name here.
        for (const char* file : {"solver_matrix", "solver_rhs", "solver_sln", "out", "err"}) {
            unlink(path(file).c_str());
            rmdir(path(file).c_str());
        }
        rmdir(folder.c_str());
    }
    std::string path(const std::string& file) const { return folder + "/" + file; }

    /// Runs the program with the arguments; standard output and error go to files here.
    Outcome run(const std::vector<std::string>& arguments) const
    {
        // Both paths are built before the fork, so the child finds them ready and the parent reads
        // the same files afterwards.
        const std::string out = path("out"), err = path("err");
        const pid_t child = fork();
        if (child == 0) {
            const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The redirection has to come before execv, because the new program inherits the open
            // descriptors 1 and 2.
            dup2(out_fd, STDOUT_FILENO);
            dup2(err_fd, STDERR_FILENO);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(MATRUNNER_PATH));
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            // execv finds the end of the argument list by this null pointer.
            argv.push_back(nullptr);
            execv(MATRUNNER_PATH, argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and stream buffers
            // copied from the test process, and 127 differs from the statuses 0 and 1 that the
            // tests expect.
            _exit(127);
        }
        int status = 0;
        // Waiting for the end of the child makes sure that its output files are complete before
        // they are read.
        waitpid(child, &status, 0);
        Outcome outcome;
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = read_file(out);
        outcome.err = read_file(err);
        return outcome;
    }

    /// The usual command line: the back end and the three exchange files.
    Outcome solve(const std::string& back_end) const
    {
        return run({"-o", back_end, "-m", path("solver_matrix"), "-r", path("solver_rhs"), "-s",
                    path("solver_sln")});
    }

private:
    std::string folder;
};

constexpr int size = 30;

double exact(int i)
{
    // The divisor is a double, so neighbouring entries differ: exact(3) is cos(0.75), where an
    // integer division would give cos(0).
    return std::cos(i / 4.0);
}

/// Writes a non-symmetric system whose solution is exact(i), as the engine writes it.
void write_system(const ExchangeFolder& folder, int rhs_size = size)
{
    CSCMatrix<double> matrix;
    // The pattern must name each position before alloc; the loop after it adds values at exactly
    // the same positions.
    matrix.begin_pattern(size);
    for (int i = 0; i < size; i++) {
        matrix.pattern_add(i, i);
        if (i > 0)
            matrix.pattern_add(i, i - 1);
        if (i + 3 < size)
            matrix.pattern_add(i, i + 3);
    }
    matrix.alloc();
    SimpleVector<double> rhs(rhs_size);
    for (int i = 0; i < size; i++) {
        // Each row holds 4 on the diagonal and at most -1 and -2 beside it. As 4 > 1 + 2, the
        // matrix is strictly diagonally dominant, so it is regular and well conditioned. The
        // unequal off-diagonal entries make a mix-up of rows and columns show in the solution.
        matrix.add(i, i, 4.0);
        if (i > 0)
            matrix.add(i, i - 1, -1.0);
        if (i + 3 < size)
            matrix.add(i, i + 3, -2.0);
        // The value is row i times the exact solution. Row 0 has no left neighbour and gives 4
        // cos(0) - 2 cos(0.75), about 2.537. The test on rhs_size keeps a shortened vector from
        // being written past its end.
        if (i < rhs_size)
            rhs.set(i, 4.0 * exact(i) - (i > 0 ? exact(i - 1) : 0.0) -
                           (i + 3 < size ? 2.0 * exact(i + 3) : 0.0));
    }
    matrix.export_to_file(folder.path("solver_matrix"), "matrix", FormatBson);
    rhs.export_to_file(folder.path("solver_rhs"), "rhs", FormatBson);
}

} // namespace

// The parameter is the name passed to the program's -o option.
class BackEnds : public ::testing::TestWithParam<const char*>
{
};

TEST_P(BackEnds, SolveTheEnginesExchangeFiles)
{
    ExchangeFolder folder;
    write_system(folder);
    const Outcome outcome = folder.solve(GetParam());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");

    SimpleVector<double> solution;
    solution.import_from_file(folder.path("solver_sln"), "sln", FormatBson);
    // A wrong size ends the test here, before the loop reads entries that might not exist.
    ASSERT_EQ(solution.get_size(), static_cast<unsigned int>(size));
    for (int i = 0; i < size; i++)
        EXPECT_NEAR(solution.get(i), exact(i), 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Names, BackEnds, ::testing::Values("umfpack", "mumps"));

TEST(Matrunner, TheInitialVectorIsAcceptedAndNotRead)
{
    ExchangeFolder folder;
    write_system(folder);
    // The --initial option names a file that does not exist, so success shows that the program
    // never needs it. This run also covers the long option names, where ExchangeFolder::solve uses
    // the short ones.
    const Outcome outcome =
        folder.run({"--initial", folder.path("no_such_file"), "--solver", "mumps", "--matrix",
                    folder.path("solver_matrix"), "--rhs", folder.path("solver_rhs"), "--solution",
                    folder.path("solver_sln")});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(exists(folder.path("solver_sln")));
}

struct Failure {
    const char* name;
    /// Spoils the exchange files before the run.
    void (*spoil)(const ExchangeFolder&);
    const char* back_end;
    /// Expected at the start of standard error.
    const char* error_start;
};

class Failures : public ::testing::TestWithParam<Failure>
{
};

TEST_P(Failures, ExitWithStatusOneAndWriteNoSolution)
{
    const Failure& c = GetParam();
    ExchangeFolder folder;
    write_system(folder);
    c.spoil(folder);
    const Outcome outcome = folder.solve(c.back_end);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // Searching backwards from position 0 can match only at position 0, so this tests how the text
    // starts without scanning the rest.
    EXPECT_EQ(outcome.err.rfind(c.error_start, 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.err.back(), '\n');
    // The keyword struct is needed because stat is also the name of the function called below.
    struct stat status {
    };
    // Only a regular file counts as a solution, since block_solution leaves a directory of that
    // name on purpose.
    EXPECT_FALSE(stat(folder.path("solver_sln").c_str(), &status) == 0 && S_ISREG(status.st_mode));
}

// For the cases where the back end's name is the mistake and the files stay good.
void nothing(const ExchangeFolder&) {}

void remove_matrix(const ExchangeFolder& folder)
{
    unlink(folder.path("solver_matrix").c_str());
}

void corrupt_matrix(const ExchangeFolder& folder)
{
    std::ofstream(folder.path("solver_matrix"), std::ios::binary) << "not a BSON document";
}

void truncate_rhs(const ExchangeFolder& folder)
{
    // The data must be in memory before the next line, because opening the file for writing
    // empties it.
    const std::string data = read_file(folder.path("solver_rhs"));
    std::ofstream(folder.path("solver_rhs"), std::ios::binary) << data.substr(0, data.size() / 2);
}

void shorten_rhs(const ExchangeFolder& folder)
{
    // Writes both files again, with 30 rows in the matrix but 29 entries in the right-hand side.
    write_system(folder, size - 1);
}

// All 30 entries lie in column 0, so columns 1 to 29 are empty and the matrix is singular by its
// pattern alone, whatever the values.
void make_singular(const ExchangeFolder& folder)
{
    CSCMatrix<double> matrix;
    matrix.begin_pattern(size);
    for (int i = 0; i < size; i++)
        matrix.pattern_add(i, 0);
    matrix.alloc();
    for (int i = 0; i < size; i++)
        matrix.add(i, 0, 1.0);
    matrix.export_to_file(folder.path("solver_matrix"), "matrix", FormatBson);
}

void empty_matrix(const ExchangeFolder& folder)
{
    // Opening for output already cuts the file to zero bytes; it still exists, unlike in
    // remove_matrix.
    std::ofstream(folder.path("solver_matrix"), std::ios::binary).flush();
}

void folder_as_matrix(const ExchangeFolder& folder)
{
    // The file has to go first, as mkdir fails on a name that is taken.
    unlink(folder.path("solver_matrix").c_str());
    mkdir(folder.path("solver_matrix").c_str(), 0700);
}

/// Size 3, 4 entries, column offsets 0, 2, 5: the second column runs past the entries.
void offsets_past_the_entries(const ExchangeFolder& folder)
{
    CSCMatrix<double> matrix;
    matrix.begin_pattern(3);
    for (int i = 0; i < 3; i++)
        matrix.pattern_add(i, i);
    matrix.pattern_add(1, 0);
    matrix.alloc();
    // The offsets that fit this pattern are 0, 2, 3, 4. With 5 in the third place, column 1 claims
    // entries 2 to 4 although the last entry is 3, and the offsets no longer ascend to the final
    // 4.
    matrix.get_Ap()[1] = 2;
    matrix.get_Ap()[2] = 5;
    matrix.export_to_file(folder.path("solver_matrix"), "matrix", FormatBson);
}

/// The third row is the sum of the first two; round-off leaves the last pivot tiny, not zero.
void exactly_singular(const ExchangeFolder& folder)
{
    const double rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {5, 7, 9}};
    CSCMatrix<double> matrix;
    matrix.begin_pattern(3);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            matrix.pattern_add(i, j);
    matrix.alloc();
    // The right-hand side is replaced too, because its 30 entries would not fit a matrix of size 3
    // and the run could fail for that reason instead.
    SimpleVector<double> rhs(3);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++)
            matrix.add(i, j, rows[i][j]);
        rhs.set(i, 1.0);
    }
    matrix.export_to_file(folder.path("solver_matrix"), "matrix", FormatBson);
    rhs.export_to_file(folder.path("solver_rhs"), "rhs", FormatBson);
}

/// A right-hand side beyond the largest double (a text of 1.8e308 reads as infinity): the
/// back ends solve it without complaint, to a solution of infinities.
void huge_rhs(const ExchangeFolder& folder)
{
    // The good matrix stays in place, so the numbers of the right-hand side are the only thing out
    // of order.
    SimpleVector<double> rhs(size);
    for (int i = 0; i < size; i++)
        rhs.set(i, -std::numeric_limits<double>::infinity());
    rhs.export_to_file(folder.path("solver_rhs"), "rhs", FormatBson);
}

void nan_in_matrix(const ExchangeFolder& folder)
{
    // An identity matrix of the right size except for entry (7, 7), so neither the pattern nor the
    // dimensions can be the cause of the failure.
    CSCMatrix<double> matrix;
    matrix.begin_pattern(size);
    for (int i = 0; i < size; i++)
        matrix.pattern_add(i, i);
    matrix.alloc();
    for (int i = 0; i < size; i++)
        matrix.add(i, i, i == 7 ? std::nan("") : 1.0);
    matrix.export_to_file(folder.path("solver_matrix"), "matrix", FormatBson);
}

// The system itself stays solvable, so the run gets through reading and solving and fails only at
// the export.
void block_solution(const ExchangeFolder& folder)
{
    // A folder where the solution file should be.
    mkdir(folder.path("solver_sln").c_str(), 0700);
}

// The expected start of the message tells which stage stopped the run: "Cannot read" or "Cannot
// write" comes from the handler for file failures, "error:" from the one for argument errors, and
// the others are the exception's own text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        Failure{"MissingMatrix", remove_matrix, "mumps", "Cannot read the file "},
        Failure{"CorruptMatrix", corrupt_matrix, "mumps", "The file "},
        Failure{"TruncatedRhs", truncate_rhs, "umfpack", "The file "},
        Failure{"RhsOfAnotherSize", shorten_rhs, "mumps", ""},
        Failure{"SingularMumps", make_singular, "mumps", "Linear solver failed because: "},
        Failure{"SingularUmfpack", make_singular, "umfpack", "Linear solver failed because: "},
        Failure{"EmptyMatrix", empty_matrix, "umfpack", "Cannot read the file "},
        Failure{"FolderAsMatrix", folder_as_matrix, "mumps", "Cannot read the file "},
        Failure{"OffsetsPastTheEntries", offsets_past_the_entries, "umfpack", "The file "},
        Failure{"NumericallySingularMumps", exactly_singular, "mumps",
                "Linear solver failed because: Numerically singular matrix."},
        Failure{"NumericallySingularUmfpack", exactly_singular, "umfpack",
                "Linear solver failed because: UMFPACK numeric factorization: numerically "
                "singular matrix"},
        Failure{"UnwritableSolution", block_solution, "umfpack", "Cannot write the file "},
        Failure{"OverflowingSolutionMumps", huge_rhs, "mumps", "The solution is not finite"},
        Failure{"OverflowingSolutionUmfpack", huge_rhs, "umfpack", "The solution is not finite"},
        Failure{"NanInTheMatrix", nan_in_matrix, "umfpack", ""},
        Failure{"CapitalisedBackEnd", nothing, "UMFPACK", "error: Unknown solver \"UMFPACK\""},
        Failure{"AbbreviatedBackEnd", nothing, "umf", "error: Unknown solver \"umf\""}),
    [](const ::testing::TestParamInfo<Failure>& info) { return info.param.name; });

TEST(Matrunner, AMissingOptionIsRejectedBeforeAnyFileIsTouched)
{
    ExchangeFolder folder;
    write_system(folder);
    const Outcome outcome = folder.run(
        {"-o", "mumps", "-m", folder.path("solver_matrix"), "-r", folder.path("solver_rhs")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // Only the option's name is looked for, as the rest of the text is laid out by TCLAP.
    EXPECT_NE(outcome.err.find("solution"), std::string::npos) << outcome.err;
    EXPECT_FALSE(exists(folder.path("solver_sln")));
}

TEST(Matrunner, HelpAndVersion)
{
    ExchangeFolder folder;
    // TCLAP answers --help and --version itself, on standard output and with status 0, even though
    // the required options are absent. The texts looked for are those given to CmdLine and the
    // ValueArg objects in the program.
    const Outcome help = folder.run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"Solver MUMPS", "--solver", "--matrix", "--rhs", "--solution",
                             "--initial", "Initial vector"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    const Outcome version = folder.run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("none"), std::string::npos) << version.out;
}
