// Assembly of the 5-point Laplacian on a 1000 x 1000 grid (10^6 unknowns, 5 x 10^6 entries)
// next to its UMFPACK factorization and solve. Assembling the values into the prepared pattern
// should cost well under a tenth of the factorization.
#include "../vosmek/common/tests/grid_laplacian.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;

namespace
{

constexpr int grid = 1000;

/// Sets the engine's thread count for the life of a benchmark run.
class EngineThreads
{
public:
    explicit EngineThreads(int count)
        : previous(Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount))
    {
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, count);
    }
    ~EngineThreads()
    {
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, previous);
    }

private:
    const int previous;
};

/// Announces the pattern entry by entry and builds the compressed arrays with state.range(0)
/// threads.
void BM_Pattern(benchmark::State& state)
{
    const EngineThreads threads(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSCMatrix<double> matrix;
        GridLaplacian::announce_pattern(matrix, grid);
        matrix.alloc();
        benchmark::DoNotOptimize(matrix.get_Ax());
    }
}
BENCHMARK(BM_Pattern)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The element lists of order-9 quadrilaterals on a 30 x 30 grid, as an hp space numbers them
/// (vertex, edge and bubble functions; those on the boundary eliminated): 100 indices each,
/// n = 73,441 and nnz = 8.6 M.
std::vector<std::vector<int>> hp_element_lists(int elements, int order)
{
    const int edge_dofs = order - 1;
    const int bubble_dofs = edge_dofs * edge_dofs;
    const int vertices = (elements + 1) * (elements + 1);
    const int edges = 2 * elements * (elements + 1);
    auto vertex = [&](int i, int j) {
        const bool boundary = i == 0 || j == 0 || i == elements || j == elements;
        return boundary ? -1 : j * (elements + 1) + i;
    };
    // Horizontal edges first, then vertical ones; the boundary ones eliminated.
    auto edge = [&](bool horizontal, int i, int j, int k) {
        const bool boundary = horizontal ? (j == 0 || j == elements) : (i == 0 || i == elements);
        const int id = horizontal ? j * elements + i : elements * (elements + 1) + i * elements + j;
        return boundary ? -1 : vertices + id * edge_dofs + k;
    };
    std::vector<std::vector<int>> lists;
    for (int j = 0; j < elements; j++)
        for (int i = 0; i < elements; i++) {
            std::vector<int> list = {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1),
                                     vertex(i, j + 1)};
            for (int k = 0; k < edge_dofs; k++) {
                list.push_back(edge(true, i, j, k));
                list.push_back(edge(false, i + 1, j, k));
                list.push_back(edge(true, i, j + 1, k));
                list.push_back(edge(false, i, j, k));
            }
            const int bubbles = vertices + edges * edge_dofs + (j * elements + i) * bubble_dofs;
            for (int k = 0; k < bubble_dofs; k++)
                list.push_back(bubbles + k);
            lists.push_back(list);
        }
    return lists;
}

/// Announces the element blocks of an hp space and builds the compressed arrays with
/// state.range(0) threads.
void BM_ElementBlockPattern(benchmark::State& state)
{
    const std::vector<std::vector<int>> lists = hp_element_lists(30, 9);
    const int n = 31 * 31 + 2 * 30 * 31 * 8 + 900 * 64;
    const EngineThreads threads(static_cast<int>(state.range(0)));
    unsigned int nnz = 0;
    for (auto _ : state) {
        CSCMatrix<double> matrix;
        matrix.begin_pattern(n);
        for (const std::vector<int>& list : lists)
            matrix.pattern_add_block(list.data(), list.size(), list.data(), list.size());
        matrix.alloc();
        nnz = matrix.get_nnz();
        benchmark::DoNotOptimize(matrix.get_Ax());
    }
    state.counters["nnz"] = nnz;
}
BENCHMARK(BM_ElementBlockPattern)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Zeroes and adds all values into the prepared pattern with state.range(0) threads, each
/// assembling its own band of the grid.
void BM_Values(benchmark::State& state)
{
    CSCMatrix<double> matrix;
    GridLaplacian::announce_pattern(matrix, grid);
    matrix.alloc();
    SimpleVector<double> rhs(grid * grid);
    for (auto _ : state) {
        matrix.zero();
        rhs.zero();
        const int threads = static_cast<int>(state.range(0));
        GridLaplacian::assemble(matrix, rhs, grid, threads, /* chunk = */ grid * grid / threads);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Values)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Symbolic and numeric factorization and the solve, from scratch each time.
void BM_FactorizeAndSolve(benchmark::State& state)
{
    CSCMatrix<double> matrix;
    GridLaplacian::announce_pattern(matrix, grid);
    matrix.alloc();
    SimpleVector<double> rhs(grid * grid);
    GridLaplacian::assemble(matrix, rhs, grid, 16);
    UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
    for (auto _ : state) {
        solver.solve();
        benchmark::DoNotOptimize(solver.get_sln_vector());
    }
}
BENCHMARK(BM_FactorizeAndSolve)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
