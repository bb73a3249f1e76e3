// Transient problems through problem files, the whole run from the file to the stored solution,
// with fixed and adaptive time steps:
//   BM_HeatStrip/0            a strip 0 < x < 1, 0 < y < 0.01 at 0, held at 100 at x = 0 from
//                             t = 0, insulated elsewhere, k = 1, rho cp = 1e6, P2 (finer for
//                             x < 0.1), up to t = 100 s by BDF2 in 100 fixed steps;
//   BM_HeatStrip/1            the same by the adaptive method with its default tolerance.
//   BM_HeatStripTolerances    the strip by the adaptive method at tolerances from 0.2 % down to
//                             5e-4 %, each beside fixed steps of the same number, alternately
//                             three times (the medians of the wall times), and 100 fixed steps:
//                             a table of the steps, the factorisations, the error at the end, the
//                             error of the time steps alone at the end (the largest difference
//                             along the axis to a run of 3200 fixed steps on the same mesh), the
//                             largest error along the run (from t = 1 s), the sum of the cubes of
//                             the BDF2 step lengths over the total time (the time error at the
//                             end of this linear problem is about proportional to it, so that
//                             equal steps make it least for their number) and the time per step
//                             of each against the fixed run of as many steps, with the spread
//                             of the ratio; fixed runs of 50, 100 and 200 steps first.
//                             ZARVO_BENCH_TOLERANCES ("0.05,0.01"), ZARVO_BENCH_REPETITIONS
//                             and ZARVO_BENCH_REFERENCE_STEPS change the runs.
//   Counters: "DOFs", "steps", "s/step" (the whole run over the steps), "matrices" (the
//   factorisations the step lengths ask for) and "error": the relative
//   difference at (0.01, 0.005) to the semi-infinite solution 100 erfc(x / (2 sqrt(k t / rho
//   cp))) = 100 erfc(1/2) (the strip's far end is 50 diffusion lengths away). The target: the
//   adaptive step costs at most twice the fixed one, and its error is below 1e-3.
//   BM_DryInfiltration/<DOFs> water soaking into dry soil (a column 0 < y < 1 m of 0.1 m at a head
//                             of -10 m, its top held at -0.75 m) for 100 days, with the default
//                             settings of the field and the problem (Newton's method, adaptive
//                             steps), on a mesh of about the given DOFs; "steps", "s".
//   BM_CeliaInfiltration      Celia's infiltration (the column at -10 m, its top held at -0.75 m,
//                             no storativity) for a day with the defaults on about 12k DOFs:
//                             "steps", the front (the depth where the head crosses the middle
//                             of -10 m and -0.75 m), the lowest and highest head, the water
//                             gained against the inflow through the top. ZARVO_BENCH_SETTINGS
//                             ("key=value,...") sets problem settings (TimeMethod=1, say),
//                             ZARVO_BENCH_AREA the label's area, ZARVO_BENCH_NEWTON=1 prints
//                             each step's Newton changes and residuals.
// Run by hand from the build's bin folder; with ZARVO_BENCH_LOG set, the solver's log goes to
// standard output (with ZARVO_BENCH_LOG=debug its debug lines too, the time-step choices).
#include "scene.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr double stripHeight = 0.01;

QString heatStripText(TimeStepMethod method, double tolerance = 0.05, int steps = 100)
{
    const QString text = R"(<?xml version="1.0" encoding="UTF-8"?>
<problem:document xmlns:problem="XMLProblem" version="3.1">
  <geometry>
    <nodes>
      <node id="0" x="0" y="0"/>
      <node id="1" x="0.1" y="0"/>
      <node id="2" x="1" y="0"/>
      <node id="3" x="1" y="0.01"/>
      <node id="4" x="0.1" y="0.01"/>
      <node id="5" x="0" y="0.01"/>
    </nodes>
    <edges>
      <edge id="0" start="0" end="1" angle="0"/>
      <edge id="1" start="1" end="2" angle="0"/>
      <edge id="2" start="2" end="3" angle="0"/>
      <edge id="3" start="3" end="4" angle="0"/>
      <edge id="4" start="4" end="5" angle="0"/>
      <edge id="5" start="5" end="0" angle="0"/>
      <edge id="6" start="1" end="4" angle="0"/>
    </edges>
    <labels>
      <label id="0" x="0.05" y="0.005" area="1.2e-07"/>
      <label id="1" x="0.5" y="0.005" area="2.5e-05"/>
    </labels>
  </geometry>
  <problem coordinate_type="planar" mesh_type="triangle">
    <fields>
      <field field_id="heat" analysis_type="transient" adaptivity_type="disabled"
             linearity_type="linear" matrix_solver="mumps">
        <refinement_edges/>
        <refinement_labels/>
        <polynomial_orders/>
        <boundaries>
          <boundary type="heat_temperature" id="1" name="Hot">
            <boundary_edges>
              <boundary_edge id="5"/>
            </boundary_edges>
            <boundary_types>
              <boundary_type key="heat_temperature" value="100"/>
            </boundary_types>
          </boundary>
          <boundary type="heat_heat_flux" id="2" name="Insulated">
            <boundary_edges>
              <boundary_edge id="0"/>
              <boundary_edge id="1"/>
              <boundary_edge id="2"/>
              <boundary_edge id="3"/>
              <boundary_edge id="4"/>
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
          <material id="1" name="Strip">
            <material_labels>
              <material_label id="0"/>
              <material_label id="1"/>
            </material_labels>
            <material_types>
              <material_type key="heat_conductivity" value="1"/>
              <material_type key="heat_density" value="1e6"/>
              <material_type key="heat_specific_heat" value="1"/>
              <material_type key="heat_volume_heat" value="0"/>
            </material_types>
          </material>
        </materials>
        <field_config>
          <field_item field_key="SpacePolynomialOrder" field_value="2"/>
          <field_item field_key="SpaceNumberOfRefinements" field_value="0"/>
          <field_item field_key="TransientInitialCondition" field_value="0"/>
        </field_config>
      </field>
    </fields>
    <couplings/>
    <problem_config>
      <problem_item problem_key="TimeMethod" problem_value="%1"/>
      <problem_item problem_key="TimeMethodTolerance" problem_value="%2"/>
      <problem_item problem_key="TimeOrder" problem_value="2"/>
      <problem_item problem_key="TimeSteps" problem_value="%3"/>
      <problem_item problem_key="TimeTotal" problem_value="100"/>
    </problem_config>
  </problem>
  <config/>
</problem:document>
)";
    return text.arg(method).arg(tolerance).arg(steps);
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

/// Reads and solves the problem file once per iteration. @return the field, or null (the state
/// skipped) when it was not solved
FieldInfo* solveFile(benchmark::State& state, const QString& file, const QString& fieldId,
                     double& seconds, bool requireSolved = true)
{
    seconds = 0.0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        Zarvo2D::scene()->readFromFileChecked(file);
        Zarvo2D::problem()->solve(/* silent = */ true);
        seconds += timer.nsecsElapsed() * 1e-9;
        if (requireSolved && !Zarvo2D::problem()->isSolved()) {
            state.SkipWithError("the problem was not solved");
            return nullptr;
        }
    }
    seconds /= state.iterations();
    return Zarvo2D::problem()->fieldInfo(fieldId);
}

MultiArray<double> lastSolution(FieldInfo* field)
{
    const int last = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    return Zarvo2D::solutionStore()->multiArray(
        FieldSolutionID(field, last, 0, SolutionMode_Normal));
}

// The matrices a linear block with a matrix constant in time factorises over the steps: one
// whenever the order or the coefficient of the new level changes (BDF2 from the second step).
int factorisations(const QList<double>& lengths)
{
    BDF2ATable table;
    QList<double> steps;
    int count = 0;
    int order = 0;
    double coefficient = 0.0;
    for (double length : lengths) {
        steps.append(length);
        const int stepOrder = std::min(2, static_cast<int>(steps.size()));
        table.setOrderAndPreviousSteps(stepOrder, steps);
        if (stepOrder != order ||
            !BDF2Table::sameMatrixCoefficient(coefficient, table.matrixFormCoefficient()))
            count++;
        order = stepOrder;
        coefficient = table.matrixFormCoefficient();
    }
    return count;
}

void BM_HeatStrip(benchmark::State& state)
{
    const bool adaptive = state.range(0) != 0;
    QTemporaryDir folder;
    const QString file =
        writeProblem(folder, "strip.z2d",
                     heatStripText(adaptive ? TimeStepMethod_BDFTolerance : TimeStepMethod_Fixed));
    double seconds = 0.0;
    FieldInfo* field = file.isEmpty() ? nullptr : solveFile(state, file, "heat", seconds);
    if (!field)
        return;
    const MultiArray<double> last = lastSolution(field);
    const int steps = Zarvo2D::problem()->timeStepLengths().count();
    const double exact = 100.0 * std::erfc(0.5);
    const auto value = last.solutions().at(0)->get_pt_value(0.01, 0.5 * stripHeight);
    const double error = value ? std::abs(value->val[0] - exact) / exact : 1.0;
    state.counters["DOFs"] = Vosmek::Vosmek2D::Space<double>::get_num_dofs(last.spaces());
    state.counters["steps"] = steps;
    state.counters["s/step"] = seconds / steps;
    state.counters["error"] = error;
    const int matrices = factorisations(Zarvo2D::problem()->timeStepLengths());
    state.counters["matrices"] = matrices;
    std::printf("heat strip, %s steps: %d steps, %d matrices, %.3f s, %.4f s per step, relative "
                "error %.2e\n",
                adaptive ? "adaptive" : "fixed", steps, matrices, seconds, seconds / steps, error);
    Zarvo2D::scene()->clear();
}
BENCHMARK(BM_HeatStrip)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

/// One solve of the heat strip: its steps, wall time, the relative error at the end and the
/// largest one along the run.
struct StripRun {
    int steps = 0;
    int matrices = 0;
    double seconds = 0.0;
    double error = 1.0;
    double largestError = 1.0;
    /// The sum of the cubes of the step lengths over the total time, from the second step on
    /// (the BDF2 steps): the time error at the end of a linear problem with data constant in
    /// time is about proportional to it.
    double cubes = 0.0;
    /// The temperature at the end along the strip's axis, x = 0 to 0.06 m by 0.5 mm.
    std::vector<double> profile;
};

constexpr int profilePoints = 121;
constexpr double profileSpacing = 0.0005;

StripRun solveStrip(TimeStepMethod method, double tolerance, int steps)
{
    StripRun run;
    QTemporaryDir folder;
    const QString file = writeProblem(folder, "strip.z2d", heatStripText(method, tolerance, steps));
    if (file.isEmpty())
        return run;
    QElapsedTimer timer;
    timer.start();
    Zarvo2D::scene()->readFromFileChecked(file);
    Zarvo2D::problem()->solve(/* silent = */ true);
    run.seconds = timer.nsecsElapsed() * 1e-9;
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("heat");
    if (!Zarvo2D::problem()->isSolved() || !field)
        return run;
    // At x = 0.01 m sqrt(t / 100 s) the semi-infinite body is at 100 erfc(1/2) at every time:
    // the error there along the run, from t = 1 s on, and at the end.
    const double exact = 100.0 * std::erfc(0.5);
    const QList<double> lengths = Zarvo2D::problem()->timeStepLengths();
    run.steps = lengths.count();
    run.matrices = factorisations(lengths);
    run.largestError = 0.0;
    double time = 0.0;
    for (int step = 1; step <= run.steps; step++) {
        time += lengths.at(step - 1);
        if (time < 1.0 && step < run.steps)
            continue;
        const auto value = Zarvo2D::solutionStore()
                               ->multiArray(FieldSolutionID(field, step, 0, SolutionMode_Normal))
                               .solutions()
                               .at(0)
                               ->get_pt_value(0.01 * std::sqrt(time / 100.0), 0.5 * stripHeight);
        const double error = value ? std::abs(value->val[0] - exact) / exact : 1.0;
        run.largestError = std::max(run.largestError, error);
        run.error = error;
    }
    for (int step = 2; step <= run.steps; step++)
        run.cubes += std::pow(lengths.at(step - 1) / 100.0, 3);
    const auto last = Zarvo2D::solutionStore()
                          ->multiArray(FieldSolutionID(field, run.steps, 0, SolutionMode_Normal))
                          .solutions()
                          .at(0);
    for (int i = 0; i < profilePoints; i++) {
        const auto value = last->get_pt_value(i * profileSpacing, 0.5 * stripHeight);
        run.profile.push_back(value ? value->val[0] : 0.0);
    }
    Zarvo2D::scene()->clear();
    return run;
}

/// The largest difference of the run's profile at the end to the reference's, over the held
/// temperature 100: the error of the time steps alone (both on the same mesh).
double timeError(const StripRun& run, const StripRun& reference)
{
    if (run.profile.size() != reference.profile.size())
        return 1.0;
    double largest = 0.0;
    for (std::size_t i = 0; i < run.profile.size(); i++)
        largest = std::max(largest, std::abs(run.profile[i] - reference.profile[i]) / 100.0);
    return largest;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_HeatStripTolerances(benchmark::State& state)
{
    // ZARVO_BENCH_REPETITIONS and ZARVO_BENCH_TOLERANCES ("0.05,0.01") change the runs.
    const int repetitions =
        std::max(1, qEnvironmentVariableIntValue("ZARVO_BENCH_REPETITIONS") > 0
                        ? qEnvironmentVariableIntValue("ZARVO_BENCH_REPETITIONS")
                        : 3);
    std::vector<double> tolerances = {0.2, 0.05, 0.01, 0.002, 0.0005};
    if (qEnvironmentVariableIsSet("ZARVO_BENCH_TOLERANCES")) {
        tolerances.clear();
        for (const QString& value : qEnvironmentVariable("ZARVO_BENCH_TOLERANCES").split(','))
            tolerances.push_back(value.toDouble());
    }
    for (auto _ : state) {
        std::printf("heat strip to 100 s, BDF2: adaptive beside as many fixed steps (medians of %d "
                    "alternate runs; ratio of the times per step, its spread the lowest and "
                    "highest ratio of a pair)\n",
                    repetitions);
        // The time steps' own error: against a run of many fixed steps on the same mesh.
        const int referenceSteps = qEnvironmentVariableIntValue("ZARVO_BENCH_REFERENCE_STEPS") > 0
                                       ? qEnvironmentVariableIntValue("ZARVO_BENCH_REFERENCE_STEPS")
                                       : 3200;
        const StripRun reference = solveStrip(TimeStepMethod_Fixed, 0.05, referenceSteps);
        std::printf("error end: at x = 0.01 m against 100 erfc(1/2); time error: the largest "
                    "difference along the axis at the end to %d fixed steps, over 100; sum h^3: "
                    "the sum of (step / total time)^3 of the BDF2 steps\n",
                    referenceSteps);
        std::printf("%-18s %6s %8s %10s %10s %10s %10s %9s %9s %6s %11s\n", "method", "steps",
                    "matrices", "error end", "time error", "largest", "sum h^3", "s/step",
                    "fixed s/s", "ratio", "spread");
        const auto row = [&reference](const char* name, const StripRun& run) {
            std::printf("%-18s %6d %8d %10.2e %10.2e %10.2e %10.2e", name, run.steps, run.matrices,
                        run.error, timeError(run, reference), run.largestError, run.cubes);
        };
        for (int steps : {50, 100, 200}) {
            const StripRun fixed = solveStrip(TimeStepMethod_Fixed, 0.05, steps);
            row(QString("fixed %1").arg(steps).toUtf8().constData(), fixed);
            std::printf(" %9.4f\n", fixed.seconds / std::max(fixed.steps, 1));
        }
        for (double tolerance : tolerances) {
            StripRun adaptive;
            StripRun same;
            std::vector<double> adaptiveSeconds, fixedSeconds, ratios;
            for (int i = 0; i < repetitions; i++) {
                adaptive = solveStrip(TimeStepMethod_BDFTolerance, tolerance, 100);
                adaptiveSeconds.push_back(adaptive.seconds);
                same = solveStrip(TimeStepMethod_Fixed, 0.05, std::max(adaptive.steps, 1));
                fixedSeconds.push_back(same.seconds);
                ratios.push_back(adaptive.seconds / std::max(same.seconds, 1e-9));
            }
            const double perStep = median(adaptiveSeconds) / std::max(adaptive.steps, 1);
            const double fixedPerStep = median(fixedSeconds) / std::max(same.steps, 1);
            const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
            row(QString("adaptive %1 %").arg(tolerance).toUtf8().constData(), adaptive);
            std::printf(" %9.4f %9.4f %6.2f %5.2f-%-5.2f\n", perStep, fixedPerStep,
                        perStep / fixedPerStep, *lowest, *highest);
            row("  fixed, as many", same);
            std::printf("\n");
            state.counters[QString("steps %1").arg(tolerance).toStdString()] = adaptive.steps;
            state.counters[QString("ratio %1").arg(tolerance).toStdString()] =
                perStep / fixedPerStep;
        }
    }
}
BENCHMARK(BM_HeatStripTolerances)->Unit(benchmark::kSecond)->Iterations(1);

void BM_DryInfiltration(benchmark::State& state)
{
    QFile source(QStringLiteral(ZARVO_DRY_INFILTRATION));
    if (!source.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the infiltration problem");
        return;
    }
    // P2 on the mesher's triangles, refined once (the default): about 12 DOFs per triangle of
    // the 0.1 m^2 column.
    const double area = 0.1 * 12.0 / state.range(0);
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QRegularExpression("area=\"[^\"]*\""), QString("area=\"%1\"").arg(area));
    QTemporaryDir folder;
    const QString file = writeProblem(folder, "infiltration.z2d", text);
    double seconds = 0.0;
    FieldInfo* field = file.isEmpty() ? nullptr : solveFile(state, file, "richards", seconds);
    if (!field)
        return;
    const int steps = Zarvo2D::problem()->timeStepLengths().count();
    const int dofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(lastSolution(field).spaces());
    state.counters["DOFs"] = dofs;
    state.counters["steps"] = steps;
    std::printf("dry infiltration, %d DOFs: %d steps, %.3f s\n", dofs, steps, seconds);
    Zarvo2D::scene()->clear();
}
BENCHMARK(BM_DryInfiltration)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

/// The problem file's text with the problem settings given as "key=value,key=value" (the
/// environment variable ZARVO_BENCH_SETTINGS, or `settings`) added to its problem_config.
QString withSettings(QString text, const QString& settings)
{
    QString items;
    for (const QString& pair : settings.split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        if (kv.size() != 2)
            continue;
        text.remove(
            QRegularExpression(QString("<problem_item problem_key=\"%1\"[^>]*/>").arg(kv[0])));
        items +=
            QString("<problem_item problem_key=\"%1\" problem_value=\"%2\"/>").arg(kv[0], kv[1]);
    }
    text.replace("<problem_config>", "<problem_config>" + items);
    return text;
}

/// The head along the column's axis: lowest and highest over the solution, the front (depth
/// below the top where the head crosses the middle of -10 m and -0.75 m) and the water held
/// (integral of theta over the height, m).
struct Column {
    double lowest = 1e300, highest = -1e300, front = 0.0, water = 0.0;
};

Column celiaColumn(const MultiArray<double>& solution)
{
    Column c;
    const auto& h = solution.solutions().at(0);
    c.lowest = h->get_approx_min_value();
    c.highest = h->get_approx_max_value();
    const int n = 4000;
    std::vector<double> heads(n + 1, -10.0);
    for (int i = 0; i <= n; i++) {
        const double y = std::clamp(double(i) / n, 1e-9, 1.0 - 1e-9);
        if (const auto v = h->get_pt_value(0.05, y))
            heads[i] = v->val[0];
        c.lowest = std::min(c.lowest, heads[i]);
        c.highest = std::max(c.highest, heads[i]);
    }
    const double middle = 0.5 * (-10.0 - 0.75);
    for (int i = n; i > 0; i--)
        if (heads[i - 1] < middle && heads[i] >= middle) {
            c.front = 1.0 - (i - 1 + (middle - heads[i - 1]) / (heads[i] - heads[i - 1])) / n;
            break;
        }
    const auto theta = [](double head) {
        return 0.102 + 0.266 * std::pow(1.0 + std::pow(-3.35 * head, 2.0), -0.5);
    };
    for (int i = 0; i < n; i++)
        c.water += 0.5 * (theta(heads[i]) + theta(heads[i + 1])) / n;
    return c;
}

void BM_CeliaInfiltration(benchmark::State& state)
{
    QFile source(QStringLiteral(ZARVO_CELIA_INFILTRATION));
    if (!source.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the infiltration problem");
        return;
    }
    QString text = QString::fromUtf8(source.readAll());
    text = withSettings(text, qEnvironmentVariable("ZARVO_BENCH_SETTINGS"));
    // About 12k DOFs unless asked for another label area.
    const QString area = qEnvironmentVariable("ZARVO_BENCH_AREA", "0.0001");
    text.replace(QRegularExpression("area=\"[^\"]*\""), QString("area=\"%1\"").arg(area));
    QTemporaryDir folder;
    const QString file = writeProblem(folder, "celia.z2d", text);
    double seconds = 0.0;
    // A solve that stops still shows the steps it stored.
    FieldInfo* field =
        file.isEmpty() ? nullptr : solveFile(state, file, "richards", seconds, false);
    if (!field)
        return;
    SolutionStore* store = Zarvo2D::solutionStore();
    // The steps stored (a solve that stopped keeps those before the step it stopped at).
    const int steps = store->lastTimeStep(field, SolutionMode_Normal);
    int iterations = 0;
    Column worst;
    const QList<double> lengths = Zarvo2D::problem()->timeStepLengths();
    double inflow = 0.0;
    double previousFlux = 0.0;
    for (int step = 1; step <= steps; step++) {
        const FieldSolutionID id(field, step, 0, SolutionMode_Normal);
        const std::unique_ptr<LocalValue> top(field->plugin()->localValue(
            field, step, 0, SolutionMode_Normal, Point(0.05, 1.0 - 1e-6)));
        const double flux = -top->values()["richards_pressure_darcy_velocity"].vector.y;
        inflow += (step == 1 ? flux : 0.5 * (flux + previousFlux)) * lengths.at(step - 1);
        previousFlux = flux;
        iterations += store->multiSolutionRunTimeDetail(id).relativeChangeOfSolutions().size();
        if (qEnvironmentVariableIsSet("ZARVO_BENCH_NEWTON")) {
            QStringList changes;
            for (double c : store->multiSolutionRunTimeDetail(id).relativeChangeOfSolutions())
                changes << QString::number(c, 'g', 3);
            QStringList residuals;
            for (double c : store->multiSolutionRunTimeDetail(id).newtonResidual())
                residuals << QString::number(c, 'g', 3);
            std::printf("step %d (%g s): changes %s; residuals %s\n", step, lengths.at(step - 1),
                        changes.join(' ').toUtf8().constData(),
                        residuals.join(' ').toUtf8().constData());
        }
        const Column c = celiaColumn(store->multiArray(id));
        worst.lowest = std::min(worst.lowest, c.lowest);
        worst.highest = std::max(worst.highest, c.highest);
    }
    const MultiArray<double> lastStored =
        store->multiArray(FieldSolutionID(field, steps, 0, SolutionMode_Normal));
    const Column last = celiaColumn(lastStored);
    const int dofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(lastStored.spaces());
    state.counters["DOFs"] = dofs;
    state.counters["steps"] = steps;
    state.counters["front"] = last.front;
    std::printf(
        "celia, %d DOFs, %s at %.1f s: %d steps, %d iterations, %.3f s; heads %.4f to %.4f, "
        "front %.5f m, water gained %.6f m, inflow %.6f m\n",
        dofs, Zarvo2D::problem()->isSolved() ? "solved" : "stopped",
        Zarvo2D::problem()->actualTime(), steps, iterations, seconds, worst.lowest, worst.highest,
        last.front, last.water - 0.102 - 0.266 * std::pow(1.0 + 33.5 * 33.5, -0.5), inflow);
    Zarvo2D::scene()->clear();
}
BENCHMARK(BM_CeliaInfiltration)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // Each table line as it is written: the tables of long runs grow while they run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The benchmark's settings and cache apart from the user's.
    QStandardPaths::setTestModeEnabled(true);
    Zarvo2D::createSingleton();
    // The solver's messages and errors on standard output when asked for (refusals, retries).
    if (qEnvironmentVariableIsSet("ZARVO_BENCH_LOG")) {
        const auto echo = [](const QString& module, const QString& message) {
            std::printf("%s: %s\n", module.toUtf8().constData(), message.toUtf8().constData());
        };
        QObject::connect(Zarvo2D::log(), &Log::messageMsg, echo);
        QObject::connect(Zarvo2D::log(), &Log::errorMsg, echo);
        if (qEnvironmentVariable("ZARVO_BENCH_LOG") == "debug")
            QObject::connect(Zarvo2D::log(), &Log::debugMsg, echo);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Zarvo2D::clear();
    return 0;
}
