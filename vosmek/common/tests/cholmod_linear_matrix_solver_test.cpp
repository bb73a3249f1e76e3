#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/solvers/cholmod_linear_matrix_solver.h"
#include "grid_laplacian.h"

#include <cmath>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <suitesparse/cholmod.h>
#include <vector>

using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;
using Vosmek::Exceptions::LinearMatrixSolverException;

// CHOLMOD's analysis and factorization, defined here so that the library's calls land in this
// program first: they count the calls, then hand over to CHOLMOD.
namespace
{
int analyze_calls = 0;
int factorize_calls = 0;

template <typename Function> Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" cholmod_factor* cholmod_analyze(cholmod_sparse* A, cholmod_common* common)
{
    using Analyze_fn = cholmod_factor* (*)(cholmod_sparse*, cholmod_common*);
    static const auto real = next_definition<Analyze_fn>("cholmod_analyze");
    analyze_calls++;
    return real(A, common);
}

extern "C" int cholmod_factorize(cholmod_sparse* A, cholmod_factor* L, cholmod_common* common)
{
    using Factorize_fn = int (*)(cholmod_sparse*, cholmod_factor*, cholmod_common*);
    static const auto real = next_definition<Factorize_fn>("cholmod_factorize");
    factorize_calls++;
    return real(A, L, common);
}

namespace
{

/// The grid Laplacian (symmetric positive definite) of n x n nodes and a solver over it.
struct LaplacianSystem {
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    CholmodLinearMatrixSolver<double> solver{&matrix, &rhs};

    explicit LaplacianSystem(int n = 40)
    {
        GridLaplacian::announce_pattern(matrix, n);
        matrix.alloc();
        rhs.alloc(n * n);
        GridLaplacian::assemble(matrix, rhs, n, /* threads = */ 2);
        analyze_calls = factorize_calls = 0;
    }

    /// Sets b = A x for a known x; returns x.
    std::vector<double> manufacture(double frequency)
    {
        std::vector<double> x(matrix.get_size());
        for (std::size_t i = 0; i < x.size(); i++)
            x[i] = std::sin(frequency * i) + 2.0;
        double* b = rhs.get_c_array();
        matrix.multiply_vector(x.data(), b, true);
        return x;
    }

    double max_error(const std::vector<double>& x) const
    {
        double error = 0;
        for (std::size_t i = 0; i < x.size(); i++)
            error = std::max(error, std::abs(solver.get_sln_vector()[i] - x[i]));
        return error;
    }
};

std::string failure_of(CholmodLinearMatrixSolver<double>& solver)
{
    try {
        solver.solve();
    } catch (const LinearMatrixSolverException& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace

// Each scheme keeps what it names over three solves of new values in the same pattern; the
// first solve of a fresh solver has nothing to reuse.
TEST(CholmodSolver, SolvesAndReusesWhatTheSchemeKeeps)
{
    struct Case {
        ReuseScheme scheme;
        int analyses;
        int factorizations;
    };
    for (const Case c : {Case{ReuseNothing, 3, 3}, Case{ReuseOrdering, 1, 3},
                         Case{ReuseOrderingAndScaling, 1, 3}, Case{ReuseFactorization, 1, 1}}) {
        SCOPED_TRACE(c.scheme);
        LaplacianSystem system;
        EXPECT_EQ(system.solver.get_sln_vector(), nullptr);
        EXPECT_EQ(system.solver.get_matrix_size(), 40 * 40);
        system.solver.set_reuse_scheme(c.scheme);
        for (const double frequency : {0.2, 0.5, 0.9}) {
            // The kept factor of the first matrix stays right for the whole run only when the
            // values do not change.
            if (c.scheme != ReuseFactorization)
                system.matrix.multiply_with_Scalar(frequency + 1.0);
            const std::vector<double> x = system.manufacture(frequency);
            system.solver.solve();
            EXPECT_LT(system.max_error(x), 1e-10);
        }
        EXPECT_EQ(analyze_calls, c.analyses);
        EXPECT_EQ(factorize_calls, c.factorizations);
    }
}

TEST(CholmodSolver, ANewSizeIsAnalysedAgainWhateverTheScheme)
{
    LaplacianSystem system(10);
    system.solver.set_reuse_scheme(ReuseFactorization);
    system.solver.solve();
    GridLaplacian::announce_pattern(system.matrix, 12);
    system.matrix.alloc();
    system.rhs.alloc(12 * 12);
    GridLaplacian::assemble(system.matrix, system.rhs, 12, /* threads = */ 1);
    const std::vector<double> x = system.manufacture(0.4);
    system.solver.solve();
    EXPECT_LT(system.max_error(x), 1e-10);
    EXPECT_EQ(analyze_calls, 2);
}

TEST(CholmodSolver, RefusesMatricesThatAreNotPositiveDefinite)
{
    LaplacianSystem system(5);
    system.matrix.multiply_with_Scalar(-1.0);
    EXPECT_EQ(failure_of(system.solver),
              "Linear solver failed because: CHOLMOD numeric factorization: matrix not positive "
              "definite (column 0)");
    EXPECT_EQ(system.solver.get_sln_vector(), nullptr);

    // Zero values: no pivot at all.
    system.matrix.zero();
    EXPECT_EQ(failure_of(system.solver),
              "Linear solver failed because: CHOLMOD numeric factorization: matrix not positive "
              "definite (column 0)");

    // A failed solve keeps nothing: the same solver solves the next good matrix.
    GridLaplacian::assemble(system.matrix, system.rhs, 5, /* threads = */ 1);
    const std::vector<double> x = system.manufacture(0.3);
    system.solver.set_reuse_scheme(ReuseFactorization);
    system.solver.solve();
    EXPECT_LT(system.max_error(x), 1e-10);
}

TEST(CholmodSolver, ARightHandSideOfAnotherSizeIsRefused)
{
    LaplacianSystem system(5);
    system.rhs.alloc(7);
    EXPECT_THROW(system.solver.solve(), Vosmek::Exceptions::LengthException);
}
