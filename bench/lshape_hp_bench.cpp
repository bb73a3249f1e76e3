// The hp-adaptive loop on the L-shaped domain (u = r^(2/3) sin(2 theta / 3)), as the program
// lshape_convergence runs it: HP_ANISO candidates from order 2, the single-element criterion at
// 30 % of the largest error, until the exact relative energy error falls below the target.
// Reported per target and thread count: the time of a run until the solution that reaches the
// target (the exact errors, which only check it, left out) after one run that is not timed, the
// time of that first run of the process, the steps, the DOFs and the error reached.
// bench/lshape_compare.py runs it beside the peer's program.
#include "../programs/lshape_convergence/lshape_adaptivity.h"
#include "common/api.h"

#include <benchmark/benchmark.h>

using namespace Vosmek::Vosmek2D;

namespace
{

void BM_LShapeHpAdaptivity(benchmark::State& state)
{
    const double target = state.range(0) == 3 ? 1e-3 : 1e-6;
    const int threads = static_cast<int>(state.range(1));
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);

    H1ProjBasedSelector<double> selector(HP_ANISO);
    const auto run = [&] {
        return LShape::run_adaptive(&selector, /* p_init = */ 2, target, /* max_steps = */ 60,
                                    /* max_dofs = */ 200000, /* threshold = */ std::sqrt(0.3));
    };
    // The first run of a process also builds the tables of shape functions and quadratures and
    // touches its memory for the first time; it is reported apart.
    std::vector<LShape::Step> history = run();
    if (history.empty())
        return;
    const double first_run = history.back().seconds;
    for (auto _ : state) {
        history = run();
        state.SetIterationTime(history.back().seconds);
    }
    state.counters["first_run_s"] = first_run;
    state.counters["steps"] = static_cast<double>(history.size());
    state.counters["DOFs"] = history.back().dofs;
    state.counters["error"] = history.back().exact;
}

} // namespace

// Targets 1e-3 and 1e-6 (argument: the exponent).
BENCHMARK(BM_LShapeHpAdaptivity)
    ->ArgNames({"error_exp", "threads"})
    ->Args({3, 1})
    ->Args({3, 16})
    ->Args({6, 1})
    ->Args({6, 16})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
