#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "common/solvers/blas_threads.h"
#include "common/solvers/cholmod_linear_matrix_solver.h"
#include "common/solvers/nested_dissection.h"
#include "common/solvers/supernodal_factorization.h"
#include "common/solvers/supernodal_tree_solve.h"
#include "common/solvers/supervariable_ordering.h"
#include "common/solvers/symbolic_analysis.h"
#include "grid_laplacian.h"
#include "solver_test_helpers.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <omp.h>
#include <string>
#include <suitesparse/amd.h>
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
/// Whether the last numeric factorization was supernodal (else simplicial).
bool last_factor_supernodal = false;
/// The entries of the matrix the last numeric factorization was handed, and how many of them
/// lie below the diagonal.
std::size_t last_entries = 0;
std::size_t last_entries_below_diagonal = 0;

template <typename Function> Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" cholmod_factor* cholmod_analyze_p(cholmod_sparse* A, int* permutation, int* fset,
                                             size_t fset_size, cholmod_common* common)
{
    using Analyze_fn = cholmod_factor* (*)(cholmod_sparse*, int*, int*, size_t, cholmod_common*);
    static const auto real = next_definition<Analyze_fn>("cholmod_analyze_p");
    analyze_calls++;
    return real(A, permutation, fset, fset_size, common);
}

extern "C" int cholmod_factorize(cholmod_sparse* A, cholmod_factor* L, cholmod_common* common)
{
    using Factorize_fn = int (*)(cholmod_sparse*, cholmod_factor*, cholmod_common*);
    static const auto real = next_definition<Factorize_fn>("cholmod_factorize");
    factorize_calls++;
    const auto* starts = static_cast<const int*>(A->p);
    const auto* rows = static_cast<const int*>(A->i);
    const auto* counts = static_cast<const int*>(A->nz);
    last_entries = last_entries_below_diagonal = 0;
    for (std::size_t j = 0; j < A->ncol; j++) {
        const int end = A->packed ? starts[j + 1] : starts[j] + counts[j];
        for (int k = starts[j]; k < end; k++) {
            last_entries++;
            last_entries_below_diagonal += rows[k] > static_cast<int>(j);
        }
    }
    const int ok = real(A, L, common);
    last_factor_supernodal = L->is_super;
    return ok;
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

// CHOLMOD is handed the upper triangle alone, diagonal included, so that its permuted copy
// passes over half the entries; values below the diagonal are never read.
TEST(CholmodSolver, ReadsTheUpperTriangleOnly)
{
    LaplacianSystem system;
    const std::vector<double> x = system.manufacture(0.3);
    system.solver.solve();
    const std::vector<double> solution(system.solver.get_sln_vector(),
                                       system.solver.get_sln_vector() + x.size());
    std::size_t upper_entries = 0;
    for (std::size_t j = 0; j < x.size(); j++)
        for (int k = system.matrix.get_Ap()[j]; k < system.matrix.get_Ap()[j + 1]; k++)
            upper_entries += system.matrix.get_Ai()[k] <= static_cast<int>(j);
    EXPECT_EQ(last_entries, upper_entries);
    EXPECT_EQ(last_entries_below_diagonal, 0u);
    EXPECT_LT(upper_entries, system.matrix.get_nnz());

    for (std::size_t j = 0; j < x.size(); j++)
        for (int k = system.matrix.get_Ap()[j]; k < system.matrix.get_Ap()[j + 1]; k++)
            if (system.matrix.get_Ai()[k] > static_cast<int>(j))
                system.matrix.get_Ax()[k] = std::nan("");
    system.solver.set_reuse_scheme(ReuseOrdering);
    system.solver.solve();
    EXPECT_TRUE(std::equal(solution.begin(), solution.end(), system.solver.get_sln_vector()));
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

// A matrix of the same size and entry count on another pattern: the kept analysis does not
// serve it.
TEST(CholmodSolver, AnotherPatternOfTheSameCountIsAnalysedAgain)
{
    for (const ReuseScheme scheme : {ReuseOrdering, ReuseFactorization}) {
        LaplacianSystem system;
        system.solver.solve();
        const unsigned int count = system.matrix.get_nnz();
        SolverTestHelpers::permute_symmetrically(system.matrix);
        ASSERT_EQ(system.matrix.get_nnz(), count);
        const std::vector<double> x = system.manufacture(0.3);
        system.solver.set_reuse_scheme(scheme);
        system.solver.solve();
        EXPECT_LT(system.max_error(x), 1e-10) << scheme;
        EXPECT_EQ(analyze_calls, 2) << scheme;
        EXPECT_EQ(factorize_calls, 2) << scheme;
    }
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

namespace
{

/// A column of doubles as CHOLMOD's dense right-hand side (it points into the vector).
cholmod_dense dense_column(std::vector<double>& values)
{
    cholmod_dense column{};
    column.nrow = column.d = column.nzmax = values.size();
    column.ncol = 1;
    column.x = values.data();
    column.xtype = CHOLMOD_REAL;
    column.dtype = CHOLMOD_DOUBLE;
    return column;
}

/// The 5-point Laplacian of an m x m grid of nodes: 4 on the diagonal, -1 between neighbours.
double grid_laplacian(int m, int p, int q)
{
    if (p == q)
        return 4;
    const int dx = std::abs(p % m - q % m), dy = std::abs(p / m - q / m);
    return dx + dy == 1 ? -1 : 0;
}

/// A symmetric positive definite matrix given entry by entry, and the group of columns that
/// share a pattern (the supervariables it is built with).
struct BlockCase {
    const char* name;
    int n;
    std::function<double(int, int)> entry;
    std::function<int(int)> group;
    int groups;
    /// Whether the matrix stores both triangles, or the upper one only.
    bool both_triangles = true;
    /// Whether CHOLMOD is expected to choose a supernodal factor.
    bool supernodal = false;
};

/// The Kronecker product of the m x m grid Laplacian with the k x k block I + ones (both
/// positive definite, so the product is): k unknowns per node share their pattern. With
/// `interleaved`, unknown a of node p is a m^2 + p, so the unknowns of a node lie far apart.
BlockCase node_blocks(const char* name, int m, int k, bool interleaved)
{
    const int nodes = m * m;
    auto node = [=](int i) { return interleaved ? i % nodes : i / k; };
    auto local = [=](int i) { return interleaved ? i / nodes : i % k; };
    return {name, nodes * k,
            [=](int i, int j) {
                return grid_laplacian(m, node(i), node(j)) * (local(i) == local(j) ? 2.0 : 1.0);
            },
            node, nodes};
}

std::vector<BlockCase> block_cases()
{
    std::vector<BlockCase> cases;
    cases.push_back({"one unknown", 1, [](int, int) { return 3.0; }, [](int) { return 0; }, 1});
    // Distinct patterns: every column is its own supervariable.
    cases.push_back({"grid Laplacian", 36, [](int i, int j) { return grid_laplacian(6, i, j); },
                     [](int i) { return i; }, 36});
    // I + ones: all columns share one pattern.
    cases.push_back(
        {"dense", 7, [](int i, int j) { return i == j ? 2.0 : 1.0; }, [](int) { return 0; }, 1});
    cases.push_back(node_blocks("node blocks", 5, 4, false));
    cases.push_back(node_blocks("interleaved node blocks", 5, 4, true));
    // Each node's first two unknowns numbered together in the first half, its other two in the
    // second: the columns of a group lie in two runs far apart.
    cases.push_back({"node blocks in two halves", 100,
                     [](int i, int j) {
                         auto node = [](int u) { return u % 50 / 2; };
                         return grid_laplacian(5, node(i), node(j)) * (i == j ? 2.0 : 1.0);
                     },
                     [](int i) { return i % 50 / 2; }, 25});
    BlockCase upper = node_blocks("interleaved node blocks, upper triangle stored", 5, 4, true);
    upper.both_triangles = false;
    upper.groups = 0;
    cases.push_back(upper);
    BlockCase large = node_blocks("large node blocks", 10, 12, true);
    large.supernodal = true;
    cases.push_back(large);
    // About 29 operations per entry of the factor: supernodal from the solver's switch on,
    // though below CHOLMOD's default one.
    BlockCase medium = node_blocks("medium node blocks", 4, 8, true);
    medium.supernodal = true;
    cases.push_back(medium);
    return cases;
}

void build(const BlockCase& c, CSCMatrix<double>& matrix)
{
    matrix.begin_pattern(c.n);
    for (int j = 0; j < c.n; j++)
        for (int i = 0; i < (c.both_triangles ? c.n : j + 1); i++)
            if (c.entry(i, j) != 0)
                matrix.pattern_add(i, j);
    matrix.alloc();
    for (int j = 0; j < c.n; j++)
        for (int i = 0; i < (c.both_triangles ? c.n : j + 1); i++)
            if (c.entry(i, j) != 0)
                matrix.add(i, j, c.entry(i, j));
}

/// The column counts of CHOLMOD's factor of an upper-triangle pattern in the given order.
std::vector<int> factor_column_counts(cholmod_sparse pattern, std::vector<int> permutation)
{
    cholmod_common common;
    cholmod_start(&common);
    common.nmethods = 1;
    common.method[0].ordering = CHOLMOD_GIVEN;
    cholmod_factor* factor = cholmod_analyze_p(&pattern, permutation.data(), nullptr, 0, &common);
    const int* counts = static_cast<const int*>(factor->ColCount);
    std::vector<int> result(counts, counts + pattern.ncol);
    cholmod_free_factor(&factor, &common);
    cholmod_finish(&common);
    return result;
}

cholmod_sparse upper_pattern(std::size_t n, const int* starts, const int* rows)
{
    cholmod_sparse pattern{};
    pattern.nrow = pattern.ncol = n;
    pattern.nzmax = starts[n];
    pattern.p = const_cast<int*>(starts);
    pattern.i = const_cast<int*>(rows);
    pattern.stype = 1;
    pattern.itype = CHOLMOD_INT;
    pattern.xtype = CHOLMOD_PATTERN;
    pattern.dtype = CHOLMOD_DOUBLE;
    pattern.sorted = 1;
    pattern.packed = 1;
    return pattern;
}

/// The solution of A x = b by CHOLMOD's own calls on the matrix itself, in the supervariables'
/// order, with every OpenMP region of the factorization on a team of one that the runtime sets
/// up; with `failed_column`, also the column at which the factorization found a pivot that is
/// not positive, or n (and then no solution).
std::vector<double> cholmod_solution(CSCMatrix<double>& matrix, std::vector<double> b,
                                     std::size_t* failed_column = nullptr)
{
    const SingleThreadedBlas single_threaded_blas;
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(0);
    const std::size_t n = matrix.get_size();
    const SupervariableOrdering ordering(static_cast<int>(n), matrix.get_Ap(), matrix.get_Ai());
    cholmod_common common;
    cholmod_start(&common);
    common.supernodal = CHOLMOD_AUTO;
    common.supernodal_switch = CholmodLinearMatrixSolver<double>::supernodal_switch;
    common.nmethods = 1;
    common.method[0].ordering = CHOLMOD_GIVEN;
    common.postorder = 1;
    std::vector<int> permutation = ordering.permutation();
    cholmod_sparse upper = upper_pattern(n, matrix.get_Ap(), matrix.get_Ai());
    upper.x = matrix.get_Ax();
    upper.xtype = CHOLMOD_REAL;
    std::vector<int> counts(n);
    for (std::size_t j = 0; j < n; j++) {
        const int* rows = matrix.get_Ai() + matrix.get_Ap()[j];
        const int* end = matrix.get_Ai() + matrix.get_Ap()[j + 1];
        counts[j] = static_cast<int>(std::upper_bound(rows, end, static_cast<int>(j)) - rows);
    }
    upper.nz = counts.data();
    upper.packed = 0;
    cholmod_factor* factor = cholmod_analyze_p(&upper, permutation.data(), nullptr, 0, &common);
    cholmod_factorize(&upper, factor, &common);
    if (failed_column != nullptr)
        *failed_column = factor->minor;
    std::vector<double> solution;
    if (factor->minor == n) {
        cholmod_dense rhs = dense_column(b);
        cholmod_dense* x = cholmod_solve(CHOLMOD_A, factor, &rhs, &common);
        const auto* values = static_cast<const double*>(x->x);
        solution.assign(values, values + n);
        cholmod_free_dense(&x, &common);
    }
    cholmod_free_factor(&factor, &common);
    cholmod_finish(&common);
    omp_set_max_active_levels(levels);
    return solution;
}

} // namespace

// The ordering is a permutation that keeps each group of equal columns together; analysed
// through the skeleton, numbered in that order, the factor has the pattern it has from the
// matrix itself in that order. The skeleton is an upper triangle whose columns list their rows
// in increasing order, also for a matrix that stores one triangle.
TEST(SupervariableOrdering, KeepsEqualColumnsTogetherAndTheFactorPattern)
{
    for (const BlockCase& c : block_cases()) {
        SCOPED_TRACE(c.name);
        CSCMatrix<double> matrix;
        build(c, matrix);
        const SupervariableOrdering ordering(c.n, matrix.get_Ap(), matrix.get_Ai());
        const std::vector<int>& starts = ordering.skeleton_col_starts();
        const std::vector<int>& rows = ordering.skeleton_rows();
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.n) + 1);
        ASSERT_EQ(static_cast<std::size_t>(starts[c.n]), rows.size());
        for (int j = 0; j < c.n; j++) {
            EXPECT_TRUE(std::is_sorted(rows.begin() + starts[j], rows.begin() + starts[j + 1]))
                << "column " << j;
            EXPECT_TRUE(std::all_of(rows.begin() + starts[j], rows.begin() + starts[j + 1],
                                    [&](int row) { return row <= j; }))
                << "column " << j;
        }
        if (!c.both_triangles)
            continue;
        EXPECT_EQ(ordering.supervariable_count(), c.groups);

        std::vector<int> sorted = ordering.permutation();
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> identity(c.n);
        std::iota(identity.begin(), identity.end(), 0);
        ASSERT_EQ(sorted, identity);
        // One run per group along the permutation: the groups are contiguous.
        int runs = 1;
        for (int k = 1; k < c.n; k++)
            runs += c.group(ordering.permutation()[k]) != c.group(ordering.permutation()[k - 1]);
        EXPECT_EQ(runs, c.groups);

        EXPECT_EQ(factor_column_counts(upper_pattern(c.n, ordering.skeleton_col_starts().data(),
                                                     ordering.skeleton_rows().data()),
                                       identity),
                  factor_column_counts(upper_pattern(c.n, matrix.get_Ap(), matrix.get_Ai()),
                                       ordering.permutation()));
    }
}

// The supervariables' graph and the skeleton are built in parts by several threads on large
// matrices: the ordering and the skeleton are those of one thread, also for a pattern that is
// not symmetric (one triangle stored).
TEST(SupervariableOrdering, IsTheSameOnAnyNumberOfThreads)
{
    const int previous = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    const Vosmek::Testing::FullTeams full_teams;
    for (const BlockCase& c : block_cases()) {
        SCOPED_TRACE(c.name);
        CSCMatrix<double> matrix;
        build(c, matrix);
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, 1);
        const SupervariableOrdering one(c.n, matrix.get_Ap(), matrix.get_Ai());
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, 4);
        const SupervariableOrdering several(c.n, matrix.get_Ap(), matrix.get_Ai());
        EXPECT_EQ(several.supervariable_count(), one.supervariable_count());
        EXPECT_EQ(several.permutation(), one.permutation());
        EXPECT_EQ(several.skeleton_col_starts(), one.skeleton_col_starts());
        EXPECT_EQ(several.skeleton_rows(), one.skeleton_rows());
    }
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, previous);
}

namespace
{

/// A graph given by its edges and the matrix (deg(i) + 1) on the diagonal, -1 on each edge:
/// diagonally dominant, so positive definite. Neighbour lists and rows are sorted; the matrix
/// stores both triangles.
struct GraphSystem {
    std::string name;
    int n = 0;
    std::vector<int> graph_starts, graph_neighbours;
    std::vector<int> col_starts, rows;
    std::vector<double> values;

    GraphSystem(std::string graph_name, int nodes, const std::vector<std::pair<int, int>>& edges)
        : name(std::move(graph_name)), n(nodes)
    {
        std::vector<std::vector<int>> lists(n);
        for (const auto& [a, b] : edges) {
            lists[a].push_back(b);
            lists[b].push_back(a);
        }
        graph_starts.push_back(0);
        col_starts.push_back(0);
        for (int j = 0; j < n; j++) {
            std::vector<int>& list = lists[j];
            std::sort(list.begin(), list.end());
            graph_neighbours.insert(graph_neighbours.end(), list.begin(), list.end());
            graph_starts.push_back(static_cast<int>(graph_neighbours.size()));
            std::vector<int> column = list;
            column.insert(std::upper_bound(column.begin(), column.end(), j), j);
            for (const int i : column) {
                rows.push_back(i);
                values.push_back(i == j ? static_cast<double>(list.size()) + 1.0 : -1.0);
            }
            col_starts.push_back(static_cast<int>(rows.size()));
        }
    }

    std::vector<int> order(int piece_size, int threads) const
    {
        return nested_dissection_order(n, graph_starts.data(), graph_neighbours.data(), piece_size,
                                       threads);
    }
};

/// Two grids of 90 x 90 and 20 x 20 nodes (edges between horizontal and vertical neighbours)
/// and three nodes on their own, numbered in a scattered order: neither a component nor a row of
/// a grid has consecutive numbers.
GraphSystem scattered_grids()
{
    const int sizes[2] = {90, 20};
    const int n = sizes[0] * sizes[0] + sizes[1] * sizes[1] + 3;
    const auto scattered = [n](int k) { return static_cast<int>(7919LL * k % n); };
    std::vector<std::pair<int, int>> edges;
    int first = 0;
    for (const int m : sizes) {
        for (int i = 0; i < m; i++)
            for (int j = 0; j < m; j++) {
                const int k = first + i * m + j;
                if (j + 1 < m)
                    edges.emplace_back(scattered(k), scattered(k + 1));
                if (i + 1 < m)
                    edges.emplace_back(scattered(k), scattered(k + m));
            }
        first += m * m;
    }
    return GraphSystem("two scattered grids and three lone nodes", n, edges);
}

std::vector<GraphSystem> dissection_cases()
{
    std::vector<GraphSystem> cases{scattered_grids()};
    std::vector<std::pair<int, int>> path, clique;
    for (int k = 0; k + 1 < 3000; k++)
        path.emplace_back(k, k + 1);
    cases.emplace_back("a path of 3000 nodes", 3000, path);
    for (int a = 0; a < 150; a++)
        for (int b = a + 1; b < 150; b++)
            clique.emplace_back(a, b);
    cases.emplace_back("a clique of 150 nodes, which no level cuts", 150, clique);
    return cases;
}

/// The number of entries of the Cholesky factor of the system in the given order.
long factor_entries(const GraphSystem& system, const std::vector<int>& order)
{
    const std::vector<int> counts = factor_column_counts(
        upper_pattern(system.n, system.col_starts.data(), system.rows.data()), order);
    return std::accumulate(counts.begin(), counts.end(), 0L);
}

} // namespace

// Cut into pieces of at most 100 nodes, each graph gets an order that is a permutation, the
// same on 1 and 16 threads, in which CHOLMOD solves the system to round-off. The grids' factor
// holds no more entries than in AMD's order, and far fewer than in the scattered numbering.
TEST(NestedDissection, APermutationTheSameOnAnyNumberOfThreadsThatSolves)
{
    const Vosmek::Testing::FullTeams full_teams;
    for (const GraphSystem& system : dissection_cases()) {
        SCOPED_TRACE(system.name);
        const std::vector<int> order = system.order(100, 1);
        EXPECT_EQ(system.order(100, 16), order);
        std::vector<int> sorted = order, identity(system.n);
        std::sort(sorted.begin(), sorted.end());
        std::iota(identity.begin(), identity.end(), 0);
        ASSERT_EQ(sorted, identity);

        cholmod_common common;
        cholmod_start(&common);
        common.nmethods = 1;
        common.method[0].ordering = CHOLMOD_GIVEN;
        cholmod_sparse upper =
            upper_pattern(system.n, system.col_starts.data(), system.rows.data());
        upper.x = const_cast<double*>(system.values.data());
        upper.xtype = CHOLMOD_REAL;
        std::vector<int> permutation = order;
        cholmod_factor* factor = cholmod_analyze_p(&upper, permutation.data(), nullptr, 0, &common);
        ASSERT_NE(factor, nullptr);
        ASSERT_TRUE(cholmod_factorize(&upper, factor, &common));
        std::vector<double> x(system.n), b(system.n, 0.0);
        for (int i = 0; i < system.n; i++)
            x[i] = std::sin(0.37 * i) + 2.0;
        for (int j = 0; j < system.n; j++)
            for (int k = system.col_starts[j]; k < system.col_starts[j + 1]; k++)
                b[system.rows[k]] += system.values[k] * x[j];
        cholmod_dense rhs = dense_column(b);
        cholmod_dense* solution = cholmod_solve(CHOLMOD_A, factor, &rhs, &common);
        ASSERT_NE(solution, nullptr);
        double error = 0;
        for (int i = 0; i < system.n; i++)
            error = std::max(error, std::abs(static_cast<const double*>(solution->x)[i] - x[i]));
        EXPECT_LT(error, 1e-12);
        cholmod_free_dense(&solution, &common);
        cholmod_free_factor(&factor, &common);
        cholmod_finish(&common);
    }

    const GraphSystem grids = scattered_grids();
    std::vector<int> amd(grids.n);
    double control[AMD_CONTROL], info[AMD_INFO];
    amd_defaults(control);
    ASSERT_EQ(amd_order(grids.n, grids.graph_starts.data(), grids.graph_neighbours.data(),
                        amd.data(), control, info),
              AMD_OK);
    std::vector<int> scattered(grids.n);
    std::iota(scattered.begin(), scattered.end(), 0);
    const long dissected = factor_entries(grids, grids.order(100, 1));
    EXPECT_LE(dissected, factor_entries(grids, amd));
    EXPECT_LT(dissected, factor_entries(grids, scattered) / 10);
}

namespace
{

/// The upper triangle of the pattern of a graph's matrix with `block` unknowns per node (full
/// blocks between a node and itself or a neighbour), the nodes numbered in `order`, and the
/// ranges of columns of the given ranges of places in the order.
struct OrderedBlocks {
    std::vector<int> starts{0}, rows;
    std::vector<std::pair<int, int>> ranges;

    OrderedBlocks(const GraphSystem& system, const std::vector<int>& order, int block,
                  const std::vector<std::pair<int, int>>& places)
    {
        std::vector<int> place(system.n);
        for (int k = 0; k < system.n; k++)
            place[order[k]] = k;
        for (int k = 0; k < system.n; k++) {
            std::vector<int> before;
            for (int e = system.graph_starts[order[k]]; e < system.graph_starts[order[k] + 1]; e++)
                if (place[system.graph_neighbours[e]] < k)
                    before.push_back(place[system.graph_neighbours[e]]);
            std::sort(before.begin(), before.end());
            for (int u = 0; u < block; u++) {
                for (const int q : before)
                    for (int v = 0; v < block; v++)
                        rows.push_back(q * block + v);
                for (int v = 0; v <= u; v++)
                    rows.push_back(k * block + v);
                starts.push_back(static_cast<int>(rows.size()));
            }
        }
        for (const auto& [first, end] : places)
            ranges.emplace_back(first * block, end * block);
    }

    cholmod_sparse upper() { return upper_pattern(starts.size() - 1, starts.data(), rows.data()); }
};

void expect_same_factor(const cholmod_factor* expected, const cholmod_factor* actual)
{
    ASSERT_EQ(actual->n, expected->n);
    ASSERT_EQ(actual->nsuper, expected->nsuper);
    ASSERT_EQ(actual->ssize, expected->ssize);
    EXPECT_EQ(actual->xsize, expected->xsize);
    EXPECT_EQ(actual->maxcsize, expected->maxcsize);
    EXPECT_EQ(actual->maxesize, expected->maxesize);
    EXPECT_EQ(actual->ordering, expected->ordering);
    EXPECT_EQ(actual->is_super, expected->is_super);
    EXPECT_EQ(actual->is_ll, expected->is_ll);
    EXPECT_EQ(actual->xtype, expected->xtype);
    const auto array = [](const void* p, std::size_t size) {
        return std::vector<int>(static_cast<const int*>(p), static_cast<const int*>(p) + size);
    };
    EXPECT_EQ(array(actual->Perm, actual->n), array(expected->Perm, expected->n));
    EXPECT_EQ(array(actual->ColCount, actual->n), array(expected->ColCount, expected->n));
    EXPECT_EQ(array(actual->super, actual->nsuper + 1),
              array(expected->super, expected->nsuper + 1));
    EXPECT_EQ(array(actual->pi, actual->nsuper + 1), array(expected->pi, expected->nsuper + 1));
    EXPECT_EQ(array(actual->px, actual->nsuper + 1), array(expected->px, expected->nsuper + 1));
    EXPECT_EQ(array(actual->s, actual->ssize), array(expected->s, expected->ssize));
}

} // namespace

// The symbolic factor analysed on the threads by the pieces of a nested dissection is CHOLMOD's
// own analysis of the pattern in that order (natural ordering, postorder), in every array, on 1
// and 16 threads; also when the ranges given are not all pieces (a range whose columns reach
// before it, ranges that overlap, one range of every column). A factor too sparse for CHOLMOD to
// make supernodal is left to CHOLMOD's analysis.
TEST(SymbolicAnalysis, MakesCholmodsFactorFromThePiecesOnAnyNumberOfThreads)
{
    const Vosmek::Testing::FullTeams full_teams;
    std::vector<GraphSystem> graphs = dissection_cases();
    for (const GraphSystem& system : graphs) {
        SCOPED_TRACE(system.name);
        std::vector<std::pair<int, int>> pieces;
        const std::vector<int> order = nested_dissection_order(
            system.n, system.graph_starts.data(), system.graph_neighbours.data(), 100, 1, &pieces);
        ASSERT_FALSE(pieces.empty());
        const int block = system.name.find("path") != std::string::npos ? 1 : 4;
        const int n = system.n * block;
        std::vector<std::pair<int, int>> shifted = pieces, overlapping = pieces;
        for (auto& [first, end] : shifted)
            end = std::min(end + 1, system.n);
        overlapping.emplace_back(pieces.back().first, system.n);
        const std::vector<std::pair<int, int>> everything{{0, system.n}};
        for (const auto& places : {pieces, shifted, overlapping, everything}) {
            OrderedBlocks pattern(system, order, block, places);
            cholmod_sparse upper = pattern.upper();
            cholmod_common common;
            cholmod_start(&common);
            common.supernodal = CHOLMOD_AUTO;
            common.supernodal_switch = CholmodLinearMatrixSolver<double>::supernodal_switch;
            common.nmethods = 1;
            common.method[0].ordering = CHOLMOD_NATURAL;
            common.postorder = 1;
            cholmod_factor* expected = cholmod_analyze_p(&upper, nullptr, nullptr, 0, &common);
            ASSERT_NE(expected, nullptr);
            for (const int threads : {1, 16}) {
                cholmod_factor* actual = analyze_supernodal(upper, pattern.ranges, threads, common);
                if (block == 1) {
                    EXPECT_EQ(actual, nullptr);
                    EXPECT_FALSE(expected->is_super);
                } else {
                    ASSERT_NE(actual, nullptr);
                    ASSERT_TRUE(expected->is_super);
                    expect_same_factor(expected, actual);
                }
                if (actual != nullptr)
                    cholmod_free_factor(&actual, &common);
            }
            EXPECT_EQ(static_cast<int>(expected->n), n);
            cholmod_free_factor(&expected, &common);
            cholmod_finish(&common);
        }
    }
}

// Solutions against a known x on matrices with and without supervariables, through both
// kinds of factor; b is computed from the entries, independently of the stored matrix.
TEST(CholmodSolver, SolvesMatricesWithAndWithoutSupervariables)
{
    for (const BlockCase& c : block_cases()) {
        SCOPED_TRACE(c.name);
        CSCMatrix<double> matrix;
        build(c, matrix);
        std::vector<double> x(c.n), b(c.n, 0.0);
        for (int i = 0; i < c.n; i++)
            x[i] = std::sin(0.7 * i) + 2.0;
        for (int i = 0; i < c.n; i++)
            for (int j = 0; j < c.n; j++)
                b[i] += c.entry(i, j) * x[j];
        SimpleVector<double> rhs;
        rhs.alloc(c.n);
        std::copy(b.begin(), b.end(), rhs.get_c_array());

        CholmodLinearMatrixSolver<double> solver(&matrix, &rhs);
        solver.solve();
        EXPECT_EQ(last_factor_supernodal, c.supernodal);
        double error = 0;
        for (int i = 0; i < c.n; i++)
            error = std::max(error, std::abs(solver.get_sln_vector()[i] - x[i]));
        EXPECT_LT(error, 1e-10);
        // The solver runs CHOLMOD's OpenMP regions as plain calls on its thread and analyses
        // the skeleton: the numbers are CHOLMOD's with the runtime's teams of one on the matrix
        // itself, bit for bit.
        const std::vector<double> reference = cholmod_solution(matrix, b);
        EXPECT_TRUE(std::equal(reference.begin(), reference.end(), solver.get_sln_vector()));
    }
}

// A supernodal factor is the engine's, factorized by subtrees of its supernodes and blocks of
// rows of the supernodes above them from a copy of the matrix permuted on the threads: from
// either storage of the matrix, the solution equals CHOLMOD's to round-off and is the same to
// the last bit on 1 and 16 threads, and values below the diagonal are not read. A matrix that
// is not positive definite is refused at the column where CHOLMOD's factorization stops.
TEST(CholmodSolver, FactorizesSupernodesOnTheThreadsAsCholmod)
{
    const int previous = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    const Vosmek::Testing::FullTeams full_teams;
    const Vosmek::Solvers::Testing::EngineFactorizesSupernodes engine_factorizes;
    // A 24 x 24 grid's top separator gives supernodes of more rows than one thread's block.
    BlockCase upper = node_blocks("node blocks, upper triangle stored", 24, 12, true);
    upper.both_triangles = false;
    for (const BlockCase& c : {node_blocks("node blocks", 24, 12, true), upper}) {
        SCOPED_TRACE(c.name);
        CSCMatrix<double> matrix;
        build(c, matrix);
        std::vector<double> b(c.n);
        for (int i = 0; i < c.n; i++)
            b[i] = std::cos(0.3 * i);
        const std::vector<double> reference = cholmod_solution(matrix, b);
        for (int j = 0; j < c.n; j++)
            for (int k = matrix.get_Ap()[j]; k < matrix.get_Ap()[j + 1]; k++)
                if (matrix.get_Ai()[k] > j)
                    matrix.get_Ax()[k] = std::nan("");
        SimpleVector<double> rhs;
        rhs.alloc(c.n);
        std::vector<double> solutions[2];
        const int threads[2] = {1, 16};
        for (int run = 0; run < 2; run++) {
            Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads[run]);
            std::copy(b.begin(), b.end(), rhs.get_c_array());
            CholmodLinearMatrixSolver<double> solver(&matrix, &rhs);
            factorize_calls = 0;
            solver.solve();
            EXPECT_EQ(factorize_calls, 0);
            solutions[run].assign(solver.get_sln_vector(), solver.get_sln_vector() + c.n);
        }
        EXPECT_EQ(solutions[0], solutions[1]);
        double error = 0.0, size = 0.0;
        for (int i = 0; i < c.n; i++) {
            error = std::max(error, std::abs(solutions[1][i] - reference[i]));
            size = std::max(size, std::abs(reference[i]));
        }
        EXPECT_LT(error, 1e-13 * size);

        // Two diagonal entries made negative, in the middle of the grid and near a corner: the
        // column reported is the first that a factorization one supernode after the other
        // meets, whichever the threads meet first.
        for (const int node : {12 * 24 + 12, 2 * 24 + 3})
            for (int k = matrix.get_Ap()[node]; k < matrix.get_Ap()[node + 1]; k++)
                if (matrix.get_Ai()[k] == node)
                    matrix.get_Ax()[k] = -10.0;
        std::size_t failed_column = 0;
        cholmod_solution(matrix, b, &failed_column);
        ASSERT_LT(failed_column, static_cast<std::size_t>(c.n));
        CholmodLinearMatrixSolver<double> solver(&matrix, &rhs);
        EXPECT_EQ(failure_of(solver), "Linear solver failed because: CHOLMOD numeric "
                                      "factorization: matrix not positive definite (column " +
                                          std::to_string(failed_column) + ")");
    }
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, previous);
}

/// The 5-point Laplacian of the rows x columns interior nodes of a grid with zero boundary
/// values, nodes numbered row by row: a long strip (few rows) has an elimination tree with a long
/// trunk.
void strip_laplacian(int rows, int columns, CSCMatrix<double>& matrix)
{
    const auto node = [=](int i, int j) {
        return (i < 0 || j < 0 || i >= rows || j >= columns) ? -1 : i * columns + j;
    };
    matrix.begin_pattern(rows * columns);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < columns; j++)
            for (const int q :
                 {node(i, j), node(i - 1, j), node(i + 1, j), node(i, j - 1), node(i, j + 1)})
                if (q >= 0)
                    matrix.pattern_add(node(i, j), q);
    matrix.alloc();
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < columns; j++) {
            const int p = node(i, j);
            matrix.add(p, p, 4.0);
            for (const int q : {node(i - 1, j), node(i + 1, j), node(i, j - 1), node(i, j + 1)})
                if (q >= 0)
                    matrix.add(p, q, -1.0);
        }
}

// A supernodal factor large enough to be solved by subtrees of its supernodes: the solution is
// CHOLMOD's own to round-off, and the same to the last bit on 1 and 16 threads. The cut leaves
// eight threads little to do one after the other, on a square and on a long strip, whose tree
// has a long trunk: with pieces of at most a 64th of the entries each, the supernodes above
// them made eight threads take at least 38 % of one thread's time on the square, 30 % on the
// strip (28 % each now).
TEST(SupernodalTreeSolve, SolvesAsCholmodAndTheSameOnAnyNumberOfThreads)
{
    LaplacianSystem square(260);
    CSCMatrix<double> strip;
    strip_laplacian(40, 3000, strip);
    const struct {
        const char* name;
        CSCMatrix<double>* matrix;
    } cases[] = {{"square", &square.matrix}, {"strip", &strip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSCMatrix<double>& matrix = *c.matrix;
        const std::size_t n = matrix.get_size();
        std::vector<double> x(n), b(n);
        for (std::size_t i = 0; i < n; i++)
            x[i] = std::sin(0.3 * i) + 2.0;
        double* product = b.data();
        matrix.multiply_vector(x.data(), product, true);

        const SingleThreadedBlas single_threaded_blas;
        cholmod_common common;
        cholmod_start(&common);
        common.supernodal = CHOLMOD_SUPERNODAL;
        cholmod_sparse upper = upper_pattern(n, matrix.get_Ap(), matrix.get_Ai());
        upper.x = matrix.get_Ax();
        upper.xtype = CHOLMOD_REAL;
        std::vector<int> counts(n);
        for (std::size_t j = 0; j < n; j++) {
            const int* rows = matrix.get_Ai() + matrix.get_Ap()[j];
            const int* end = matrix.get_Ai() + matrix.get_Ap()[j + 1];
            counts[j] = static_cast<int>(std::upper_bound(rows, end, static_cast<int>(j)) - rows);
        }
        upper.nz = counts.data();
        upper.packed = 0;
        cholmod_factor* factor = cholmod_analyze(&upper, &common);
        ASSERT_NE(factor, nullptr);
        ASSERT_TRUE(cholmod_factorize(&upper, factor, &common));
        ASSERT_TRUE(factor->is_super);

        const SupernodalTreeSolve tree(factor);
        ASSERT_TRUE(tree.usable());
        EXPECT_LT(tree.time_share(8), 0.3);
        const int previous = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
        std::vector<double> solutions[2];
        const int threads[2] = {1, 16};
        for (int run = 0; run < 2; run++) {
            Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads[run]);
            solutions[run].assign(n, 0.0);
            tree.solve(b.data(), solutions[run].data());
        }
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, previous);
        EXPECT_TRUE(std::equal(solutions[0].begin(), solutions[0].end(), solutions[1].begin()));

        cholmod_dense rhs = dense_column(b);
        cholmod_dense* reference = cholmod_solve(CHOLMOD_A, factor, &rhs, &common);
        ASSERT_NE(reference, nullptr);
        const auto* expected = static_cast<const double*>(reference->x);
        double from_cholmod = 0.0, from_x = 0.0;
        for (std::size_t i = 0; i < n; i++) {
            from_cholmod = std::max(from_cholmod, std::abs(solutions[1][i] - expected[i]));
            from_x = std::max(from_x, std::abs(solutions[1][i] - x[i]));
        }
        EXPECT_LT(from_cholmod, 1e-11);
        EXPECT_LT(from_x, 1e-8);
        cholmod_free_dense(&reference, &common);
        cholmod_free_factor(&factor, &common);
        cholmod_finish(&common);
    }
}
