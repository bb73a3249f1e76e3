// Assembly of the 5-point Laplacian on a 1000 x 1000 grid (10^6 unknowns, 5 x 10^6 entries)
// next to its UMFPACK factorization and solve. Assembling the values into the prepared pattern
// should cost well under a tenth of the factorization.
#include "../vosmek/common/tests/grid_laplacian.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"

#include <benchmark/benchmark.h>

using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;

namespace
{

constexpr int grid = 1000;

/// Announces the pattern and builds the compressed arrays (one thread, as the pattern is).
void BM_Pattern(benchmark::State& state)
{
    for (auto _ : state) {
        CSCMatrix<double> matrix;
        GridLaplacian::announce_pattern(matrix, grid);
        matrix.alloc();
        benchmark::DoNotOptimize(matrix.get_Ax());
    }
}
BENCHMARK(BM_Pattern)->Unit(benchmark::kMillisecond)->UseRealTime();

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
