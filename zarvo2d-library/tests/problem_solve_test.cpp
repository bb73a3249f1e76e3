// Meshing and solving a problem end to end: the scene is meshed by the in-process Triangle
// generator and solved with the test plug-ins "sine" (-lap u = 2 pi^2 sin(pi x) sin(pi y), exact
// solution sin(pi x) sin(pi y) on the unit square) and "conduction" (c dT/dt - lap T = p).

#include "../../vosmek/vosmek2d/tests/formula_solution.h"
#include "adapt/default_error_calculator.h"
#include "codrel/pyproblem.h"
#include "codrel/pythonengine_zarvo.h"
#include "pythonengine.h"
#include "scene_fixture.h"
#include "scenemarker.h"
#include "util/log.h"
#include "vosmek2d/calculationthread.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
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
        if (order >= 3)
            EXPECT_NEAR(valueAt(u, 0.3, 0.6), std::sin(0.3 * M_PI) * std::sin(0.6 * M_PI), 1e-4);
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

// A time callback that answers False after step 3 ends the run with three steps.
TEST_F(ProblemSolveTest, TimeCallbackFalseEndsTheRun)
{
    FieldInfo* field = conductionSquare(AnalysisType_Transient, 1.0, true);
    setTransient(10, 1.0);
    runPython("calls = []\n"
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
        EXPECT_STREQ(e.what(), "Problem is not solved.");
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
        "Mesh: Mesh reader (sine): boundary edges '1' do not have a boundary condition"))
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
