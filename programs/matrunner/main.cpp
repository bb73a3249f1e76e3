// matrunner: solves one linear system A x = b from exchange files in a process of its own.
// The matrix and the right-hand side are read from BSON files that the engine wrote, the
// solution is written in the same format; nothing goes to standard output, a failure's text
// goes to standard error and the exit status says whether the solution file was written.

#include "common/algebra/csc_matrix.h"
#include "common/algebra/matrix_export_format.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/solvers/direct_solver.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <tclap/CmdLine.h>

namespace
{

using Vosmek::Algebra::CSCMatrix;
using Vosmek::Algebra::FormatBson;
using Vosmek::Algebra::MumpsMatrix;
using Vosmek::Algebra::SimpleVector;

/// What one run needs: the system's containers and the back end over them.
struct Run {
    SimpleVector<double> rhs;
    std::unique_ptr<CSCMatrix<double>> matrix;
    std::unique_ptr<Vosmek::Solvers::DirectSolver<double>> solver;
};

/// Makes the matrix and the back end named by the option "solver".
/// @throws TCLAP::ArgException for a name other than "umfpack" and "mumps".
void choose_back_end(Run& run, const TCLAP::ValueArg<std::string>& solver)
{
    if (solver.getValue() == "umfpack") {
        run.matrix = std::make_unique<CSCMatrix<double>>();
        run.solver = std::make_unique<Vosmek::Solvers::UMFPackLinearMatrixSolver<double>>(
            run.matrix.get(), &run.rhs);
    } else if (solver.getValue() == "mumps") {
        auto matrix = std::make_unique<MumpsMatrix<double>>();
        run.solver = std::make_unique<Vosmek::Solvers::MumpsSolver<double>>(matrix.get(), &run.rhs);
        run.matrix = std::move(matrix);
    } else {
        throw TCLAP::ArgException("Unknown solver \"" + solver.getValue() +
                                      "\" (use \"umfpack\" or \"mumps\")",
                                  solver.toString());
    }
}

/// Reads the system, solves it and writes the solution file (only after a successful solve).
void solve(Run& run, const std::string& matrix_file, const std::string& rhs_file,
           const std::string& solution_file)
{
    run.matrix->import_from_file(matrix_file, "matrix", FormatBson);
    run.rhs.import_from_file(rhs_file, "rhs", FormatBson);
    run.solver->solve();
    SimpleVector<double> solution(run.rhs.get_size());
    solution.assign_from(run.solver->get_sln_vector());
    // Entries beyond the doubles' range (or NaN in the files) give a solution of infinities that
    // the back ends report as success; the caller must not take it for one.
    for (unsigned int i = 0; i < solution.get_size(); i++)
        if (!std::isfinite(solution.get(i)))
            throw std::runtime_error("The solution is not finite (entry " + std::to_string(i) +
                                     "): the system's numbers are out of range.");
    solution.export_to_file(solution_file, "sln", FormatBson, "%lf");
}

} // namespace

int main(int argc, char** argv)
{
    try {
        TCLAP::CmdLine cmd("Solver MUMPS", ' ', "none");
        TCLAP::ValueArg<std::string> solver("o", "solver", "Solver", true, "", "string");
        TCLAP::ValueArg<std::string> matrix("m", "matrix", "Matrix", true, "", "string");
        TCLAP::ValueArg<std::string> rhs("r", "rhs", "RHS", true, "", "string");
        TCLAP::ValueArg<std::string> solution("s", "solution", "Solution", true, "", "string");
        // Accepted for the caller's sake: both back ends are direct solvers.
        TCLAP::ValueArg<std::string> initial("i", "initial", "Initial vector", false, "", "string");
        cmd.add(solver);
        cmd.add(matrix);
        cmd.add(rhs);
        cmd.add(solution);
        cmd.add(initial);
        cmd.parse(argc, argv);

        Run run;
        choose_back_end(run, solver);
        try {
            solve(run, matrix.getValue(), rhs.getValue(), solution.getValue());
        } catch (const Vosmek::Exceptions::IOException& e) {
            // The engine's file failures carry no text of their own: name the file.
            const bool reading =
                e.get_direction() == Vosmek::Exceptions::IOException::DirectionRead;
            std::cerr << "Cannot " << (reading ? "read" : "write") << " the file "
                      << e.get_filename() << "." << std::endl;
            return 1;
        } catch (const std::exception& e) {
            std::cerr << e.what() << std::endl;
            return 1;
        }
        return 0;
    } catch (const TCLAP::ArgException& e) {
        std::cerr << "error: " << e.error() << " for arg " << e.argId() << std::endl;
        return 1;
    }
}
