// UMFPACK, MUMPS and the multigrid solver of the iterative back end (CG smoothers) on the
// 5-point Laplacian of growing grids: 100^2, 317^2 and 1000^2 unknowns (10^4 ... 10^6). Each
// iteration builds a new solver and solves once (factorization or hierarchy included). Besides
// the time, the counters report the memory per method:
//   held_MB   heap the solver still holds after the solve (factors, hierarchy, solution);
//   peak_MB   growth of the resident set during setup and solve over the resident set before
//             (the process's first MPI and PETSc start are not timed);
//   iterations multigrid cycles to a residual of 1e-10 ||b|| (0 for the direct solvers).
// CHOLMOD on the pattern of an hp space: continuous elements of degree 10 on a 24 x 24 grid of
// squares (58,081 unknowns, 8.2 M entries; each element couples its 121 unknowns), as the
// hp-adaptive loop makes them at high orders. BM_CholmodAnalysis solves with a new solver
// (analysis, factorization, solve), BM_CholmodFactorization with the kept analysis
// (factorization, solve): the difference is the analysis.
#include "../vosmek/common/tests/grid_laplacian.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/paralution_matrix.h"
#include "common/algebra/paralution_vector.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/solvers/amg_paralution_linear_matrix_solver.h"
#include "common/solvers/cholmod_linear_matrix_solver.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/petsc_platform.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "unit_element_blocks.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

using namespace Vosmek;
using namespace Vosmek::Algebra;
using namespace Vosmek::Solvers;

namespace
{

constexpr double megabyte = 1024.0 * 1024.0;
constexpr double amg_relative_tolerance = 1e-10;

/// Bytes of heap in use (small blocks and mapped ones).
double heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

/// A field of /proc/self/status in kB, as bytes.
double status_bytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) * 1024.0;
    return 0;
}

/// Starts a new peak of the resident set at the current size.
void reset_peak_resident_set()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

using GridLaplacian::System;

/// Runs the benchmark loop: make a solver with `make`, solve, record the memory counters.
template <typename Make>
void measure(benchmark::State& state, Make make, int (*iterations_of)(LinearMatrixSolver<double>&))
{
    int iterations = 0;
    double held = 0, peak = 0;
    for (auto _ : state) {
        // Freed memory goes back to the system first, so the resident set grows with what the
        // solve allocates.
        malloc_trim(0);
        const double heap_before = heap_in_use();
        const double resident_before = status_bytes("VmRSS");
        reset_peak_resident_set();
        auto solver = make();
        solver->solve();
        benchmark::DoNotOptimize(solver->get_sln_vector());
        held = heap_in_use() - heap_before;
        peak = status_bytes("VmHWM") - resident_before;
        iterations = iterations_of(*solver);
    }
    state.counters["held_MB"] = held / megabyte;
    state.counters["peak_MB"] = peak / megabyte;
    state.counters["iterations"] = iterations;
    state.counters["unknowns"] = static_cast<double>(state.range(0) * state.range(0));
}

int no_iterations(LinearMatrixSolver<double>&)
{
    return 0;
}

int loop_iterations(LinearMatrixSolver<double>& solver)
{
    return dynamic_cast<LoopSolver<double>&>(solver).get_iteration_count();
}

void BM_Umfpack(benchmark::State& state)
{
    System<CSCMatrix<double>, SimpleVector<double>> system(static_cast<int>(state.range(0)));
    measure(
        state,
        [&] {
            return std::make_unique<UMFPackLinearMatrixSolver<double>>(&system.matrix, &system.rhs);
        },
        &no_iterations);
}

void BM_Mumps(benchmark::State& state)
{
    System<MumpsMatrix<double>, SimpleVector<double>> system(static_cast<int>(state.range(0)));
    measure(
        state, [&] { return std::make_unique<MumpsSolver<double>>(&system.matrix, &system.rhs); },
        &no_iterations);
}

void BM_AmgCg(benchmark::State& state)
{
    VosmekCommonApi.set_integral_param_value(PrintSolverObjects, 0);
    PetscPlatform::ensure_started();
    System<ParalutionMatrix<double>, ParalutionVector<double>> system(
        static_cast<int>(state.range(0)));
    measure(
        state,
        [&] {
            auto solver = std::make_unique<AMGParalutionLinearMatrixSolver<double>>(&system.matrix,
                                                                                    &system.rhs);
            solver->set_smoother(CG, Preconditioners::MultiColoredSGS);
            solver->set_tolerance(amg_relative_tolerance, RelativeTolerance);
            return solver;
        },
        &loop_iterations);
}

/// The matrix sum over the elements of ones (every pair of an element's unknowns coupled) plus
/// the identity, positive definite, on the points of degree-p elements of an m x m grid.
struct HpPatternSystem {
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;

    HpPatternSystem(int m, int p)
    {
        const int side = m * p + 1;
        const int n = side * side;
        std::vector<std::vector<int>> elements;
        for (int ey = 0; ey < m; ey++)
            for (int ex = 0; ex < m; ex++) {
                std::vector<int> dofs;
                for (int y = ey * p; y <= ey * p + p; y++)
                    for (int x = ex * p; x <= ex * p + p; x++)
                        dofs.push_back(y * side + x);
                elements.push_back(dofs);
            }
        UnitElementBlocks::fill(matrix, n, elements);
        rhs.alloc(n);
        for (int i = 0; i < n; i++)
            rhs.add(i, 1.0);
    }
};

void BM_CholmodAnalysis(benchmark::State& state)
{
    HpPatternSystem system(/* m = */ 24, /* p = */ 10);
    for (auto _ : state) {
        CholmodLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
        solver.solve();
        benchmark::DoNotOptimize(solver.get_sln_vector());
    }
}

void BM_CholmodFactorization(benchmark::State& state)
{
    HpPatternSystem system(/* m = */ 24, /* p = */ 10);
    CholmodLinearMatrixSolver<double> solver(&system.matrix, &system.rhs);
    solver.set_reuse_scheme(ReuseOrdering);
    solver.solve();
    for (auto _ : state) {
        solver.solve();
        benchmark::DoNotOptimize(solver.get_sln_vector());
    }
}

} // namespace

BENCHMARK(BM_CholmodAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CholmodFactorization)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Umfpack)
    ->Arg(32)
    ->Arg(100)
    ->Arg(317)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Mumps)
    ->Arg(32)
    ->Arg(100)
    ->Arg(317)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AmgCg)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
