// Heat problems through a problem file, the whole run from the file to the stored solution
// (reading, meshing, spaces, assembly, solves, storing): a unit square at 0 whose left side is held
// at 1 from t = 0, P2 elements, conductivity, density and heat capacity 1, with the default linear
// solver (MUMPS).
//   BM_TransientHeat/<DOFs>  BDF2, 100 fixed steps up to t = 0.1; targets: 0.8 s at 1e4 DOFs and
//                            12 s at 1e5 DOFs.
//   BM_SteadyHeat/<DOFs>     the same square steady, with a heat source; targets: 0.3 s at 1e4
//                            DOFs and 2.3 s at 1e5 DOFs.
// The argument is the wanted number of DOFs; the label's area limit follows from it and the
// counter "DOFs" gives the number solved.
//   BM_FlowCylinderExample   the shipped example of steady flow past a cylinder in a channel
//                            (Navier-Stokes by Newton's method, Taylor-Hood of order 2) as the
//                            examples browser opens it; counters "DOFs" and "DOFs/s".
// Run by hand from the build's bin folder.
#include "scene.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace
{

// P2 on the mesher's triangles: about 12.5 DOFs per unit of 1 / area limit, as measured.
constexpr double dofsPerInverseArea = 12.5;

QString problemText(bool transient, double area)
{
    const QString text = R"(<?xml version="1.0" encoding="UTF-8"?>
<problem:document xmlns:problem="XMLProblem" version="3.1">
  <geometry>
    <nodes>
      <node id="0" x="0" y="0"/>
      <node id="1" x="1" y="0"/>
      <node id="2" x="1" y="1"/>
      <node id="3" x="0" y="1"/>
    </nodes>
    <edges>
      <edge id="0" start="0" end="1" angle="0"/>
      <edge id="1" start="1" end="2" angle="0"/>
      <edge id="2" start="2" end="3" angle="0"/>
      <edge id="3" start="3" end="0" angle="0"/>
    </edges>
    <labels>
      <label id="0" x="0.5" y="0.5" area="%1"/>
    </labels>
  </geometry>
  <problem coordinate_type="planar" mesh_type="triangle">
    <fields>
      <field field_id="heat" analysis_type="%2" adaptivity_type="disabled"
             linearity_type="linear" matrix_solver="mumps">
        <refinement_edges/>
        <refinement_labels/>
        <polynomial_orders/>
        <boundaries>
          <boundary type="heat_temperature" id="1" name="Hot">
            <boundary_edges>
              <boundary_edge id="3"/>
            </boundary_edges>
            <boundary_types>
              <boundary_type key="heat_temperature" value="1"/>
            </boundary_types>
          </boundary>
          <boundary type="heat_heat_flux" id="2" name="Insulated">
            <boundary_edges>
              <boundary_edge id="0"/>
              <boundary_edge id="1"/>
              <boundary_edge id="2"/>
            </boundary_edges>
            <boundary_types>
              <boundary_type key="heat_heat_flux" value="0"/>
              <boundary_type key="heat_convection_heat_transfer_coefficient" value="0"/>
              <boundary_type key="heat_convection_external_temperature" value="0"/>
              <boundary_type key="heat_radiation_emissivity" value="0"/>
              <boundary_type key="heat_radiation_ambient_temperature" value="0"/>
            </boundary_types>
          </boundary>
        </boundaries>
        <materials>
          <material id="1" name="Plate">
            <material_labels>
              <material_label id="0"/>
            </material_labels>
            <material_types>
              <material_type key="heat_conductivity" value="1"/>
              <material_type key="heat_density" value="1"/>
              <material_type key="heat_specific_heat" value="1"/>
              <material_type key="heat_volume_heat" value="%3"/>
            </material_types>
          </material>
        </materials>
        <field_config>
          <field_item field_key="SpacePolynomialOrder" field_value="2"/>
          <field_item field_key="TransientInitialCondition" field_value="0"/>
        </field_config>
      </field>
    </fields>
    <couplings/>
    <problem_config>
      <problem_item problem_key="TimeMethod" problem_value="0"/>
      <problem_item problem_key="TimeOrder" problem_value="2"/>
      <problem_item problem_key="TimeSteps" problem_value="100"/>
      <problem_item problem_key="TimeTotal" problem_value="0.1"/>
    </problem_config>
  </problem>
  <config/>
</problem:document>
)";
    return text.arg(area).arg(transient ? "transient" : "steadystate").arg(transient ? 0 : 1);
}

/// Reads the problem file and solves it as often as the state asks; the DOFs, steps and time of
/// the field's last solution go to the counters and the output.
void runFile(benchmark::State& state, const QString& file, const QString& fieldId, const char* what)
{
    double seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Zarvo2D::scene()->readFromFileChecked(file);
        Zarvo2D::problem()->solve(/* silent = */ true);
        seconds += timer.nsecsElapsed() * 1e-9;
        if (!Zarvo2D::problem()->isSolved()) {
            state.SkipWithError("the problem was not solved");
            return;
        }
    }
    FieldInfo* field = Zarvo2D::problem()->fieldInfo(fieldId);
    const int last = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    const MultiArray<double> stored =
        Zarvo2D::solutionStore()->multiArray(FieldSolutionID(field, last, 0, SolutionMode_Normal));
    const int dofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(stored.spaces());
    state.counters["DOFs"] = dofs;
    state.counters["steps"] = last;
    state.counters["DOFs/s"] = dofs * state.iterations() / seconds;
    std::printf("%s, %d DOFs, %d steps: whole run %.3f s\n", what, dofs, last,
                seconds / state.iterations());
    Zarvo2D::scene()->clear();
}

void runProblemFile(benchmark::State& state, bool transient)
{
    QTemporaryDir folder;
    const QString file = folder.path() + "/heat.z2d";
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the problem file");
            return;
        }
        out.write(problemText(transient, dofsPerInverseArea / state.range(0)).toUtf8());
    }
    runFile(state, file, "heat", transient ? "transient heat" : "steady heat");
}

void BM_TransientHeat(benchmark::State& state)
{
    runProblemFile(state, true);
}
BENCHMARK(BM_TransientHeat)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SteadyHeat(benchmark::State& state)
{
    runProblemFile(state, false);
}
BENCHMARK(BM_SteadyHeat)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(3);

void BM_FlowCylinderExample(benchmark::State& state)
{
    runFile(state, datadir() + "/resources/examples/Incompressible flow/cylinder_channel.z2d",
            "flow", "flow past a cylinder (Newton)");
}
BENCHMARK(BM_FlowCylinderExample)->Unit(benchmark::kSecond)->Iterations(3);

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
