// Throughput of the parallel assembly: Poisson's matrix and right-hand side of orders 1, 2 and 4
// on 100 352 triangles (the unit square cut into 224 x 224 squares), and of order 1 on the
// 50 176 squares themselves with the source integrated at 2 x 2 Gauss points (bilinear elements
// as other libraries assemble them by default: the same 49 729 DOFs), on 1, 8 and 16 threads. The
// sparse structure is built before the timing starts; each iteration zeroes and refills it, as
// every assembly after the first does. The source term is evaluated once per integration point.
// Reported: elements and DOFs per second and the time per DOF.
#include "../vosmek/vosmek2d/tests/assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "discrete_problem/discrete_problem.h"
#include "function/uext_function.h"
#include "space/space_h1.h"
#include "weakform/weakform.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;

namespace
{

constexpr int squares_per_side = 224;

/// The source f = sin(3x) cos(2y), evaluated once per integration point of an element. It is no
/// polynomial: it counts as one order below the element's functions, as the application counts
/// such an expression in the coordinates (the rule is exact for polynomials of twice the order
/// less one, what keeps the order of the error: on the linear triangles the one-point rule, on the
/// bilinear squares the 2 x 2 Gauss rule, as other libraries integrate it by default).
class Source : public UExtFunction<double>
{
public:
    void value(int n, Func<double>**, Func<double>**, Func<double>* result,
               Geom<double>* geometry) const override
    {
        for (int k = 0; k < n; k++)
            result->val[k] = std::sin(3 * geometry->x[k]) * std::cos(2 * geometry->y[k]);
    }
    void ord(Func<Vosmek::Ord>**, Func<Vosmek::Ord>**, Func<Vosmek::Ord>* result) const override
    {
        result->val = Vosmek::Ord(1);
    }
    void ord_on_element(int, int function_order, Func<Vosmek::Ord>**, Func<Vosmek::Ord>**,
                        Func<Vosmek::Ord>* result) const override
    {
        result->val = Vosmek::Ord(function_order - 1);
    }
};

/// Integral of f v, f read from the form's first external value.
class SourceTermForm : public VectorFormVol<double>
{
public:
    SourceTermForm() : VectorFormVol<double>(0) { u_ext_fn.push_back(std::make_shared<Source>()); }
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>*,
                 Func<double>** ext) const override
    {
        const double* f = ext[0]->val;
        double sum = 0;
        for (int k = 0; k < n; k++)
            sum += wt[k] * f[k] * v->val[k];
        return sum;
    }
    /// All test functions in one call, as the application's generated forms evaluate them; each
    /// sum is taken in the order of `value`.
    bool values(int n, double* wt, Func<double>**, int nv, Func<double>** v, Geom<double>*,
                Func<double>** ext, double* out) const override
    {
        const double* f = ext[0]->val;
        for (int i = 0; i < nv; i++) {
            const double* vi = v[i]->val;
            double sum = 0;
            for (int k = 0; k < n; k++)
                sum += wt[k] * f[k] * vi[k];
            out[i] = sum;
        }
        return true;
    }
    Vosmek::Ord ord(int, double*, Func<Vosmek::Ord>**, Func<Vosmek::Ord>* v, Geom<Vosmek::Ord>*,
                    Func<Vosmek::Ord>** ext) const override
    {
        return ext[0]->val * v->val;
    }
    SourceTermForm* clone() const override { return new SourceTermForm(*this); }
};

/// One Poisson problem per order and element shape, built once for all thread counts.
struct Problem {
    Problem(int order, bool triangles) : zero({"bottom", "right", "top", "left"}, 0.0), bcs(&zero)
    {
        mesh = square_mesh(squares_per_side, triangles);
        space = std::make_shared<H1Space<double>>(mesh, &bcs, order);
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        wf.add_vector_form(new SourceTermForm());
    }
    DefaultEssentialBCConst<double> zero;
    EssentialBCs bcs;
    MeshSharedPtr mesh;
    std::shared_ptr<H1Space<double>> space;
    WeakForm<double> wf;
};

Problem& problem(int order, bool triangles)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Problem>> problems;
    auto& entry = problems[{order, triangles}];
    if (entry == nullptr)
        entry = std::make_unique<Problem>(order, triangles);
    return *entry;
}

void assemble_poisson(benchmark::State& state, bool triangles)
{
    const int order = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    Problem& p = problem(order, triangles);

    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
    DiscreteProblem<double> dp(&p.wf, p.space);
    dp.set_linear(true, true);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    Vosmek::Algebra::SimpleVector<double> rhs;
    dp.assemble(nullptr, &matrix, &rhs);

    for (auto _ : state)
        dp.assemble(nullptr, &matrix, &rhs);

    const double elements = p.mesh->get_num_active_elements();
    const double dofs = p.space->get_num_dofs();
    state.counters["elements/s"] =
        benchmark::Counter(elements * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["DOFs/s"] =
        benchmark::Counter(dofs * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["time/DOF"] = benchmark::Counter(
        dofs * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["elements"] = elements;
    state.counters["DOFs"] = dofs;
}

void BM_PoissonAssembly(benchmark::State& state)
{
    assemble_poisson(state, /* triangles = */ true);
}

void BM_PoissonAssemblySquares(benchmark::State& state)
{
    assemble_poisson(state, /* triangles = */ false);
}

} // namespace

BENCHMARK(BM_PoissonAssembly)
    ->ArgNames({"order", "threads"})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({1, 16})
    ->Args({2, 1})
    ->Args({2, 8})
    ->Args({2, 16})
    ->Args({4, 1})
    ->Args({4, 8})
    ->Args({4, 16})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PoissonAssemblySquares)
    ->ArgNames({"order", "threads"})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Args({1, 16})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
