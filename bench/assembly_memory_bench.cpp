// Memory of a large P1 Poisson problem: the unit square cut into 707 x 707 squares of two
// triangles each (999 600 triangles, about 500 000 DOFs) or 1000 x 1000 squares (2 000 000
// triangles, 1 002 001 vertices, about 1 000 000 DOFs). Measured as the heap in use after each
// stage: the mesh, the numbered space, and the assembled system (the discrete problem with the
// matrix and the right-hand side), and the peak resident set of the whole run. Each case runs once.
#include "../vosmek/vosmek2d/tests/assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space_h1.h"
#include "weakform/weakform.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;

namespace
{

constexpr double mib = 1024.0 * 1024.0;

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

void BM_PoissonP1Memory(benchmark::State& state)
{
    const int squares_per_side = static_cast<int>(state.range(0));
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, 1);
    for (auto _ : state) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from here
        const double start = heap_in_use();
        const double start_rss = status_bytes("VmRSS");

        MeshSharedPtr mesh = square_mesh(squares_per_side, /* triangles = */ true);
        malloc_trim(0);
        const double after_mesh = heap_in_use();
        const double mesh_peak_rss = status_bytes("VmHWM");

        DefaultEssentialBCConst<double> zero({"bottom", "right", "top", "left"}, 0.0);
        EssentialBCs bcs(&zero);
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 1);
        const double after_space = heap_in_use();
        std::ofstream("/proc/self/clear_refs") << "5";

        WeakForm<double> wf;
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        wf.add_vector_form(new SourceForm(
            0, [](double, double) { return 1.0; }, 0));
        DiscreteProblem<double> dp(&wf, space);
        dp.set_linear(true, true);
        Vosmek::Algebra::CSCMatrix<double> matrix;
        Vosmek::Algebra::SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);
        malloc_trim(0);
        const double after_system = heap_in_use();

        state.counters["DOFs"] = space->get_num_dofs();
        state.counters["mesh MiB"] = (after_mesh - start) / mib;
        state.counters["space MiB"] = (after_space - after_mesh) / mib;
        state.counters["system MiB"] = (after_system - after_space) / mib;
        state.counters["total MiB"] = (after_system - start) / mib;
        state.counters["RSS at start MiB"] = start_rss / mib;
        state.counters["peak RSS making the mesh MiB"] = mesh_peak_rss / mib;
        state.counters["peak RSS assembling MiB"] = status_bytes("VmHWM") / mib;
    }
}

} // namespace

BENCHMARK(BM_PoissonP1Memory)
    ->ArgName("squares_per_side")
    ->Arg(707)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
