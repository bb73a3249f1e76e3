// The whole solve of a Poisson problem of about 200,000 DOFs through the application: geometry
// checks, meshing, blocks, spaces, solver container, assembly, linear solve and storing the
// solution. Beside the time of the whole solve it times the assembly and linear solve alone (the
// same weak form and space, solved again by the engine directly) and reports the share of the
// solve spent outside them. Target: under 10 %.
//
// The problem is -lap u = 2 pi^2 sin(pi x) sin(pi y) on the unit square with u = 0 on the
// boundary (the test plug-in "sine"), order 4 on a triangle mesh with the area limit below; the
// benchmark prints the DOFs it solved.
#include "function/solution.h"
#include "scene.h"
#include "scenemarker.h"
#include "solver/linear_solver.h"
#include "util/global.h"
#include "vosmek2d/block.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{

// Order and element area limit that give about 200,000 DOFs on the unit square, as measured (the
// meshed elements are much smaller than the limit).
constexpr int order = 4;
constexpr double elementArea = 2.5e-4;

/// A data folder with the plug-in "sine" and its module, and the unit square with the field.
class SineProblem
{
public:
    SineProblem()
    {
        QDir().mkpath(m_data.path() + "/resources/modules");
        QDir().mkpath(m_data.path() + "/libs");
        QFile::copy(ZARVO_SINE_MODULE, m_data.path() + "/resources/modules/sine.xml");
        QFile::copy(ZARVO_SINE_PLUGIN, m_data.path() + "/libs/libzarvo2d_plugin_sine.so");
        Zarvo2D::problem()->setDataDir(m_data.path());

        Scene* scene = Zarvo2D::scene();
        scene->clear();
        field = new FieldInfo("sine", m_data.path());
        field->setValue(FieldInfo::SpacePolynomialOrder, order);
        Zarvo2D::problem()->addField(field);
        auto* wall = new SceneBoundary(field, "wall", "sine_value", {{"sine_value", Value(0.0)}});
        scene->addBoundary(wall);
        auto* inside = new SceneMaterial(field, "inside");
        scene->addMaterial(inside);
        const Point corners[] = {Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)};
        QList<SceneNode*> nodes;
        for (const Point& corner : corners)
            nodes.append(scene->addNode(new SceneNode(corner)));
        for (int i = 0; i < 4; i++)
            scene->addEdge(new SceneEdge(nodes[i], nodes[(i + 1) % 4], Value(0.0), 3, true))
                ->addMarker(wall);
        scene->addLabel(new SceneLabel(Point(0.5, 0.5), elementArea))->addMarker(inside);
    }
    ~SineProblem()
    {
        Zarvo2D::scene()->clear();
        Zarvo2D::problem()->setDataDir(QString());
    }

    FieldInfo* field = nullptr;

private:
    QTemporaryDir m_data;
};

void BM_PoissonSolve(benchmark::State& state)
{
    SineProblem sine;
    Problem* problem = Zarvo2D::problem();
    double solveSeconds = 0.0;
    double engineSeconds = 0.0;
    int dofs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        problem->solve(/* silent = */ true);
        solveSeconds += timer.nsecsElapsed() * 1e-9;
        if (!problem->isSolved()) {
            state.SkipWithError("the problem was not solved");
            return;
        }

        // The assembly and the linear solve of the same system, by the engine alone.
        state.PauseTiming();
        const MultiArray<double> stored = Zarvo2D::solutionStore()->multiArray(
            FieldSolutionID(sine.field, 0, 0, SolutionMode_Normal));
        Vosmek::Vosmek2D::LinearSolver<double> solver;
        solver.set_verbose_output(false);
        solver.set_spaces(stored.spaces());
        solver.set_weak_formulation(problem->blocks().first()->weakForm());
        timer.restart();
        solver.solve();
        engineSeconds += timer.nsecsElapsed() * 1e-9;
        dofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(stored.spaces());
        state.ResumeTiming();
    }
    const double outside = (solveSeconds - engineSeconds) / solveSeconds;
    state.counters["DOFs"] = dofs;
    state.counters["outside_share_percent"] = 100.0 * outside;
    std::printf("DOFs %d: whole solve %.3f s, assembly and linear solve %.3f s, outside them "
                "%.1f %% (target: under 10 %%)\n",
                dofs, solveSeconds / state.iterations(), engineSeconds / state.iterations(),
                100.0 * outside);
}
BENCHMARK(BM_PoissonSolve)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    Zarvo2D::createSingleton();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Zarvo2D::clear();
    return 0;
}
