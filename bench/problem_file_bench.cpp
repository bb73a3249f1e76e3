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
//   BM_FlowNewtonSolve/<DOFs> Kovasznay flow at Re = 40 on [-0.5, 1] x [-0.5, 1.5] (the velocity
//                            held on every edge, the pressure to a mean of zero), Taylor-Hood of
//                            order 2 on quadrilaterals, Newton's method from rest with a new
//                            Jacobian at every step to a relative change of 1e-10 %; counters
//                            "DOFs", "Newton steps", "DOFs/s" of the whole run and "DOFs/s per
//                            step".
//   BM_FlowCylinderExample   the shipped example of steady flow past a cylinder in a channel
//                            (Navier-Stokes by Newton's method, Taylor-Hood of order 2) as the
//                            examples browser opens it; counters "DOFs" and "DOFs/s".
//   BM_DitchInfiltrationExample  the shipped example of water seeping from a ditch (the Richards
//                            equation, 24 transient steps by Newton's method): each step a new
//                            nonlinear solve on the same mesh, which keeps the solver's analysis.
//   BM_OpenProblemFileOfNodes/<nodes>  opening the steady square with that many extra nodes;
//                            linear in the nodes (the reported complexity is O(N)).
// Run by hand from the build's bin folder.
#include "scene.h"
#include "scenenode.h"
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
#include <cmath>
#include <cstdio>

namespace
{

// P2 on the mesher's triangles: about 12.5 DOFs per unit of 1 / area limit, as measured.
constexpr double dofsPerInverseArea = 12.5;

/// A problem document of one field on the rectangle [x0, x1] x [y0, y1] (edges 0 bottom, 1 right,
/// 2 top, 3 left; one label at the centre with the area limit), with the field's element and the
/// problem's configuration items.
QString rectangleProblem(const double (&corners)[4], double area, const QString& meshType,
                         const QString& field, const QString& config)
{
    const QString text = R"(<?xml version="1.0" encoding="UTF-8"?>
<problem:document xmlns:problem="XMLProblem" version="3.1">
  <geometry>
    <nodes>
      <node id="0" x="%1" y="%2"/>
      <node id="1" x="%3" y="%2"/>
      <node id="2" x="%3" y="%4"/>
      <node id="3" x="%1" y="%4"/>
    </nodes>
    <edges>
      <edge id="0" start="0" end="1" angle="0"/>
      <edge id="1" start="1" end="2" angle="0"/>
      <edge id="2" start="2" end="3" angle="0"/>
      <edge id="3" start="3" end="0" angle="0"/>
    </edges>
    <labels>
      <label id="0" x="%5" y="%6" area="%7"/>
    </labels>
  </geometry>
  <problem coordinate_type="planar" mesh_type="%8">
    <fields>
%9
    </fields>
    <couplings/>
    <problem_config>%10</problem_config>
  </problem>
  <config/>
</problem:document>
)";
    const auto [x0, y0, x1, y1] = corners;
    return text.arg(x0)
        .arg(y0)
        .arg(x1)
        .arg(y1)
        .arg(0.5 * (x0 + x1))
        .arg(0.5 * (y0 + y1))
        .arg(area)
        .arg(meshType, field, config);
}

QString problemText(bool transient, double area)
{
    const QString field =
        R"(      <field field_id="heat" analysis_type="%1" adaptivity_type="disabled"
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
              <material_type key="heat_volume_heat" value="%2"/>
            </material_types>
          </material>
        </materials>
        <field_config>
          <field_item field_key="SpacePolynomialOrder" field_value="2"/>
          <field_item field_key="TransientInitialCondition" field_value="0"/>
        </field_config>
      </field>)";
    const QString config = R"(
      <problem_item problem_key="TimeMethod" problem_value="0"/>
      <problem_item problem_key="TimeOrder" problem_value="2"/>
      <problem_item problem_key="TimeSteps" problem_value="100"/>
      <problem_item problem_key="TimeTotal" problem_value="0.1"/>
    )";
    return rectangleProblem(
        {0, 0, 1, 1}, area, "triangle",
        field.arg(transient ? "transient" : "steadystate").arg(transient ? 0 : 1), config);
}

// Taylor-Hood of order 2 on the quadrilaterals of the Kovasznay domain (3 square units, each of
// the mesher's triangles divided into three): about 125 DOFs per unit of 1 / area limit.
constexpr double flowDofsPerInverseArea = 125.0;

QString kovasznayText(double area)
{
    const QString field =
        R"xml(      <field field_id="flow" analysis_type="steadystate" adaptivity_type="disabled"
             linearity_type="newton" matrix_solver="mumps">
        <refinement_edges/>
        <refinement_labels/>
        <polynomial_orders/>
        <boundaries>
          <boundary type="flow_velocity" id="1" name="Kovasznay">
            <boundary_edges>
              <boundary_edge id="0"/>
              <boundary_edge id="1"/>
              <boundary_edge id="2"/>
              <boundary_edge id="3"/>
            </boundary_edges>
            <boundary_types>
              <boundary_type key="flow_velocity_x" value="1 - exp(-0.9637405441957689 * x) * cos(2 * pi * y)"/>
              <boundary_type key="flow_velocity_y" value="-0.9637405441957689 / (2 * pi) * exp(-0.9637405441957689 * x) * sin(2 * pi * y)"/>
            </boundary_types>
          </boundary>
        </boundaries>
        <materials>
          <material id="1" name="Fluid">
            <material_labels>
              <material_label id="0"/>
            </material_labels>
            <material_types>
              <material_type key="flow_viscosity" value="0.025"/>
              <material_type key="flow_density" value="1"/>
              <material_type key="flow_force_x" value="0"/>
              <material_type key="flow_force_y" value="0"/>
            </material_types>
          </material>
        </materials>
        <field_config>
          <field_item field_key="SpacePolynomialOrder" field_value="2"/>
          <field_item field_key="SpaceNumberOfRefinements" field_value="0"/>
          <field_item field_key="NonlinearRelativeChangeOfSolutions" field_value="1e-10"/>
          <field_item field_key="NonlinearDampingType" field_value="2"/>
          <field_item field_key="NewtonReuseJacobian" field_value="0"/>
        </field_config>
      </field>)xml";
    return rectangleProblem({-0.5, -0.5, 1, 1.5}, area, "triangle_quad_fine_division", field,
                            QString());
}

/// Writes the text into a problem file in the folder. @return its path, empty when it cannot
QString writeProblem(const QTemporaryDir& folder, const QString& name, const QString& text)
{
    const QString file = folder.path() + "/" + name;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return QString();
    return file;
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
    const int newtonSteps =
        Zarvo2D::solutionStore()
            ->multiSolutionRunTimeDetail(FieldSolutionID(field, last, 0, SolutionMode_Normal))
            .newtonResidual()
            .size();
    if (field->linearityType() == LinearityType_Newton && newtonSteps > 0) {
        state.counters["Newton steps"] = newtonSteps;
        state.counters["DOFs/s per step"] = dofs * newtonSteps * state.iterations() / seconds;
    }
    std::printf("%s, %d DOFs, %d steps: whole run %.3f s\n", what, dofs, last,
                seconds / state.iterations());
    Zarvo2D::scene()->clear();
}

void runProblemFile(benchmark::State& state, bool transient)
{
    QTemporaryDir folder;
    const QString file = writeProblem(folder, "heat.z2d",
                                      problemText(transient, dofsPerInverseArea / state.range(0)));
    if (file.isEmpty()) {
        state.SkipWithError("cannot write the problem file");
        return;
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

void BM_FlowNewtonSolve(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = writeProblem(folder, "kovasznay.z2d",
                                      kovasznayText(flowDofsPerInverseArea / state.range(0)));
    if (file.isEmpty()) {
        state.SkipWithError("cannot write the problem file");
        return;
    }
    runFile(state, file, "flow", "Kovasznay flow (Newton)");
}
BENCHMARK(BM_FlowNewtonSolve)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(3);

void BM_FlowCylinderExample(benchmark::State& state)
{
    runFile(state, datadir() + "/resources/examples/Incompressible flow/cylinder_channel.z2d",
            "flow", "flow past a cylinder (Newton)");
}
BENCHMARK(BM_FlowCylinderExample)->Unit(benchmark::kSecond)->Iterations(3);

void BM_DitchInfiltrationExample(benchmark::State& state)
{
    runFile(state, datadir() + "/resources/examples/Richard's equation/ditch_infiltration.z2d",
            "richards", "infiltration under a ditch (transient Newton)");
}
BENCHMARK(BM_DitchInfiltrationExample)->Unit(benchmark::kSecond)->Iterations(3);

// The steady heat square with the argument's number of extra nodes on a grid inside it (no
// edge uses them), as a drawing brings them: opening the file must take time linear in its nodes;
// the reader compared every node with all before it (40 000 nodes took 33 s).
void BM_OpenProblemFileOfNodes(benchmark::State& state)
{
    QString text = problemText(false, dofsPerInverseArea / 1000);
    QString nodes;
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i)
        nodes += QString("      <node id=\"%1\" x=\"%2\" y=\"%3\"/>\n")
                     .arg(i + 4)
                     .arg(0.1 + 0.8 * (i % side) / side, 0, 'g', 17)
                     .arg(0.1 + 0.8 * (i / side) / side, 0, 'g', 17);
    text.replace("    </nodes>", nodes + "    </nodes>");
    QTemporaryDir folder;
    const QString file = writeProblem(folder, "nodes.z2d", text);
    if (file.isEmpty()) {
        state.SkipWithError("cannot write the problem file");
        return;
    }
    for (auto _ : state) {
        Zarvo2D::scene()->readFromFileChecked(file);
        if (Zarvo2D::scene()->nodes->count() != count + 4) {
            state.SkipWithError("the nodes were not read");
            return;
        }
    }
    state.SetComplexityN(count);
    Zarvo2D::scene()->clear();
}
BENCHMARK(BM_OpenProblemFileOfNodes)
    ->RangeMultiplier(4)
    ->Range(5000, 320000)
    ->Arg(500000)
    ->Unit(benchmark::kSecond)
    ->Complexity(benchmark::oN);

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
