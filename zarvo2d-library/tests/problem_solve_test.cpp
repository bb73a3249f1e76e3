// Meshing and solving a problem end to end: the scene is meshed by the in-process Triangle
// generator and solved with the test plug-ins "sine" (-lap u = 2 pi^2 sin(pi x) sin(pi y), exact
// solution sin(pi x) sin(pi y) on the unit square; a source constant in y; the harmonic data of
// the L-shaped domain) and "conduction" (c dT/dt - lap T = p).

#include "../../programs/lshape_convergence/lshape_adaptivity.h"
#include "../../vosmek/vosmek2d/tests/formula_solution.h"
#include "adapt/default_error_calculator.h"
#include "codrel/pyproblem.h"
#include "codrel/pythonengine_zarvo.h"
#include "pythonengine.h"
#include "scene_fixture.h"
#include "scenemarker.h"
#include "solver/linear_solver.h"
#include "solver/ogprojection.h"
#include "util/log.h"
#include "vosmek2d/block.h"
#include "vosmek2d/calculationthread.h"
#include "vosmek2d/externalsolver.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

class ProblemSolveTest : public SceneTest
{
public:
    void SetUp() override
    {
        SceneTest::SetUp();
        data.addModule("sine", QStringLiteral(ZARVO_TEST_DATA "/plugin/sine.xml"));
        data.addModule("conduction", QStringLiteral(ZARVO_TEST_DATA "/plugin/conduction.xml"));
        EXPECT_TRUE(QFile::copy(ZARVO_TEST_SINE_PLUGIN,
                                data.librariesFolder() + "/libzarvo2d_plugin_sine.so"));
        EXPECT_TRUE(QFile::copy(ZARVO_TEST_CONDUCTION_PLUGIN,
                                data.librariesFolder() + "/libzarvo2d_plugin_conduction.so"));
        Zarvo2D::problem()->setDataDir(data.path());

        for (auto signal : {&Log::errorMsg, &Log::warningMsg, &Log::messageMsg})
            connections << QObject::connect(
                Zarvo2D::log(), signal, [this, signal](const QString& module, const QString& text) {
                    (signal == &Log::errorMsg ? errors : messages) << module + ": " + text;
                });
        Problem::setMessageBoxRunner(
            [this](const QString& title, const QString& text) { boxes << title + ": " + text; });
    }

    void TearDown() override
    {
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        Problem::setMessageBoxRunner({});
        problem()->setIsSolving(false);
        problem()->setIsMeshing(false);
        problem()->setIsPostprocessingRunning(false);
        if (PythonEngine* engine = currentPythonEngine())
            engine->runScript("zarvo2d.problem().time_callback = None\n");
        SceneTest::TearDown();
        for (FieldInfo* field : problem()->fieldInfos()) {
            problem()->removeField(field);
            delete field;
        }
        problem()->setDataDir(QString());
    }

    /// A field of one of the plug-ins of this data folder.
    FieldInfo* addField(const QString& id)
    {
        auto* field = new FieldInfo(id, data.path());
        problem()->addField(field);
        return field;
    }
    static Problem* problem() { return Zarvo2D::problem(); }
    static SolutionStore* store() { return Zarvo2D::solutionStore(); }

    /// The unit square, every edge at 0, meshed with the area limit; the sine field solved at
    /// the polynomial order.
    FieldInfo* sineSquare(int order, double area = 0.02)
    {
        FieldInfo* field = addField("sine");
        field->setValue(FieldInfo::SpacePolynomialOrder, order);
        wall = new SceneBoundary(field, "wall", "sine_value", {{"sine_value", Value(0.0)}});
        scene->addBoundary(wall);
        auto* inside = new SceneMaterial(field, "inside");
        scene->addMaterial(inside);
        square(wall);
        label(0.5, 0.5, area)->addMarker(inside);
        return field;
    }

    /// The unit square of the conduction field: the left and right sides at the temperatures,
    /// top and bottom insulated (or all four insulated without temperatures).
    FieldInfo* conductionSquare(AnalysisType analysisType, double volumeHeat,
                                bool insulated = false)
    {
        FieldInfo* field = addField("conduction");
        field->setAnalysisType(analysisType);
        field->setValue(FieldInfo::SpacePolynomialOrder, 2);
        auto* flux = new SceneBoundary(field, "flux", "conduction_heat_flux",
                                       {{"conduction_heat_flux", 0.0}});
        scene->addBoundary(flux);
        auto* cold = new SceneBoundary(field, "cold", "conduction_temperature",
                                       {{"conduction_temperature", 0.0}});
        scene->addBoundary(cold);
        auto* body = new SceneMaterial(field, "body",
                                       {{"conduction_lambda", Value(1.0)},
                                        {"conduction_volume_heat", Value(volumeHeat)},
                                        {"conduction_capacity", Value(1.0)}});
        scene->addMaterial(body);
        SceneBoundary* sides = insulated ? flux : cold;
        square({flux, sides, flux, sides});
        label(0.5, 0.5, 0.05)->addMarker(body);
        return field;
    }

    /// The sine field on the L-shape with its exact solution on the whole boundary, hp-adaptive
    /// from the order.
    FieldInfo* sineLShape(int order, int steps, double tolerance)
    {
        FieldInfo* field = addField("sine");
        field->setValue(FieldInfo::SpacePolynomialOrder, order);
        field->setAdaptivityType(AdaptivityType_HP);
        field->setValue(FieldInfo::AdaptivitySteps, steps);
        field->setValue(FieldInfo::AdaptivityTolerance, tolerance);
        auto* corner = new SceneBoundary(field, "exact", "sine_lshape");
        scene->addBoundary(corner);
        auto* inside = new SceneMaterial(field, "inside", {{"sine_scale", Value(0.0)}});
        scene->addMaterial(inside);
        // Edges 0 to 5 around the L, counter-clockwise from (-1, -1).
        const QList<Point> corners = {Point(-1, -1), Point(0, -1), Point(0, 0),
                                      Point(1, 0),   Point(1, 1),  Point(-1, 1)};
        QList<SceneNode*> nodes;
        for (const Point& p : corners)
            nodes.append(node(p.x, p.y));
        for (int i = 0; i < 6; i++)
            edge(nodes[i], nodes[(i + 1) % 6])->addMarker(corner);
        label(-0.5, 0.5, 0.2)->addMarker(inside);
        return field;
    }

    /// Edges 0 to 3: bottom, right, top, left.
    void square(const QList<SceneBoundary*>& boundaries)
    {
        const QList<Point> corners = {Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)};
        for (int i = 0; i < 4; i++)
            edge(node(corners[i].x, corners[i].y),
                 node(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y))
                ->addMarker(boundaries[i]);
    }
    void square(SceneBoundary* boundary) { square({boundary, boundary, boundary, boundary}); }

    void setTransient(int steps, double total)
    {
        problem()->config()->setValue(ProblemConfig::TimeMethod, TimeStepMethod_Fixed);
        problem()->config()->setValue(ProblemConfig::TimeSteps, steps);
        problem()->config()->setValue(ProblemConfig::TimeTotal, total);
    }

    /// The stored normal solution of the field's only component.
    MeshFunctionSharedPtr<double> solution(FieldInfo* field, int timeStep, int adaptivityStep = 0)
    {
        return store()
            ->multiArray(FieldSolutionID(field, timeStep, adaptivityStep, SolutionMode_Normal))
            .solutions()
            .at(0);
    }

    static double valueAt(const MeshFunctionSharedPtr<double>& f, double x, double y)
    {
        return f->get_pt_value(x, y)->val[0];
    }

    /// The number of stored keys of the field.
    int storedKeys(FieldInfo* field)
    {
        int count = 0;
        for (int step = 0; step <= problem()->actualTimeStep() + 1; step++)
            for (int a = 0; a < 4; a++)
                for (SolutionMode mode : {SolutionMode_Normal, SolutionMode_Reference})
                    if (store()->contains(FieldSolutionID(field, step, a, mode)))
                        count++;
        return count;
    }

    static void runPython(const QString& script)
    {
        ASSERT_NE(currentPythonEngine(), nullptr);
        ASSERT_TRUE(currentPythonEngine()->runScript(script))
            << currentPythonEngine()->parseError().error().toStdString();
    }

    SceneBoundary* wall = nullptr;
    QList<QMetaObject::Connection> connections;
    QStringList errors;
    QStringList messages;
    QStringList boxes;
};

/// The L2 norm of the difference to sin(pi x) sin(pi y).
double sineL2Error(const MeshFunctionSharedPtr<double>& solution)
{
    using namespace Vosmek::Vosmek2D;
    MeshFunctionSharedPtr<double> exact(new Testing::GradientFormula<16>(
        solution->get_mesh(), [](double x, double y, double& v, double& dx, double& dy) {
            v = std::sin(M_PI * x) * std::sin(M_PI * y);
            dx = M_PI * std::cos(M_PI * x) * std::sin(M_PI * y);
            dy = M_PI * std::sin(M_PI * x) * std::cos(M_PI * y);
        }));
    DefaultErrorCalculator<double, NormL2> calculator(ErrorAbsolute, 1);
    calculator.calculate_errors(solution, exact, false);
    return std::sqrt(calculator.get_total_error_squared());
}

} // namespace

// The whole road on the manufactured problem: one stored solution that matches the exact one,
// and an L2 error that falls fast as the order rises on the same mesh.
TEST_F(ProblemSolveTest, ManufacturedPoissonConvergesAsTheOrderRises)
{
    FieldInfo* field = sineSquare(/* order = */ 1);
    QSignalSpy solved(problem(), &Problem::solved);

    std::printf("  p   DOFs   L2 error\n");
    double previous = 1.0;
    for (int order = 1; order <= 5; order++) {
        SCOPED_TRACE(testing::Message() << "p = " << order);
        field->setValue(FieldInfo::SpacePolynomialOrder, order);
        problem()->solve(/* silent = */ false);
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        ASSERT_TRUE(problem()->isSolved());
        EXPECT_FALSE(problem()->isSolving());
        EXPECT_FALSE(problem()->isMeshing());

        const MeshFunctionSharedPtr<double> u = solution(field, 0);
        const double error = sineL2Error(u);
        const int dofs =
            store()
                ->multiSolutionRunTimeDetail(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
                .DOFs();
        std::printf("  %d  %5d   %.3e\n", order, dofs, error);
        EXPECT_LT(error, previous / 4.0);
        previous = error;
        if (order >= 3) {
            EXPECT_NEAR(valueAt(u, 0.3, 0.6), std::sin(0.3 * M_PI) * std::sin(0.6 * M_PI), 1e-4);
        }
    }
    EXPECT_LT(previous, 1e-5);
    EXPECT_EQ(solved.count(), 5);
    EXPECT_EQ(storedKeys(field), 1);
    EXPECT_TRUE(
        messages.filter(QRegularExpression("^Solver: Elapsed time: \\d\\d:\\d\\d\\.\\d\\d\\d s$"))
            .count() == 5);
    EXPECT_TRUE(messages.contains("Solver (sine): Field solving (single analysis)"));
}

// A fixed-step transient problem stores the initial condition and every step. On the sine
// mode, du/dt - lap u = 2 pi^2 sin(pi x) sin(pi y) keeps the shape of the mode and its amplitude
// follows the scalar BDF recursion: order 1 in the first step, order 2 from then on.
TEST_F(ProblemSolveTest, FixedStepTransientStoresEveryStep)
{
    FieldInfo* field = sineSquare(/* order = */ 4);
    field->setAnalysisType(AnalysisType_Transient);
    field->setValue(FieldInfo::TransientInitialCondition, 0.0);
    setTransient(/* steps = */ 4, /* total = */ 0.1);
    problem()->config()->setValue(ProblemConfig::TimeOrder, 2);

    problem()->solve(false);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_EQ(problem()->timeStepLengths().count(), 4);
    for (double length : problem()->timeStepLengths())
        EXPECT_DOUBLE_EQ(length, 0.025);
    EXPECT_EQ(storedKeys(field), 4 + 1);

    const double lambda = 2.0 * M_PI * M_PI;
    const double dt = 0.025;
    QList<double> amplitude = {0.0, (0.0 + dt * lambda) / (1.0 + dt * lambda)};
    for (int n = 2; n <= 4; n++)
        amplitude.append((4.0 * amplitude[n - 1] - amplitude[n - 2] + 2.0 * dt * lambda) /
                         (3.0 + 2.0 * dt * lambda));
    for (int step = 0; step <= 4; step++)
        EXPECT_NEAR(valueAt(solution(field, step), 0.5, 0.5), amplitude[step], 1e-5)
            << "time step " << step;
    EXPECT_TRUE(messages.contains("Solver (sine): Transient step 4/4 (actual time: 0.1 s)"))
        << messages.join("\n").toStdString();
    // One history entry per step solved after the initial condition.
    EXPECT_EQ(problem()->timeStepHistory().count(), 4);
}

// A time callback that answers False after step 3 ends the run with three steps. The text that
// calls it is compiled once for the run, not at every step.
TEST_F(ProblemSolveTest, TimeCallbackFalseEndsTheRun)
{
    FieldInfo* field = conductionSquare(AnalysisType_Transient, 1.0, true);
    setTransient(10, 1.0);
    runPython("import sys\n"
              "callback_compiles = []\n"
              "def count_callback_compiles(event, arguments):\n"
              "    if event == 'compile' and isinstance(arguments[0], bytes) and \\\n"
              "            b'.time_callback(' in arguments[0]:\n"
              "        callback_compiles.append(arguments[0])\n"
              "sys.addaudithook(count_callback_compiles)\n"
              "calls = []\n"
              "def stop_after_three(step):\n"
              "    calls.append(step)\n"
              "    return step < 3\n"
              "zarvo2d.problem().time_callback = stop_after_three\n");

    problem()->solve(false);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(problem()->actualTimeStep(), 3);
    EXPECT_EQ(storedKeys(field), 3 + 1);
    double calls = 0;
    ASSERT_TRUE(currentPythonEngine()->runExpression("len(calls) * 10 + calls[0]", &calls));
    EXPECT_EQ(calls, 31); // first called with 1, three times
    ASSERT_TRUE(currentPythonEngine()->runExpression("calls == [1, 2, 3]", &calls));
    EXPECT_EQ(calls, 1);
    double compiles = 0;
    ASSERT_TRUE(currentPythonEngine()->runExpression("len(callback_compiles)", &compiles));
    // None when an earlier solve of the process compiled it already.
    EXPECT_LE(compiles, 1);
}

// Adaptivity stops after its steps although the error is above the tolerance; every step
// solves on the spaces adapted by the step before. The scripting module knows only the
// application's installed modules, so the field's callback fails here: each failure is logged
// and counts as True.
TEST_F(ProblemSolveTest, AdaptivityStopsAfterItsSteps)
{
    FieldInfo* field = sineSquare(/* order = */ 1, /* area = */ 0.1);
    field->setAdaptivityType(AdaptivityType_HP);
    field->setValue(FieldInfo::AdaptivitySteps, 3);
    field->setValue(FieldInfo::AdaptivityTolerance, 1e-9);

    problem()->solve(false);
    ASSERT_TRUE(problem()->isSolved());
    EXPECT_EQ(errors.count(), 3);
    for (const QString& error : errors)
        EXPECT_TRUE(error.startsWith("Adaptivity callback: ")) << error.toStdString();
    int previousDOFs = 0;
    for (int step = 0; step < 3; step++) {
        const FieldSolutionID id(field, 0, step, SolutionMode_Normal);
        ASSERT_TRUE(store()->contains(id)) << "adaptivity step " << step;
        const int dofs = store()->multiSolutionRunTimeDetail(id).DOFs();
        EXPECT_GT(dofs, previousDOFs) << "adaptivity step " << step;
        previousDOFs = dofs;
    }
    EXPECT_FALSE(store()->contains(FieldSolutionID(field, 0, 3, SolutionMode_Normal)));
}

// A callback that fails is logged and counts as True.
TEST_F(ProblemSolveTest, FailingTimeCallbackIsLoggedAndIgnored)
{
    conductionSquare(AnalysisType_Transient, 1.0, true);
    setTransient(2, 1.0);
    runPython("zarvo2d.problem().time_callback = lambda step: 1 / 0\n");

    problem()->solve(false);
    EXPECT_EQ(problem()->actualTimeStep(), 2);
    ASSERT_EQ(errors.count(), 2);
    EXPECT_TRUE(errors[0].startsWith("Transient callback: ")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("ZeroDivisionError")) << errors[0].toStdString();
}

// Each step evaluates the values that depend on the time at its time, and refuses one that
// cannot be evaluated there; a marker none of whose values depends on the time keeps its numbers
// from step to step, so its expressions are not evaluated again at every step.
TEST_F(ProblemSolveTest, StepsEvaluateWhatChangesInTime)
{
    FieldInfo* field = conductionSquare(AnalysisType_Transient, 1.0, true);
    setTransient(10, 1.0);
    // A value calls the start-up script's functions.
    problem()->setting()->setValue(ProblemSetting::Problem_StartupScript,
                                   QString("heat_calls = [0]\n"
                                           "def heat():\n"
                                           "    heat_calls[0] += 1\n"
                                           "    return 1.0\n"
                                           "def calls():\n"
                                           "    return heat_calls[0]\n"));
    Marker* body = nullptr;
    for (Marker* material : problem()->materialMarkers(field))
        if (material->name() == "body")
            body = material;
    ASSERT_NE(body, nullptr);

    body->setValue("conduction_volume_heat", Value("heat()"));
    problem()->solve(false);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(problem()->actualTimeStep(), 10);
    EXPECT_LT(Value(QString("calls()")).number(), 10.0) << "evaluated at every step";

    body->setValue("conduction_volume_heat", Value("1 / (0.5 - time)"));
    // Refused at step 5, whose time is 0.5 s: the steps before it stay.
    problem()->solve(false);
    EXPECT_EQ(problem()->actualTimeStep(), 5);
    EXPECT_EQ(storedKeys(field), 4 + 1);
    EXPECT_TRUE(std::any_of(errors.cbegin(), errors.cend(), [](const QString& error) {
        return error.contains("Material 'body' of field 'conduction' at the time 0.5 s: value "
                              "'1 / (0.5 - time)' of 'conduction_volume_heat' cannot be "
                              "evaluated.");
    })) << errors.join("\n").toStdString();
}

// An abort request is honoured between steps: the step being solved finishes, nothing after
// it is solved, and the lengths are those of the steps solved.
TEST_F(ProblemSolveTest, AbortStopsAfterTheStepInProgress)
{
    FieldInfo* field = conductionSquare(AnalysisType_Transient, 1.0, true);
    setTransient(10, 1.0);
    connections << QObject::connect(Zarvo2D::log(), &Log::messageMsg,
                                    [](const QString&, const QString& text) {
                                        if (text.startsWith("Transient step 2/"))
                                            problem()->doAbortSolve();
                                    });
    QSignalSpy solved(problem(), &Problem::solved);

    problem()->solve(false);
    EXPECT_TRUE(errors.contains("Solver: Aborting calculation..."))
        << errors.join("\n").toStdString();
    EXPECT_EQ(problem()->actualTimeStep(), 2);
    EXPECT_EQ(storedKeys(field), 2 + 1);
    EXPECT_FALSE(problem()->isAborted());
    EXPECT_FALSE(problem()->isSolving());
    EXPECT_EQ(solved.count(), 1);
}

// The solve is refused before anything is meshed or solved, with the reason in the log; each
// case also meets the conditions of the checks after it, so the table shows their order.
struct Refusal {
    const char* name;
    std::function<void()> setup;
    QString error;
};

Problem* problem()
{
    return Zarvo2D::problem();
}

void PrintTo(const Refusal& refusal, std::ostream* os)
{
    *os << refusal.name;
}

class SolveRefusal : public ProblemSolveTest, public testing::WithParamInterface<Refusal>
{
public:
    static ProblemSolveTest* current;
    void SetUp() override
    {
        ProblemSolveTest::SetUp();
        current = this;
    }
    static void adaptiveTimeOfOrderOne()
    {
        current->setTransient(2, 1.0);
        problem()->config()->setValue(ProblemConfig::TimeMethod, TimeStepMethod_BDFTolerance);
        problem()->config()->setValue(ProblemConfig::TimeOrder, 1);
        problem()->config()->setValue(ProblemConfig::TimeMethodTolerance, 0.0);
    }
};
ProblemSolveTest* SolveRefusal::current = nullptr;

TEST_P(SolveRefusal, NothingIsMeshedOrSolved)
{
    // A previous solution is cleared first.
    GetParam().setup();
    QSignalSpy solved(problem(), &Problem::solved);
    problem()->solve(false);
    EXPECT_TRUE(errors.contains(GetParam().error)) << errors.join("\n").toStdString();
    EXPECT_FALSE(problem()->isSolved());
    EXPECT_FALSE(problem()->isMeshed());
    EXPECT_FALSE(problem()->isSolving());
    EXPECT_EQ(solved.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SolveRefusal,
    testing::Values(
        Refusal{"transient coupled with adaptivity",
                [] {
                    SolveRefusal::current->conductionSquare(AnalysisType_Transient, 1.0)
                        ->setAdaptivityType(AdaptivityType_HP);
                    SolveRefusal::current->addField("sine");
                    SolveRefusal::adaptiveTimeOfOrderOne();
                },
                "Solver: Space adaptivity for transient coupled problems not possible at the "
                "moment."},
        Refusal{"space and time adaptivity",
                [] {
                    SolveRefusal::current->conductionSquare(AnalysisType_Transient, 1.0)
                        ->setAdaptivityType(AdaptivityType_H);
                    SolveRefusal::adaptiveTimeOfOrderOne();
                },
                "Solver: Both space and time adaptivity at the same time not possible at the "
                "moment."},
        Refusal{"adaptive time steps of order 1",
                [] {
                    SolveRefusal::current->conductionSquare(AnalysisType_Transient, 1.0);
                    SolveRefusal::adaptiveTimeOfOrderOne();
                },
                "Solver: Select higher order of time method to use adaptivity."},
        Refusal{"no field", [] {}, "Solver: No fields defined"},
        Refusal{"zero total time",
                [] {
                    SolveRefusal::current->conductionSquare(AnalysisType_Transient, 1.0);
                    SolveRefusal::current->setTransient(2, 0.0);
                    problem()->config()->setValue(ProblemConfig::TimeMethodTolerance, 0.0);
                    problem()->config()->setValue(ProblemConfig::TimeInitialStepSize, -0.1);
                },
                "Solver: Total time is zero"},
        Refusal{"zero tolerance with fixed steps",
                [] {
                    SolveRefusal::current->conductionSquare(AnalysisType_Transient, 1.0);
                    SolveRefusal::current->setTransient(2, 10.0);
                    problem()->config()->setValue(ProblemConfig::TimeMethodTolerance, 0.0);
                    problem()->config()->setValue(ProblemConfig::TimeInitialStepSize, -0.1);
                },
                "Solver: Time method tolerance is zero"},
        Refusal{"negative initial step",
                [] {
                    SolveRefusal::current->conductionSquare(AnalysisType_Transient, 1.0);
                    SolveRefusal::current->setTransient(2, 10.0);
                    problem()->config()->setValue(ProblemConfig::TimeInitialStepSize, -0.1);
                },
                "Solver: Initial step size is negative"}));

// Scripts mesh and solve on their own thread through the same steps; a solve that fails
// raises.
TEST_F(ProblemSolveTest, ScriptsMeshAndSolveThroughTheSameSteps)
{
    FieldInfo* field = sineSquare(2);
    PyProblem script(/* clearProblem = */ false);
    EXPECT_NO_THROW(script.mesh());
    EXPECT_TRUE(problem()->isMeshed());
    EXPECT_NO_THROW(script.solve());
    EXPECT_LT(sineL2Error(solution(field, 0)), 1e-2);

    field->setAnalysisType(AnalysisType_Transient);
    problem()->config()->setValue(ProblemConfig::TimeTotal, 0.0);
    try {
        script.solve();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        // The script is told why.
        EXPECT_STREQ(e.what(), "Problem is not solved. Total time is zero");
    }
    EXPECT_TRUE(errors.contains("Solver: Total time is zero"));
}

// While a mesh, a solve or post-processing runs, new requests do nothing and log nothing.
TEST_F(ProblemSolveTest, BusyProblemIgnoresRequests)
{
    sineSquare(1);
    const QList<std::function<void(bool)>> busy = {
        [](bool on) { problem()->setIsSolving(on); }, [](bool on) { problem()->setIsMeshing(on); },
        [](bool on) { problem()->setIsPostprocessingRunning(on); }};
    for (const auto& setBusy : busy) {
        setBusy(true);
        problem()->mesh();
        problem()->solve();
        problem()->solve(false);
        EXPECT_FALSE(problem()->calculationThread()->isRunning());
        setBusy(false);
    }
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(problem()->isMeshed());
}

// A request of the GUI runs on the calculation thread and reports through the signals.
TEST_F(ProblemSolveTest, CalculationThreadMeshesAndSolves)
{
    FieldInfo* field = sineSquare(2);
    QSignalSpy meshed(problem(), &Problem::meshed);
    QSignalSpy solved(problem(), &Problem::solved);

    problem()->mesh();
    ASSERT_TRUE(meshed.wait(60000));
    problem()->calculationThread()->wait();
    EXPECT_TRUE(problem()->isMeshed());
    EXPECT_EQ(problem()->calculationThread()->mode(), CalculationThread::Mode_Mesh);

    problem()->solve();
    ASSERT_TRUE(solved.wait(60000));
    problem()->calculationThread()->wait();
    EXPECT_LT(sineL2Error(solution(field, 0)), 1e-2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A mesh that fails stops with the reason in the log and leaves the meshes and solutions of
// the problem as they were.
TEST_F(ProblemSolveTest, FailedMeshLeavesTheSolutionsAsTheyWere)
{
    FieldInfo* field = sineSquare(2);
    problem()->solve(false);
    ASSERT_TRUE(problem()->isSolved());
    const auto meshBefore = field->initialMesh();

    // The right side loses its condition.
    scene->edges->at(1)->addMarker(SceneBoundaryContainer::noneMarker(field));
    QSignalSpy meshed(problem(), &Problem::meshed);
    EXPECT_FALSE(problem()->mesh(true));
    EXPECT_TRUE(errors.contains(
        "Mesh: Edges without a boundary condition in the field 'sine': 1. They are selected in "
        "the geometry editor: press Space (Object properties) and choose a boundary condition "
        "of the field for them; New boundary condition (Alt+B) makes a new one."))
        << errors.join("\n").toStdString();
    EXPECT_EQ(meshed.count(), 0);
    EXPECT_FALSE(problem()->isMeshing());
    EXPECT_TRUE(problem()->isSolved());
    EXPECT_EQ(field->initialMesh(), meshBefore);
    EXPECT_LT(sineL2Error(solution(field, 0)), 1e-2);

    // The solve fails the same way and reports no success.
    QSignalSpy solved(problem(), &Problem::solved);
    problem()->solve(false);
    EXPECT_TRUE(errors.contains("Solver: Could not create mesh"))
        << errors.join("\n").toStdString();
    EXPECT_EQ(solved.count(), 0);
    EXPECT_FALSE(problem()->isSolving());
}

// A mesh type without a generator is refused with a message box and the reason in the log.
TEST_F(ProblemSolveTest, UnsupportedMeshTypeIsRefused)
{
    sineSquare(1);
    problem()->config()->setMeshType(static_cast<MeshType>(11));
    EXPECT_FALSE(problem()->mesh(true));
    EXPECT_EQ(boxes, QStringList{"Mesh generator error: Mesh generator '11' is not supported."});
    EXPECT_TRUE(errors.contains("Mesh Generator: Mesh generator '11' is not supported."));
    EXPECT_FALSE(problem()->isMeshed());
}

namespace
{

/// The mode problem: the unit square with u = 0 on the left and right sides, the top and bottom
/// insulated, the source pi^2 sin(pi x) and u = 0 at t = 0. Its solution is
/// u = (1 - e^(-pi^2 t)) sin(pi x): the steady state less the decaying mode e^(-pi^2 t) sin(pi x).
class ModeTest : public ProblemSolveTest
{
public:
    FieldInfo* modeSquare()
    {
        FieldInfo* field = addField("sine");
        field->setAnalysisType(AnalysisType_Transient);
        field->setValue(FieldInfo::SpacePolynomialOrder, 3);
        field->setValue(FieldInfo::TransientInitialCondition, 0.0);
        auto* side = new SceneBoundary(field, "side", "sine_value", {{"sine_value", Value(0.0)}});
        auto* insulated = new SceneBoundary(field, "insulated", "sine_insulated");
        scene->addBoundary(side);
        scene->addBoundary(insulated);
        auto* inside = new SceneMaterial(field, "inside", {{"sine_ky", Value(0.0)}});
        scene->addMaterial(inside);
        square({insulated, side, insulated, side});
        label(0.5, 0.5, 0.05)->addMarker(inside);
        problem()->config()->setValue(ProblemConfig::TimeTotal, totalTime);
        problem()->config()->setValue(ProblemConfig::TimeOrder, 2);
        return field;
    }

    /// The largest error at the centre over the stored time levels, against the exact solution.
    double largestError(FieldInfo* field)
    {
        double largest = 0.0;
        double time = 0.0;
        const QList<double> lengths = problem()->timeStepLengths();
        for (int step = 0; step <= lengths.count(); step++) {
            if (step > 0)
                time += lengths[step - 1];
            const double exact = 1.0 - std::exp(-M_PI * M_PI * time);
            largest = std::max(largest, std::abs(valueAt(solution(field, step), 0.5, 0.5) - exact));
        }
        return largest;
    }

    static constexpr double totalTime = 1.0;
};

} // namespace

// The adaptive BDF2 method follows the decaying mode within its tolerance and needs fewer steps
// than fixed steps of the same accuracy: small steps while the mode decays fast, long ones once
// it has gone.
TEST_F(ModeTest, AdaptiveStepsBeatFixedStepsOfTheSameAccuracy)
{
    FieldInfo* field = modeSquare();
    // The tolerance bounds the relative error all steps add, in percent.
    constexpr double tolerance = 0.1;
    problem()->config()->setValue(ProblemConfig::TimeMethod, TimeStepMethod_BDFTolerance);
    problem()->config()->setValue(ProblemConfig::TimeMethodTolerance, tolerance);
    problem()->solve(false);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_NEAR(problem()->actualTime(), totalTime, 1e-9);
    const int adaptiveSteps = problem()->timeStepLengths().count();
    const double adaptiveError = largestError(field);
    EXPECT_EQ(storedKeys(field), adaptiveSteps + 1);
    // The error of the solution, relative to its size 1, stays within the tolerance.
    EXPECT_LT(adaptiveError, tolerance / 100.0);
    const QList<double> lengths = problem()->timeStepLengths();
    EXPECT_LT(lengths.first() * 5.0, *std::max_element(lengths.begin(), lengths.end()));

    int fixedSteps = 16;
    double fixedError = 1.0;
    std::printf("  method          steps   largest error\n");
    for (; fixedSteps <= 1024; fixedSteps *= 2) {
        problem()->config()->setValue(ProblemConfig::TimeMethod, TimeStepMethod_Fixed);
        problem()->config()->setValue(ProblemConfig::TimeSteps, fixedSteps);
        problem()->solve(false);
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        fixedError = largestError(field);
        std::printf("  fixed BDF2      %5d   %.3e\n", fixedSteps, fixedError);
        if (fixedError <= adaptiveError)
            break;
    }
    std::printf("  adaptive BDF2   %5d   %.3e\n", adaptiveSteps, adaptiveError);
    EXPECT_LE(fixedError, adaptiveError);
    EXPECT_LT(adaptiveSteps, fixedSteps);
}

namespace
{

/// The engine's own hp-adaptivity on a copy of the mesh, with the road's settings: the reference
/// space on the mesh split once with orders raised by one, the solution of the space itself as
/// the coarse solution, the relative H1 error in percent against the tolerance, the
/// single-element criterion and the projection-based selector. Returns the DOFs of the space
/// whose error first falls below the tolerance (0 when none does within the steps).
int engineAdaptivity(Vosmek::Vosmek2D::MeshSharedPtr initialMesh, int order, double tolerance,
                     double threshold, int steps)
{
    using namespace Vosmek::Vosmek2D;
    auto mesh = std::make_shared<Mesh>();
    mesh->copy(initialMesh);
    MeshFunctionSharedPtr<double> exact(new LShape::ExactSolution(mesh));
    std::vector<std::unique_ptr<DefaultEssentialBCNonConst<double>>> conditions;
    EssentialBCs bcs;
    for (int edge = 0; edge < 6; edge++) {
        conditions.push_back(
            std::make_unique<DefaultEssentialBCNonConst<double>>(std::to_string(edge), exact));
        bcs.add_boundary_condition(conditions.back().get());
    }
    WeakForm<double> wf;
    wf.add_matrix_form(new LShape::LaplaceForm());
    auto space = std::make_shared<H1Space<double>>(mesh, &bcs, order);
    H1ProjBasedSelector<double> selector(HP_ANISO);

    for (int step = 0; step < steps; step++) {
        MeshSharedPtr referenceMesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
        SpaceSharedPtr<double> referenceSpace =
            Space<double>::ReferenceSpaceCreator(space, referenceMesh, 1).create_ref_space();
        const auto solve = [&](const SpaceSharedPtr<double>& on) {
            DiscreteProblem<double> dp(&wf, on);
            LinearSolver<double> solver(&dp);
            solver.set_verbose_output(false);
            solver.solve();
            MeshFunctionSharedPtr<double> solution(new Solution<double>(on->get_mesh()));
            Solution<double>::vector_to_solution(solver.get_sln_vector(), on, solution);
            return solution;
        };
        MeshFunctionSharedPtr<double> fine = solve(referenceSpace);
        MeshFunctionSharedPtr<double> coarse = solve(space);

        DefaultErrorCalculator<double, NormH1> calculator(ErrorRelativeToComponentNorm, 1);
        calculator.calculate_errors(coarse, fine, true);
        const double error = 100.0 * std::sqrt(calculator.get_total_error_squared());
        if (error < tolerance)
            return space->get_num_dofs();
        AdaptStoppingCriterionSingleElement<double> criterion(threshold);
        Adapt<double> adaptivity(&calculator, &criterion);
        adaptivity.set_space(space);
        adaptivity.set_verbose_output(false);
        adaptivity.adapt(&selector);
    }
    return 0;
}

} // namespace

// hp-adaptivity through the road on the L-shaped domain, whose solution r^(2/3) sin(2 theta / 3)
// is singular at the re-entrant corner, reaches its tolerance with the DOFs of the engine's own
// adaptivity run from the same mesh within 10 %.
TEST_F(ProblemSolveTest, HpAdaptivityOnTheLShapeMatchesTheEngine)
{
    constexpr int order = 2;
    constexpr double tolerance = 1.0; // percent: a relative H1 error of 1 %
    constexpr int steps = 40;
    FieldInfo* field = sineLShape(order, steps, tolerance);

    problem()->solve(false);
    ASSERT_TRUE(problem()->isSolved());
    for (const QString& error : errors)
        EXPECT_TRUE(error.startsWith("Adaptivity callback: ")) << error.toStdString();

    const int last = store()->lastAdaptiveStep(field, SolutionMode_Normal);
    const SolutionStore::SolutionRunTimeDetails record =
        store()->multiSolutionRunTimeDetail(FieldSolutionID(field, 0, last, SolutionMode_Normal));
    ASSERT_LT(last, steps - 1) << "the tolerance was not reached";
    EXPECT_LT(record.adaptivityError(), tolerance);
    const int roadDOFs = record.DOFs();

    const int engineDOFs =
        engineAdaptivity(field->initialMesh(), order, tolerance,
                         field->value(FieldInfo::AdaptivityThreshold).toDouble(), steps);
    std::printf("  L-shape hp to %g %%: road %d DOFs in %d steps (error %.4g %%), engine %d DOFs\n",
                tolerance, roadDOFs, last + 1, record.adaptivityError(), engineDOFs);
    ASSERT_GT(engineDOFs, 0);
    EXPECT_NEAR(roadDOFs, engineDOFs, 0.1 * engineDOFs);
    // The road's result approximates the exact solution to about its tolerance.
    Vosmek::Vosmek2D::LShape::Problem lshape;
    const double exactError = lshape.exact_error(solution(field, 0, last));
    EXPECT_LT(exactError, 0.03);
}

// An adaptivity step refines a few elements: the reference solve of the next step takes the
// condensed systems of the others from the step before, and solves to the same solution as a
// solve that integrates every element anew.
TEST_F(ProblemSolveTest, ReferenceSolveKeepsTheSystemsOfUnchangedElements)
{
    using namespace Vosmek::Vosmek2D;
    FieldInfo* field = sineLShape(/* order = */ 2, /* steps = */ 2, /* tolerance = */ 1e-6);
    problem()->solve(false);
    ASSERT_TRUE(problem()->isSolved());
    Block* block = problem()->blocks().front();
    // The steps below are stored anew.
    store()->clearAll();

    const QSharedPointer<ProblemSolver<double>> solver = block->prepareSolver();
    solver->init();
    EXPECT_EQ(solver->referenceSystemsKept(), std::make_pair(std::size_t(0), std::size_t(0)));
    solver->solveReferenceAndProject(0, 0);
    ASSERT_TRUE(solver->createAdaptedSpace(0, 1));
    const MultiArray<double> adapted = solver->actualSpaces();
    solver->solveReferenceAndProject(0, 1);
    const auto [systems, kept] = solver->referenceSystemsKept();
    EXPECT_GT(systems, 0u);
    EXPECT_GT(kept, systems / 2) << "of " << systems;
    const MeshFunctionSharedPtr<double> reference =
        store()->multiArray(FieldSolutionID(field, 0, 1, SolutionMode_Reference)).solutions().at(0);

    // A new solver on copies of the same spaces keeps nothing from a step before.
    store()->clearAll();
    const QSharedPointer<ProblemSolver<double>> fresh = block->prepareSolver();
    fresh->init();
    const SpaceSharedPtr<double>& space = adapted.spaces().at(0);
    auto mesh = std::make_shared<Mesh>();
    mesh->copy(space->get_mesh());
    SpaceSharedPtr<double> copy =
        Space<double>::ReferenceSpaceCreator(fresh->actualSpaces().spaces().at(0), mesh, 0)
            .create_ref_space(false);
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Element* e = mesh->get_element_fast(id);
        if (e->used && e->active)
            copy->set_element_order(id, space->get_element_order(id));
    }
    copy->assign_dofs();
    fresh->setActualSpaces(MultiArray<double>({copy}, adapted.solutions()));
    fresh->solveReferenceAndProject(0, 1);
    EXPECT_EQ(fresh->referenceSystemsKept().second, 0u);
    const MeshFunctionSharedPtr<double> anew =
        store()->multiArray(FieldSolutionID(field, 0, 1, SolutionMode_Reference)).solutions().at(0);
    ASSERT_NE(anew.get(), reference.get());
    for (const Point& p :
         {Point(-0.5, 0.5), Point(0.01, 0.01), Point(-0.01, -0.3), Point(0.7, 0.2)})
        EXPECT_NEAR(valueAt(anew, p.x, p.y), valueAt(reference, p.x, p.y), 1e-12)
            << p.x << ", " << p.y;
}

namespace
{

/// The solver program behind a stand-in that runs it for the first `working` solves and fails
/// with exit code 3 from then on.
class FailingSolverProgram
{
public:
    explicit FailingSolverProgram(int working)
    {
        m_folder = m_dir.path();
        QFile file(m_folder + "/matrunner");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("#!/bin/sh\n"
                           "n=$(cat \"%1/count\" 2>/dev/null || echo 0)\n"
                           "n=$((n + 1))\n"
                           "echo $n > \"%1/count\"\n"
                           "[ $n -gt %2 ] && exit 3\n"
                           "exec \"%3/matrunner\" \"$@\"\n")
                       .arg(m_folder)
                       .arg(working)
                       .arg(QCoreApplication::applicationDirPath())
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ZarvoExternalSolverMUMPS::setProgramFolder(m_folder);
    }
    ~FailingSolverProgram() { ZarvoExternalSolverMUMPS::setProgramFolder(QString()); }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace

// A solve that fails in the middle of an adaptivity step keeps the steps before it and nothing of
// the failed one: the reference solution of a step whose projection failed goes too.
TEST_F(ProblemSolveTest, FailedAdaptivityStepLeavesNothingOfItself)
{
    FieldInfo* field = sineSquare(/* order = */ 1, /* area = */ 0.1);
    field->setAdaptivityType(AdaptivityType_HP);
    field->setValue(FieldInfo::AdaptivitySteps, 3);
    field->setValue(FieldInfo::AdaptivityTolerance, 1e-9);
    field->setMatrixSolver(Vosmek::SolverExternal);
    // Each adaptivity step solves twice: on the reference spaces, then on the actual ones.
    FailingSolverProgram program(/* working = */ 3);
    QSignalSpy solved(problem(), &Problem::solved);

    problem()->solve(false);
    EXPECT_EQ(errors
                  .filter(QRegularExpression("^Solver: .*External solver failed with exit code "
                                             "3\\.$"))
                  .count(),
              1)
        << errors.join("\n").toStdString();
    EXPECT_EQ(solved.count(), 0);
    EXPECT_FALSE(problem()->isSolving());
    for (SolutionMode mode : {SolutionMode_Normal, SolutionMode_Reference}) {
        EXPECT_TRUE(store()->contains(FieldSolutionID(field, 0, 0, mode)));
        EXPECT_FALSE(store()->contains(FieldSolutionID(field, 0, 1, mode)));
    }
}

// A transient solve whose second block fails at time step 3 keeps time steps 0 to 2 of both
// blocks and no part of step 3.
TEST_F(ProblemSolveTest, FailedTimeStepLeavesNoBlockOfIt)
{
    FieldInfo* conduction = addField("conduction");
    FieldInfo* sine = addField("sine");
    for (FieldInfo* field : {conduction, sine}) {
        field->setAnalysisType(AnalysisType_Transient);
        field->setValue(FieldInfo::SpacePolynomialOrder, 2);
        field->setValue(FieldInfo::TransientInitialCondition, 0.0);
    }
    // The blocks are solved in field-id order: conduction, then sine through the program.
    sine->setMatrixSolver(Vosmek::SolverExternal);
    auto* cold = new SceneBoundary(conduction, "cold", "conduction_temperature",
                                   {{"conduction_temperature", 0.0}});
    auto* wallOfSine = new SceneBoundary(sine, "wall", "sine_value", {{"sine_value", Value(0.0)}});
    auto* body = new SceneMaterial(conduction, "body",
                                   {{"conduction_lambda", Value(1.0)},
                                    {"conduction_volume_heat", Value(1.0)},
                                    {"conduction_capacity", Value(1.0)}});
    auto* inside = new SceneMaterial(sine, "inside");
    scene->addBoundary(cold);
    scene->addBoundary(wallOfSine);
    scene->addMaterial(body);
    scene->addMaterial(inside);
    square(cold);
    for (SceneEdge* sceneEdge : scene->edges->items())
        sceneEdge->addMarker(wallOfSine);
    SceneLabel* area = label(0.5, 0.5, 0.05);
    area->addMarker(body);
    area->addMarker(inside);
    setTransient(/* steps = */ 5, /* total = */ 0.5);
    FailingSolverProgram program(/* working = */ 2);

    problem()->solve(false);
    EXPECT_EQ(errors
                  .filter(QRegularExpression("^Solver: .*External solver failed with exit code "
                                             "3\\.$"))
                  .count(),
              1)
        << errors.join("\n").toStdString();
    for (FieldInfo* field : {conduction, sine}) {
        SCOPED_TRACE(field->fieldId().toStdString());
        for (int step = 0; step <= 2; step++)
            EXPECT_TRUE(store()->contains(FieldSolutionID(field, step, 0, SolutionMode_Normal)));
        EXPECT_FALSE(store()->contains(FieldSolutionID(field, 3, 0, SolutionMode_Normal)));
    }
}

// A block of two fields adapts each field's space once per adaptivity step: the spaces it hands
// on are those of one adaptation of each field on its own.
TEST_F(ProblemSolveTest, BlockOfTwoFieldsAdaptsEachSpaceOncePerStep)
{
    using namespace Vosmek::Vosmek2D;
    FieldInfo* conduction = addField("conduction");
    FieldInfo* sine = addField("sine");
    for (FieldInfo* field : {conduction, sine}) {
        field->setAdaptivityType(AdaptivityType_HP);
        field->setValue(FieldInfo::AdaptivityTolerance, 1e-9);
    }
    Block block({conduction, sine}, {});
    ProblemSolver<double> solver;
    solver.bindBlock(&block);

    // Each field: order 1 on the L-shape; its reference solution is the L-shape's solution
    // projected on the reference space, its coarse solution the projection of that.
    std::vector<SpaceSharedPtr<double>> coarseSpaces;
    for (int k = 0; k < 2; k++)
        coarseSpaces.push_back(std::make_shared<H1Space<double>>(LShape::make_mesh(), nullptr, 1));
    const auto referenceSpaces = solver.createReferenceSpaces(coarseSpaces, true);
    std::vector<MeshFunctionSharedPtr<double>> coarseSolutions, referenceSolutions;
    for (int k = 0; k < 2; k++) {
        const MeshSharedPtr referenceMesh = referenceSpaces[k]->get_mesh();
        MeshFunctionSharedPtr<double> exact(new LShape::ExactSolution(referenceMesh));
        referenceSolutions.emplace_back(new Solution<double>(referenceMesh));
        OGProjection<double>::project_global(referenceSpaces[k], exact, referenceSolutions[k]);
        coarseSolutions.emplace_back(new Solution<double>(coarseSpaces[k]->get_mesh()));
        OGProjection<double>::project_global(coarseSpaces[k], referenceSolutions[k],
                                             coarseSolutions[k]);
    }
    store()->addSolution(BlockSolutionID(&block, 0, 0, SolutionMode_Normal),
                         MultiArray<double>(coarseSpaces, coarseSolutions),
                         SolutionStore::SolutionRunTimeDetails());
    store()->addSolution(BlockSolutionID(&block, 0, 0, SolutionMode_Reference),
                         MultiArray<double>(referenceSpaces, referenceSolutions),
                         SolutionStore::SolutionRunTimeDetails());
    solver.setActualSpaces(MultiArray<double>(coarseSpaces, coarseSolutions));

    EXPECT_TRUE(solver.createAdaptedSpace(0, 1));
    const auto adapted = solver.actualSpaces().spaces();
    ASSERT_EQ(adapted.size(), 2u);
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k == 0 ? "conduction" : "sine");
        auto mesh = std::make_shared<Mesh>();
        mesh->copy(coarseSpaces[k]->get_mesh());
        SpaceSharedPtr<double> alone =
            Space<double>::ReferenceSpaceCreator(coarseSpaces[k], mesh, 0).create_ref_space();
        DefaultErrorCalculator<double, NormH1> calculator(ErrorRelativeToComponentNorm, 1);
        calculator.calculate_errors(coarseSolutions[k], referenceSolutions[k], true);
        AdaptStoppingCriterionSingleElement<double> criterion(block.adaptivityThreshold());
        Adapt<double> adaptivity(&calculator, &criterion);
        adaptivity.set_space(alone);
        adaptivity.set_verbose_output(false);
        H1ProjBasedSelector<double> selector(HP_ANISO);
        adaptivity.adapt(&selector);

        EXPECT_GT(alone->get_num_dofs(), coarseSpaces[k]->get_num_dofs());
        EXPECT_EQ(adapted[k]->get_num_dofs(), alone->get_num_dofs());
        EXPECT_EQ(adapted[k]->get_mesh()->get_num_active_elements(),
                  alone->get_mesh()->get_num_active_elements());
    }
    store()->clearAll();
}
