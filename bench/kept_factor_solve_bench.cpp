// The solve with kept factors, as every step of a linear transient run after the first one does
// it: the direct solvers on the pattern of P2 triangles (each square of an m x m grid cut into two
// triangles, an unknown at each vertex and edge midpoint: (2m + 1)^2 unknowns, 10,201 at m = 50,
// 99,225 at m = 157), with the element sums of ones plus the identity (symmetric positive
// definite). The matrix is factorized once before the timed loop; each iteration solves with the
// kept factors for a new right-hand side.
//   BM_MumpsKeptFactors/<m>    MUMPS as the engine runs it (LU factors);
//   BM_MumpsFactorization/<m>  for comparison, MUMPS' factorization and solve on the kept
//                              analysis (a new matrix of the same pattern);
//   BM_CholmodKeptFactors/<m>  CHOLMOD's Cholesky factor;
//   BM_UmfpackKeptFactors/<m>  UMFPACK's LU factors.
// Counter "unknowns".
#include "common/algebra/csc_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/solvers/cholmod_linear_matrix_solver.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "unit_element_blocks.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace Vosmek;
using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;

namespace
{

/// The system of P2 triangles on the m x m grid of squares.
template <typename Matrix> struct P2TriangleSystem {
    Matrix matrix;
    SimpleVector<double> rhs;
    int n;

    explicit P2TriangleSystem(int m)
    {
        const int side = 2 * m + 1;
        n = side * side;
        const auto point = [side](int x, int y) { return y * side + x; };
        std::vector<std::vector<int>> elements;
        for (int ey = 0; ey < m; ey++)
            for (int ex = 0; ex < m; ex++) {
                const int x = 2 * ex, y = 2 * ey;
                // Vertices, then edge midpoints, of the two triangles of the square.
                elements.push_back({point(x, y), point(x + 2, y), point(x, y + 2), point(x + 1, y),
                                    point(x + 1, y + 1), point(x, y + 1)});
                elements.push_back({point(x + 2, y), point(x + 2, y + 2), point(x, y + 2),
                                    point(x + 2, y + 1), point(x + 1, y + 2), point(x + 1, y + 1)});
            }
        UnitElementBlocks::fill(matrix, n, elements);
        rhs.alloc(n);
        for (int i = 0; i < n; i++)
            rhs.add(i, 1.0 + 1e-3 * (i % 7));
    }
};

/// Factorizes once, then times the solves with the kept factors.
template <typename Solver, typename System>
void measure(benchmark::State& state, Solver& solver, System& system)
{
    solver.solve();
    solver.set_reuse_scheme(ReuseFactorization);
    for (auto _ : state) {
        // A new right-hand side each step, as a transient run has.
        system.rhs.add(0, 1e-6);
        solver.solve();
        benchmark::DoNotOptimize(solver.get_sln_vector());
    }
    state.counters["unknowns"] = system.n;
}

void BM_MumpsKeptFactors(benchmark::State& state)
{
    P2TriangleSystem<MumpsMatrix<double>> system(static_cast<int>(state.range(0)));
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    measure(state, solver, system);
}

void BM_MumpsFactorization(benchmark::State& state)
{
    P2TriangleSystem<MumpsMatrix<double>> system(static_cast<int>(state.range(0)));
    MumpsSolver<double> solver(&system.matrix, &system.rhs);
    solver.solve();
    solver.set_reuse_scheme(ReuseOrdering);
    for (auto _ : state) {
        solver.solve();
        benchmark::DoNotOptimize(solver.get_sln_vector());
    }
}

void BM_CholmodKeptFactors(benchmark::State& state)
{
    P2TriangleSystem<CSCMatrix<double>> system(static_cast<int>(state.range(0)));
    CholmodLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    measure(state, solver, system);
}

void BM_UmfpackKeptFactors(benchmark::State& state)
{
    P2TriangleSystem<CSCMatrix<double>> system(static_cast<int>(state.range(0)));
    UMFPackLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    measure(state, solver, system);
}

} // namespace

BENCHMARK(BM_MumpsKeptFactors)->Arg(50)->Arg(157)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MumpsFactorization)->Arg(50)->Arg(157)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CholmodKeptFactors)->Arg(50)->Arg(157)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UmfpackKeptFactors)->Arg(50)->Arg(157)->Unit(benchmark::kMillisecond)->UseRealTime();
