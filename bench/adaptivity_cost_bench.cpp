// What space adaptivity costs beside what it buys: each case solves a problem file of the plug-ins'
// test data by h-, p- or hp-adaptivity to its tolerance (the field's other settings as the file
// has them, the default stopping criterion), then solves its final space once more, plainly, on
// the same weak form (one solve through the per-block solver). The target: the adaptive run costs
// at most ten plain solves of its final space.
//   BM_Adaptivity/<case>  counters "adaptive s", "plain s", "ratio" (adaptive over plain), "steps"
//                         (adaptivity steps solved), "DOFs" (of the final space), "error %" (the
//                         final estimate), "value" (the final solution's first component at the
//                         case's point, which the plain solve gives too: "plain value").
// The cases:
//   elasticity  the L-shaped bracket in plane strain, singular at its re-entrant corner;
//   electrostatic  a square electrode in a grounded box, singular at its four corners;
//   heat        a unit square whose bottom is half insulated, half held at 0 (a sqrt(r)
//               singularity where they meet);
//   flow        Kovasznay flow at Re = 40 (Newton);
//   elasticity axi  Lame's thick cylinder about its axis under an inner pressure (smooth), by
//               hp-adaptivity only (case 12).
// Run by hand from the build's bin folder, one case per process for clean figures
// (--benchmark_filter=BM_Adaptivity/<n>/); with ZARVO_BENCH_LOG set, the solver's log goes to
// standard output. ZARVO_BENCH_SOLVER=automatic solves with the matrix solver a new field gets
// instead of the file's UMFPACK; ZARVO_BENCH_THRESHOLD and ZARVO_BENCH_CRITERION replace the
// stopping criterion's default threshold and kind.
#include "scene.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/block.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/solvercontainer.h"
#include "weakform/func.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace
{

struct Case {
    const char* name;
    const char* file;
    const char* field;
    AdaptivityType type;
    double tolerance; // %
    int order;        // the start order
    double x, y;      // where the value is read
};

const Case cases[] = {
    {"elasticity hp", ZARVO_ELASTICITY_DATA "/bracket_hp.z2d", "elasticity", AdaptivityType_HP,
     1e-4, 2, 0.015, 0.005},
    {"elasticity h", ZARVO_ELASTICITY_DATA "/bracket_hp.z2d", "elasticity", AdaptivityType_H, 0.05,
     2, 0.015, 0.005},
    {"elasticity p", ZARVO_ELASTICITY_DATA "/bracket_hp.z2d", "elasticity", AdaptivityType_P, 0.05,
     2, 0.015, 0.005},
    {"electrostatic hp", ZARVO_ELECTROSTATIC_DATA "/sharp_edge_hp.z2d", "electrostatic",
     AdaptivityType_HP, 1e-4, 2, 1.0, 0.3},
    {"electrostatic h", ZARVO_ELECTROSTATIC_DATA "/sharp_edge_hp.z2d", "electrostatic",
     AdaptivityType_H, 0.05, 2, 1.0, 0.3},
    {"electrostatic p", ZARVO_ELECTROSTATIC_DATA "/sharp_edge_hp.z2d", "electrostatic",
     AdaptivityType_P, 0.05, 2, 1.0, 0.3},
    {"heat hp", ZARVO_HEAT_DATA "/split_bottom.z2d", "heat", AdaptivityType_HP, 1e-4, 2, 0.6, 0.1},
    {"heat h", ZARVO_HEAT_DATA "/split_bottom.z2d", "heat", AdaptivityType_H, 0.05, 2, 0.6, 0.1},
    {"heat p", ZARVO_HEAT_DATA "/split_bottom.z2d", "heat", AdaptivityType_P, 0.05, 2, 0.6, 0.1},
    {"flow hp", ZARVO_FLOW_DATA "/kovasznay.z2d", "flow", AdaptivityType_HP, 1e-3, 2, 0.25, 0.5},
    {"flow h", ZARVO_FLOW_DATA "/kovasznay.z2d", "flow", AdaptivityType_H, 0.05, 2, 0.25, 0.5},
    {"flow p", ZARVO_FLOW_DATA "/kovasznay.z2d", "flow", AdaptivityType_P, 0.05, 2, 0.25, 0.5},
    {"elasticity axi hp", ZARVO_ELASTICITY_DATA "/lame_axisymmetric.z2d", "elasticity",
     AdaptivityType_HP, 1e-4, 2, 1.5, 0.25},
};

double valueAt(const MultiArray<double>& solution, double x, double y)
{
    const auto value = solution.solutions().at(0)->get_pt_value(x, y);
    return value ? value->val[0] : std::nan("");
}

void BM_Adaptivity(benchmark::State& state)
{
    const Case& c = cases[state.range(0)];
    state.SetLabel(c.name);
    SolutionStore* store = Zarvo2D::solutionStore();
    double adaptive = 0.0, plain = 0.0, value = 0.0, plainValue = 0.0, error = 0.0;
    int steps = 0, dofs = 0, plainDofs = 0;
    for (auto _ : state) {
        Zarvo2D::scene()->clear();
        Zarvo2D::scene()->readFromFileChecked(QString::fromUtf8(c.file));
        FieldInfo* field = Zarvo2D::problem()->fieldInfo(QString::fromUtf8(c.field));
        field->setAdaptivityType(c.type);
        field->setValue(FieldInfo::AdaptivityTolerance, c.tolerance);
        field->setValue(FieldInfo::AdaptivitySteps, 100);
        field->setValue(FieldInfo::SpacePolynomialOrder, c.order);
        // The files name UMFPACK; a new field leaves the choice to the solve (a Cholesky
        // factorisation for a symmetric matrix).
        if (qEnvironmentVariable("ZARVO_BENCH_SOLVER") == "automatic")
            field->setMatrixSolverAutomatic();
        if (qEnvironmentVariableIsSet("ZARVO_BENCH_THRESHOLD"))
            field->setValue(FieldInfo::AdaptivityThreshold,
                            qEnvironmentVariable("ZARVO_BENCH_THRESHOLD").toDouble());
        if (qEnvironmentVariableIsSet("ZARVO_BENCH_CRITERION"))
            field->setValue(FieldInfo::AdaptivityStoppingCriterion,
                            qEnvironmentVariable("ZARVO_BENCH_CRITERION").toInt());

        QElapsedTimer timer;
        timer.start();
        Zarvo2D::problem()->solve(/* silent = */ true);
        adaptive = timer.nsecsElapsed() * 1e-9;
        if (!Zarvo2D::problem()->isSolved()) {
            state.SkipWithError("the problem was not solved");
            return;
        }
        const int last = store->lastAdaptiveStep(field, SolutionMode_Normal);
        const FieldSolutionID finalID(field, 0, last, SolutionMode_Normal);
        const MultiArray<double> final = store->multiArray(finalID);
        steps = last + 1;
        dofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(final.spaces());
        error = store->multiSolutionRunTimeDetail(finalID).adaptivityError();
        value = valueAt(final, c.x, c.y);

        // One plain solve of the final space, stored as a step after the last.
        Block* block = Zarvo2D::problem()->blocks().front();
        const QSharedPointer<ProblemSolver<double>> solver = block->prepareSolver();
        solver->init();
        // The final spaces' essential conditions belonged to the adaptive run's solver: the
        // plain solve's spaces are those of the new solver, on copies of the final meshes with
        // the final orders.
        MultiArray<double>::Spaces spaces;
        for (std::size_t i = 0; i < final.spaces().size(); i++) {
            const auto& space = final.spaces()[i];
            auto mesh = std::make_shared<Vosmek::Vosmek2D::Mesh>();
            mesh->copy(space->get_mesh());
            auto copy = Vosmek::Vosmek2D::Space<double>::ReferenceSpaceCreator(
                            solver->actualSpaces().spaces()[i], mesh, 0)
                            .create_ref_space(false);
            for (int id = 0; id < mesh->get_max_element_id(); id++) {
                const auto* e = mesh->get_element_fast(id);
                if (e->used && e->active)
                    copy->set_element_order(id, space->get_element_order(id));
            }
            copy->assign_dofs();
            spaces.push_back(copy);
        }
        solver->setActualSpaces(MultiArray<double>(spaces, final.solutions()));
        solver->solverContainer()->settableSpaces()->set_spaces(spaces);
        plainDofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(spaces);
        timer.restart();
        solver->solveSimple(0, last + 1);
        plain = timer.nsecsElapsed() * 1e-9;
        plainValue = valueAt(
            store->multiArray(FieldSolutionID(field, 0, last + 1, SolutionMode_Normal)), c.x, c.y);
    }
    state.counters["adaptive s"] = adaptive;
    state.counters["plain s"] = plain;
    state.counters["ratio"] = adaptive / plain;
    state.counters["steps"] = steps;
    state.counters["DOFs"] = dofs;
    state.counters["error %"] = error;
    state.counters["value"] = value;
    state.counters["plain value"] = plainValue;
    std::printf("%-17s %3d steps, %6d DOFs (plain %6d), estimate %.3e %%: adaptive %.3f s, plain "
                "%.3f s, ratio "
                "%.1f; value %.10g (plain %.10g)\n",
                c.name, steps, dofs, plainDofs, error, adaptive, plain, adaptive / plain, value,
                plainValue);
    Zarvo2D::scene()->clear();
}
BENCHMARK(BM_Adaptivity)
    ->DenseRange(0, sizeof(cases) / sizeof(cases[0]) - 1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // The benchmark's settings and cache apart from the user's.
    QStandardPaths::setTestModeEnabled(true);
    Zarvo2D::createSingleton();
    if (qEnvironmentVariableIsSet("ZARVO_BENCH_LOG")) {
        const auto echo = [](const QString& module, const QString& message) {
            std::printf("%s: %s\n", module.toUtf8().constData(), message.toUtf8().constData());
        };
        QObject::connect(Zarvo2D::log(), &Log::messageMsg, echo);
        QObject::connect(Zarvo2D::log(), &Log::warningMsg, echo);
        QObject::connect(Zarvo2D::log(), &Log::errorMsg, echo);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Zarvo2D::clear();
    return 0;
}
