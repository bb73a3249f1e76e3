// A magnetostatic problem through its problem file, the whole run from the file to the stored
// solution: a round copper wire carrying 1 A in air (bench/data/round_wire_p<order>.z2d), read,
// meshed by the mesher, converted to the engine's mesh with its curved edges and markers, spaces
// built, assembled, solved by MUMPS and stored.
//   BM_RoundWire/1  first-order elements on about 180 000 triangles (about 9e4 DOFs); target 9 s
//   BM_RoundWire/2  second-order elements on about 50 000 triangles (about 1e5 DOFs); target 4 s
// The output splits the run into reading, the mesh step and the solve (spaces, assembly, solve,
// storing), and checks the stored energy against the closed form
// W = mu0 I^2 / (4 pi) (1/4 + ln(R / a)). Run by hand from the build's bin folder.
#include "scene.h"
#include "scenelabel.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{

// The wire of the problem files: its radius, the radius of the outer boundary and its current.
constexpr double wireRadius = 1e-3;
constexpr double outerRadius = 2e-2;
constexpr double current = 1.0;
constexpr double mu0 = 4e-7 * M_PI;

/// The energy of the whole domain, over every label.
double storedEnergy(FieldInfo* field)
{
    Scene* scene = Zarvo2D::scene();
    scene->selectNone();
    for (int i = 0; i < scene->labels->count(); ++i)
        scene->labels->at(i)->setSelected(true);
    std::unique_ptr<IntegralValue> value(
        field->plugin()->volumeIntegral(field, 0, 0, SolutionMode_Normal));
    scene->selectNone();
    return value->values().value("magnetic_energy");
}

void BM_RoundWire(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const QString file = datadir() + QString("/bench/round_wire_p%1.z2d").arg(order);
    double reading = 0.0, meshing = 0.0, solving = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Zarvo2D::scene()->readFromFileChecked(file);
        reading += timer.nsecsElapsed() * 1e-9;
        timer.restart();
        if (!Zarvo2D::problem()->mesh(/* emitMeshed = */ false)) {
            state.SkipWithError("the problem was not meshed");
            return;
        }
        meshing += timer.nsecsElapsed() * 1e-9;
        timer.restart();
        Zarvo2D::problem()->solve(/* silent = */ true);
        solving += timer.nsecsElapsed() * 1e-9;
        if (!Zarvo2D::problem()->isSolved()) {
            state.SkipWithError("the problem was not solved");
            return;
        }
    }
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("magnetic");
    const MultiArray<double> stored =
        Zarvo2D::solutionStore()->multiArray(FieldSolutionID(field, 0, 0, SolutionMode_Normal));
    const int dofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(stored.spaces());
    const int elements = stored.spaces().front()->get_mesh()->get_num_active_elements();
    const double energy = storedEnergy(field);
    const double exact =
        mu0 * current * current / (4 * M_PI) * (0.25 + std::log(outerRadius / wireRadius));
    const int runs = static_cast<int>(state.iterations());
    const double whole = (reading + meshing + solving) / runs;
    state.counters["DOFs"] = dofs;
    state.counters["elements"] = elements;
    state.counters["whole run s"] = whole;
    std::printf("round wire P%d, %d elements, %d DOFs: whole run %.3f s (reading %.3f s, mesh step "
                "%.3f s, solve %.3f s); energy %.9e J/m, closed form %.9e J/m (%.1e)\n",
                order, elements, dofs, whole, reading / runs, meshing / runs, solving / runs,
                energy, exact, energy / exact - 1);
    Zarvo2D::scene()->clear();
}
BENCHMARK(BM_RoundWire)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // The benchmark's settings and cache apart from the user's.
    QStandardPaths::setTestModeEnabled(true);
    Zarvo2D::createSingleton();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Zarvo2D::clear();
    return 0;
}
