#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "common/solvers/automatic_direct_solver.h"
#include "grid_laplacian.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;
using Vosmek::Exceptions::LinearMatrixSolverException;
using BackEnd = AutomaticDirectSolver<double>::BackEnd;

namespace
{

constexpr int grid = 7;

/// The 5-point Laplacian of a grid, then `change` applied to its entries (row, column, value).
void laplacian(CSCMatrix<double>& matrix, SimpleVector<double>& rhs,
               const std::function<double(int, int, double)>& change)
{
    GridLaplacian::announce_pattern(matrix, grid);
    matrix.alloc();
    rhs.alloc(grid * grid);
    GridLaplacian::assemble(matrix, rhs, grid, 1);
    for (int column = 0; column < grid * grid; column++)
        for (int k = matrix.get_Ap()[column]; k < matrix.get_Ap()[column + 1]; k++)
            matrix.get_Ax()[k] = change(matrix.get_Ai()[k], column, matrix.get_Ax()[k]);
}

/// max |A x - b| / max |b|.
double relative_residual(const CSCMatrix<double>& matrix, const SimpleVector<double>& rhs,
                         const double* x)
{
    const int n = static_cast<int>(matrix.get_size());
    std::vector<double> r(rhs.get_c_array(), rhs.get_c_array() + n);
    for (int column = 0; column < n; column++)
        for (int k = matrix.get_Ap()[column]; k < matrix.get_Ap()[column + 1]; k++)
            r[matrix.get_Ai()[k]] -= matrix.get_Ax()[k] * x[column];
    double largest = 0.0, scale = 0.0;
    for (int i = 0; i < n; i++) {
        largest = std::max(largest, std::abs(r[i]));
        scale = std::max(scale, std::abs(rhs.get(i)));
    }
    return largest / scale;
}

struct Case {
    const char* name;
    std::function<double(int, int, double)> change;
    BackEnd expected;
};

} // namespace

// Each kind of matrix goes to the back end that is right for it and is solved to round-off:
// Cholesky for symmetric positive definite matrices, LU for the others, including the symmetric
// ones a Cholesky factorization gives up on.
TEST(AutomaticDirectSolver, SolvesEachMatrixByTheBackEndThatIsRightForIt)
{
    const auto same = [](int, int, double value) { return value; };
    const Case cases[] = {
        {"symmetric positive definite", same, BackEnd::Cholesky},
        {"symmetric to round-off",
         [](int row, int column, double value) {
             return row < column ? value * (1.0 + 1e-15) : value;
         },
         BackEnd::Cholesky},
        // Entries whose terms cancel keep the round-off of the terms, many times their own size.
        {"symmetric to the round-off of the diagonal",
         [](int row, int column, double value) {
             if (row == 0 && column == 1)
                 return 3.4332275390625e-16;
             if (row == 1 && column == 0)
                 return 3.35693359375e-16;
             return value;
         },
         BackEnd::Cholesky},
        {"symmetric negative definite", [](int, int, double value) { return -value; },
         BackEnd::Umfpack},
        {"symmetric indefinite",
         [](int row, int column, double value) { return row == column ? value - 4.3 : value; },
         BackEnd::Umfpack},
        {"unsymmetric",
         [](int row, int column, double value) { return row < column ? 0.5 * value : value; },
         BackEnd::Umfpack},
    };
    // The symmetry is read on one thread and, in parts, on several.
    const int previous = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    const Vosmek::Testing::FullTeams full_teams;
    const std::vector<std::pair<int, int>> runs = {{0, 1}, {0, 3}, {1, 3}, {2, 3},
                                                   {3, 3}, {4, 3}, {5, 1}, {5, 3}};
    for (const auto& [index, threads] : runs) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name + std::string(", threads ") + std::to_string(threads));
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
        CSCMatrix<double> matrix;
        SimpleVector<double> rhs;
        laplacian(matrix, rhs, c.change);
        AutomaticDirectSolver<double> solver(&matrix, &rhs);
        solver.solve();
        EXPECT_EQ(solver.back_end(), c.expected);
        ASSERT_NE(solver.get_sln_vector(), nullptr);
        EXPECT_LT(relative_residual(matrix, rhs, solver.get_sln_vector()), 1e-12);

        // Kept factors solve a new right-hand side by the same back end.
        rhs.set(3, rhs.get(3) + 1.0);
        solver.set_reuse_scheme(ReuseFactorization);
        solver.solve();
        EXPECT_EQ(solver.back_end(), c.expected);
        EXPECT_LT(relative_residual(matrix, rhs, solver.get_sln_vector()), 1e-12);
    }
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, previous);
}

// New values of the same pattern are looked at again: a matrix that stops being symmetric leaves
// the Cholesky factorization for LU.
TEST(AutomaticDirectSolver, NewValuesChooseAgain)
{
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    laplacian(matrix, rhs, [](int, int, double value) { return value; });
    AutomaticDirectSolver<double> solver(&matrix, &rhs);
    solver.solve();
    EXPECT_EQ(solver.back_end(), BackEnd::Cholesky);

    matrix.get_Ax()[1] *= 0.5;
    solver.set_reuse_scheme(ReuseOrdering);
    solver.solve();
    EXPECT_EQ(solver.back_end(), BackEnd::Umfpack);
    EXPECT_LT(relative_residual(matrix, rhs, solver.get_sln_vector()), 1e-12);
}

// Large unsymmetric systems go to MUMPS, whose multifrontal factorization overtakes UMFPACK's.
TEST(AutomaticDirectSolver, LargeUnsymmetricSystemsGoToMumps)
{
    const int n = static_cast<int>(AutomaticDirectSolver<double>::lu_size_limit) + 1;
    CSCMatrix<double> matrix;
    matrix.begin_pattern(n);
    for (int i = 0; i < n; i++)
        for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); j++)
            matrix.pattern_add(i, j);
    matrix.alloc();
    for (int i = 0; i < n; i++) {
        matrix.add(i, i, 3.0);
        if (i > 0)
            matrix.add(i, i - 1, -1.0);
        if (i + 1 < n)
            matrix.add(i, i + 1, -0.5);
    }
    SimpleVector<double> rhs(n);
    for (int i = 0; i < n; i++)
        rhs.set(i, 1.0 + (i % 3));
    AutomaticDirectSolver<double> solver(&matrix, &rhs);
    solver.solve();
    EXPECT_EQ(solver.back_end(), BackEnd::Mumps);
    EXPECT_LT(relative_residual(matrix, rhs, solver.get_sln_vector()), 1e-12);
}

// A singular matrix fails with the reason of the LU factorization it ends at, and leaves no
// solution.
TEST(AutomaticDirectSolver, ASingularMatrixFailsWithTheBackEndsReason)
{
    CSCMatrix<double> matrix;
    matrix.begin_pattern(2);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            matrix.pattern_add(i, j);
    matrix.alloc();
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            matrix.add(i, j, 1.0);
    SimpleVector<double> rhs(2);
    rhs.set(0, 1.0);
    AutomaticDirectSolver<double> solver(&matrix, &rhs);
    try {
        solver.solve();
        FAIL() << "a singular matrix was solved";
    } catch (const LinearMatrixSolverException& e) {
        EXPECT_NE(std::string(e.what()).find("UMFPACK"), std::string::npos) << e.what();
    }
    EXPECT_EQ(solver.get_sln_vector(), nullptr);
}
