// Heat problems opened from problem files and solved through the problem's solve road (meshing,
// blocks, linear, Picard and Newton solvers, time steps, adaptivity), against closed-form and
// reference solutions.
#include "app_environment.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenemarker.h"
#include "solved_problem.h"
#include "thread_count.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/new_level_matrices.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <suitesparse/umfpack.h>
#include <utility>
#include <vector>

namespace
{
/// Numeric factorisations by UMFPACK in this program.
int numericFactorisations = 0;
} // namespace

// UMFPACK's numeric factorisation, defined here so that the library's calls land in this program
// first: it counts them and hands over to UMFPACK.
extern "C" SuiteSparse_long umfpack_dl_numeric(const SuiteSparse_long Ap[],
                                               const SuiteSparse_long Ai[], const double Ax[],
                                               void* Symbolic, void** Numeric,
                                               const double Control[UMFPACK_CONTROL],
                                               double Info[UMFPACK_INFO])
{
    using Numeric_fn = SuiteSparse_long (*)(const SuiteSparse_long*, const SuiteSparse_long*,
                                            const double*, void*, void**, const double*, double*);
    static const auto real = reinterpret_cast<Numeric_fn>(dlsym(RTLD_NEXT, "umfpack_dl_numeric"));
    numericFactorisations++;
    return real(Ap, Ai, Ax, Symbolic, Numeric, Control, Info);
}

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

constexpr double sigma = 5.670374419e-08;

class HeatSolve : public SolvedProblem
{
protected:
    /// Opens the problem file of the test data and solves it.
    FieldInfo* solve(const QString& file, const std::function<void(FieldInfo*)>& change = nullptr)
    {
        return SolvedProblem::solve(file, "heat", change);
    }

    static MeshFunctionSharedPtr<double> temperature(FieldInfo* field, int timeStep = 0,
                                                     int adaptivityStep = 0)
    {
        return Zarvo2D::solutionStore()
            ->multiArray(FieldSolutionID(field, timeStep, adaptivityStep, SolutionMode_Normal))
            .solutions()
            .at(0);
    }

    /// The largest difference to the exact temperature over a grid of the rectangle.
    static double largestError(const MeshFunctionSharedPtr<double>& t, double x0, double x1,
                               double y0, double y1, const std::function<double(double)>& exact)
    {
        // Just inside the edges, where every point lies in an element.
        const double inset = 1e-4;
        double error = 0.0;
        for (int i = 0; i <= 20; i++)
            for (int j = 0; j <= 4; j++) {
                const double s = std::clamp(i / 20.0, inset, 1.0 - inset);
                const double r = std::clamp(j / 4.0, inset, 1.0 - inset);
                const double x = x0 + (x1 - x0) * s, y = y0 + (y1 - y0) * r;
                const auto value = t->get_pt_value(x, y);
                if (!value) {
                    ADD_FAILURE() << "no value at (" << x << ", " << y << ")";
                    return 1e300;
                }
                error = std::max(error, std::abs(value->val[0] - exact(x)));
            }
        return error;
    }

    /// The heat flowing out of the field through one edge of the scene.
    static double heatFlow(FieldInfo* field, int edge)
    {
        for (SceneEdge* e : Zarvo2D::scene()->edges->items())
            e->setSelected(e == Zarvo2D::scene()->edges->at(edge));
        return std::unique_ptr<IntegralValue>(
                   field->plugin()->surfaceIntegral(field, 0, 0, SolutionMode_Normal))
            ->values()["heat_heat_flux"];
    }

    /// What the solve recorded of its nonlinear iterations.
    static SolutionStore::SolutionRunTimeDetails record(FieldInfo* field)
    {
        return Zarvo2D::solutionStore()->multiSolutionRunTimeDetail(
            FieldSolutionID(field, 0, 0, SolutionMode_Normal));
    }
};

/// The right face's temperature of the radiating slab: lambda (T_hot - T_R) / L =
/// sigma eps (T_R^4 - T_amb^4), solved by Newton's method.
double radiatingFaceTemperature()
{
    const double lambda = 2.0, L = 0.1, hot = 1000.0, eps = 0.8, ambient = 300.0;
    double right = 500.0;
    for (int k = 0; k < 50; k++) {
        const double f =
            lambda * (hot - right) / L - sigma * eps * (std::pow(right, 4) - std::pow(ambient, 4));
        const double df = -lambda / L - 4 * sigma * eps * std::pow(right, 3);
        right -= f / df;
    }
    return right;
}

// -lambda T'' = Q, T(0) = 300, -lambda T'(L) = h (T(L) - T_ext): a quadratic that p = 2 holds.
TEST_F(HeatSolve, SlabWithSourceAndConvection)
{
    FieldInfo* field = solve("slab.z2d");
    ASSERT_NE(field, nullptr);
    const double L = 0.1, lambda = 20.0, Q = 2e5, h = 500.0, T1 = 300.0, Text = 280.0;
    const double a = (Q * L - h * (T1 - Text - Q * L * L / (2 * lambda))) / (lambda + h * L);
    const auto exact = [&](double x) { return T1 + a * x - Q * x * x / (2 * lambda); };
    // The peak lies inside, where T' = 0.
    const double peak = exact(a * lambda / Q) - T1;
    EXPECT_GT(peak, 10.0);
    EXPECT_LT(largestError(temperature(field), 0, L, 0, 0.05, exact), 1e-6 * peak);
}

// A volume heat in the coordinates is evaluated on every adapted mesh: h-adaptivity goes past its
// second step, and the largest error against T = 1e3 (x - x^3) falls as the mesh is refined.
TEST_F(HeatSolve, SourceInTheCoordinatesAdapts)
{
    FieldInfo* field = solve("slab_source_in_x.z2d");
    ASSERT_NE(field, nullptr);
    const int last = Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal, 0);
    ASSERT_GE(last, 2);
    const auto exact = [](double x) { return 1e3 * (x - x * x * x); };
    const double first = largestError(temperature(field, 0, 0), 0, 1, 0, 0.5, exact);
    const double error = largestError(temperature(field, 0, last), 0, 1, 0, 0.5, exact);
    std::printf("  step 0: largest error %.3e K, step %d: %.3e K (T up to 385 K)\n", first, last,
                error);
    EXPECT_LT(error, 0.3 * first);
}

// About an axis: T = T1 + (T2 - T1) ln(r / r1) / ln(r2 / r1).
TEST_F(HeatSolve, CylinderShell)
{
    FieldInfo* field = solve("cylinder_shell.z2d");
    ASSERT_NE(field, nullptr);
    const auto exact = [](double r) { return 400.0 - 100.0 * std::log(r / 0.02) / std::log(2.5); };
    EXPECT_LT(largestError(temperature(field), 0.02, 0.05, 0, 0.01, exact), 1e-6 * 100.0);
}

// A heat flux singular on the axis, given on a face away from it: the heat 0.002 / r flowing in at
// r1 gives -lambda r T' = 0.002 throughout, T = T2 - (0.002 / lambda) ln(r / r2).
TEST_F(HeatSolve, CylinderShellWithAFluxSingularOnTheAxis)
{
    FieldInfo* field = solve("cylinder_shell_flux_in_r.z2d");
    ASSERT_NE(field, nullptr);
    const auto exact = [](double r) { return 300.0 - 20.0 * std::log(r / 0.05); };
    EXPECT_LT(largestError(temperature(field), 0.02, 0.05, 0, 0.01, exact), 1e-6 * 18.3);
}

// A radial velocity about the axis carries heat outwards: T = A + K Ei(k r), k = rho c_p v / lambda
// (without the radial component the profile would stay the logarithm of the shell above).
TEST_F(HeatSolve, CylinderShellWithRadialConvection)
{
    FieldInfo* field = solve("cylinder_shell_convection.z2d");
    ASSERT_NE(field, nullptr);
    const double k = 1000.0 * 1.0 * 0.05 / 1.0;
    const double K = (300.0 - 400.0) / (std::expint(k * 0.05) - std::expint(k * 0.02));
    const double A = 400.0 - K * std::expint(k * 0.02);
    const auto exact = [&](double r) { return A + K * std::expint(k * r); };
    EXPECT_LT(largestError(temperature(field), 0.02, 0.05, 0, 0.01, exact), 1e-6 * 100.0);
}

// lambda = 10 + 0.05 T: theta = 10 T + 0.025 T^2 is linear in x between the face values.
TEST_F(HeatSolve, TemperatureDependentConductivityByPicardAndNewton)
{
    const auto theta = [](double t) { return 10.0 * t + 0.025 * t * t; };
    const auto exact = [&](double x) {
        const double th = theta(300.0) + (theta(500.0) - theta(300.0)) * x / 0.1;
        return (-10.0 + std::sqrt(100.0 + 0.1 * th)) / 0.05;
    };
    for (const char* file : {"conductivity_picard.z2d", "conductivity_newton.z2d"}) {
        SCOPED_TRACE(file);
        FieldInfo* field = solve(file);
        ASSERT_NE(field, nullptr);
        EXPECT_LT(largestError(temperature(field), 0, 0.1, 0, 0.02, exact), 1e-6 * 200.0);
    }
}

// The temperature is linear in x between the hot face and the radiating one. A linear problem
// radiates with the coefficient taken at the ambient temperature, 4 sigma eps T_amb^3.
TEST_F(HeatSolve, RadiationBalance)
{
    const double lambda = 2.0, L = 0.1, hot = 1000.0, eps = 0.8, ambient = 300.0;
    const double right = radiatingFaceTemperature();
    const double hr = 4 * sigma * eps * std::pow(ambient, 3);
    const double linearRight = (lambda * hot / L + hr * ambient) / (lambda / L + hr);

    struct Case {
        const char* file;
        double right;
    };
    for (const Case& c : {Case{"radiation_picard.z2d", right}, Case{"radiation_newton.z2d", right},
                          Case{"radiation_linear.z2d", linearRight}}) {
        SCOPED_TRACE(c.file);
        FieldInfo* field = solve(c.file);
        ASSERT_NE(field, nullptr);
        const auto exact = [&](double x) { return hot + (c.right - hot) * x / L; };
        EXPECT_LT(largestError(temperature(field), 0, L, 0, 0.02, exact), 1e-6 * (hot - right));
    }
}

// A field keeps the module's stopping rules and damping: Newton's residual must fall as well as
// the relative change, Picard's iteration stops at the first iteration whose relative change is
// below the module's 0.001 % (with Anderson acceleration too: before, it went on until the
// residual had fallen to 1e-6 of the initial one, 21 iterations where the record showed changes
// below the tolerance from the second on), automatic damping takes full steps unless a step
// fails, and the heat that flows through the faces of the k(T) slab is right to 1e-4 with Newton,
// Picard and Picard with Anderson acceleration alike.
TEST_F(HeatSolve, DefaultStoppingRulesGiveTheHeatFlow)
{
    // theta = 10 T + 0.025 T^2 changes by 6000 W/m across the 0.1 m slab, 0.02 m high.
    const double flow = 6000.0 / 0.1 * 0.02;
    struct Case {
        const char* file;
        bool picard;
    };
    for (const Case& c : {Case{"defaults_conductivity_newton.z2d", false},
                          Case{"defaults_conductivity_picard.z2d", true},
                          Case{"defaults_conductivity_anderson.z2d", true}}) {
        SCOPED_TRACE(c.file);
        FieldInfo* field = solve(c.file);
        ASSERT_NE(field, nullptr);
        const double cold = heatFlow(field, 3), hot = heatFlow(field, 1);
        const QVector<double> changes = record(field).relativeChangeOfSolutions();
        std::printf("  %s: %d iterations, last relative change %.3g %%, heat flow %.7f W in, "
                    "%.7f W out (exact %g W)\n",
                    c.file, changes.size(), changes.isEmpty() ? 0.0 : changes.last(), -hot, cold,
                    flow);
        EXPECT_NEAR(cold, flow, 1e-4 * flow);
        EXPECT_NEAR(-hot, flow, 1e-4 * flow);
        const double tolerance =
            field->value(FieldInfo::NonlinearRelativeChangeOfSolutions).toDouble();
        EXPECT_EQ(tolerance, 0.001);
        if (!c.picard)
            continue;
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_LT(changes.last(), tolerance);
        for (int i = 0; i + 1 < changes.size(); i++)
            EXPECT_GE(changes[i], tolerance) << "iteration " << i + 1 << " was below it";
    }
}

// Newton's first full step solves a linear problem: the solve ends there, on the residual that
// the step left at round-off, with the linear solver's solution.
TEST_F(HeatSolve, LinearProblemTakesOneNewtonStep)
{
    const std::vector<double> xs = {0.0, 0.013, 0.05, 0.081, 0.1};
    std::vector<double> linear;
    FieldInfo* field = solve("slab.z2d");
    ASSERT_NE(field, nullptr);
    for (double x : xs)
        linear.push_back(temperature(field)->get_pt_value(x, 0.025)->val[0]);

    field = solve("defaults_slab_newton.z2d");
    ASSERT_NE(field, nullptr);
    const SolutionStore::SolutionRunTimeDetails details = record(field);
    double difference = 0.0;
    for (size_t i = 0; i < xs.size(); i++)
        difference =
            std::max(difference,
                     std::abs(temperature(field)->get_pt_value(xs[i], 0.025)->val[0] - linear[i]));
    std::printf("  linear slab by Newton: %d iteration, %d Jacobian, residual %.3e, largest "
                "difference to the linear solve %.3e K\n",
                details.relativeChangeOfSolutions().size(), details.jacobianCalculations(),
                details.newtonResidual().value(0), difference);
    EXPECT_EQ(details.relativeChangeOfSolutions().size(), 1);
    EXPECT_EQ(details.jacobianCalculations(), 1);
    EXPECT_LT(difference, 1e-9 * 300.0);
}

// With the default settings the radiating face ends at the root of its balance; every Newton step
// after the first is a full one.
TEST_F(HeatSolve, RadiatingFaceReachesItsTemperatureWithTheDefaults)
{
    const double right = radiatingFaceTemperature();
    for (const char* file : {"defaults_radiation_newton.z2d", "defaults_radiation_picard.z2d"}) {
        SCOPED_TRACE(file);
        FieldInfo* field = solve(file);
        ASSERT_NE(field, nullptr);
        const double face = temperature(field)->get_pt_value(0.1 - 1e-9, 0.01)->val[0];
        const SolutionStore::SolutionRunTimeDetails details = record(field);
        std::printf("  %s: %d iterations, T_R = %.8f K (exact %.8f K)\n", file,
                    details.relativeChangeOfSolutions().size(), face, right);
        EXPECT_NEAR(face, right, 1e-5 * right);
        // Automatic damping ends on full steps.
        EXPECT_EQ(details.newtonDamping().value(details.newtonDamping().size() - 1), 1.0);
    }
}

// The slab's faces jump from 300 K to 400 K at t = 0: the Fourier series at the mid-plane.
TEST_F(HeatSolve, TransientSlabFollowsItsSeries)
{
    FieldInfo* field = solve("transient_slab.z2d");
    ASSERT_NE(field, nullptr);
    const double L = 0.02, a = 50.0 / (7800.0 * 460.0);
    const auto exact = [&](double x, double t) {
        double sum = 0.0;
        for (int k = 0; k < 200; k++) {
            const double m = (2 * k + 1) * M_PI;
            sum += 4.0 / m * std::sin(m * x / L) * std::exp(-m * m * a * t / (L * L));
        }
        return 400.0 - 100.0 * sum;
    };
    ASSERT_EQ(Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal), 40);
    for (int step : {10, 20, 40}) {
        const double t = 0.1 * step;
        for (double x : {0.005, 0.01}) {
            SCOPED_TRACE(testing::Message() << "t = " << t << ", x = " << x);
            EXPECT_NEAR(temperature(field, step)->get_pt_value(x, 0.002)->val[0], exact(x, t), 0.2);
        }
    }
}

// Adaptive steps by tolerance from the sudden start of the slab (its faces jump from 300 K to
// 400 K at t = 0): no step is refused and none is shorter than half the first, so that few
// steps are taken; the steps fall as the tolerance loosens while the error at the end against
// the series grows with it and stays within twice the tolerance. The first steps, from a start that
// does not suit the faces, leave errors in the levels that decay; the control used to follow
// that decay with ever shorter steps, refused ones among them, down to 1/800 of the first.
TEST_F(HeatSolve, AdaptiveStepsBySuddenStartKeepToTheFirstLength)
{
    const double L = 0.02, a = 50.0 / (7800.0 * 460.0), total = 4.0;
    double series = 0.0;
    for (int k = 0; k < 200; k++) {
        const double m = (2 * k + 1) * M_PI;
        series += 4.0 / m * std::sin(m * 0.5) * std::exp(-m * m * a * total / (L * L));
    }
    const double exact = 400.0 - 100.0 * series;
    int previousSteps = 0;
    double previousError = 0.0;
    std::printf("  tolerance   steps   first      shortest   error at the end (K)\n");
    for (double tolerance : {0.01, 0.05, 0.2}) {
        SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << " %");
        FieldInfo* field =
            SolvedProblem::solve("transient_slab.z2d", "heat", [tolerance](FieldInfo*) {
                ProblemConfig* config = Zarvo2D::problem()->config();
                config->setValue(ProblemConfig::TimeMethod, TimeStepMethod_BDFTolerance);
                config->setValue(ProblemConfig::TimeMethodTolerance, tolerance);
            });
        ASSERT_NE(field, nullptr);
        ASSERT_NEAR(Zarvo2D::problem()->actualTime(), total, 1e-9 * total);
        const QList<double> lengths = Zarvo2D::problem()->timeStepLengths();
        const int steps = lengths.count();
        for (const auto& [time, refused] : Zarvo2D::problem()->timeStepHistory())
            EXPECT_FALSE(refused) << "at " << time << " s";
        const double shortest = *std::min_element(lengths.begin(), lengths.end() - 1);
        EXPECT_GE(shortest, 0.5 * lengths.first());
        const double error =
            std::abs(temperature(field, steps)->get_pt_value(0.01, 0.002)->val[0] - exact);
        std::printf("  %7.2f %%  %6d   %.3e  %.3e  %.3e\n", tolerance, steps, lengths.first(),
                    shortest, error);
        // The error relative to the jump of 100 K, within twice the tolerance.
        EXPECT_LT(error / 100.0, 2.0 * tolerance / 100.0);
        if (previousSteps > 0) {
            EXPECT_LT(steps, previousSteps);
            EXPECT_GT(error, previousError);
        }
        previousSteps = steps;
        previousError = error;
    }
}

// A linear transient block factorises its matrix once per step length and BDF order and keeps
// the factors while they stay: the slab's 40 steps factorise twice (order 1, then order 2), and
// from the third step on their right-hand sides come from a kept vector and the product of the
// previous levels with the matrix of the history forms, made once. The same slab
// with a conductivity that is an expression in the time factorises and assembles at every step,
// and the two solutions agree to round-off: with the Dirichlet lift alone, and with a source and
// a convection face as well.
TEST_F(HeatSolve, TransientStepsKeepTheFactorisationWhileTheMatrixStays)
{
    struct Run {
        int factorisations = 0;
        int historyProducts = 0;
        std::vector<double> values;
    };
    const auto run = [this](const char* file) {
        Run result;
        numericFactorisations = 0;
        const QMetaObject::Connection debug = QObject::connect(
            Zarvo2D::log(), &Log::debugMsg, [&result](const QString&, const QString& text) {
                if (text.contains("previous time levels by a matrix product"))
                    result.historyProducts++;
            });
        FieldInfo* field = solve(file);
        QObject::disconnect(debug);
        if (!field)
            return result;
        result.factorisations = numericFactorisations;
        const MeshFunctionSharedPtr<double> last = temperature(field, 40);
        // Just inside the edges, where every point lies in an element.
        for (int i = 0; i <= 40; i++)
            for (double y : {1e-4, 0.002, 0.004 - 1e-4}) {
                const double x = std::clamp(0.02 * i / 40.0, 1e-4, 0.02 - 1e-4);
                result.values.push_back(last->get_pt_value(x, y)->val[0]);
            }
        return result;
    };
    const std::pair<const char*, const char*> pairs[] = {
        {"transient_slab.z2d", "transient_slab_time_conductivity.z2d"},
        {"transient_slab_source_convection.z2d",
         "transient_slab_source_convection_time_conductivity.z2d"}};
    for (const auto& [plain, timeDependent] : pairs) {
        SCOPED_TRACE(plain);
        const Run kept = run(plain);
        const Run refactorised = run(timeDependent);
        EXPECT_EQ(kept.factorisations, 2);
        EXPECT_EQ(kept.historyProducts, 1);
        EXPECT_EQ(refactorised.factorisations, 40);
        EXPECT_EQ(refactorised.historyProducts, 0);
        ASSERT_EQ(kept.values.size(), refactorised.values.size());
        double difference = 0.0;
        for (std::size_t i = 0; i < kept.values.size(); i++)
            difference = std::max(difference, std::abs(kept.values[i] - refactorised.values[i]));
        std::printf("  largest difference of the kept and the refactorised run: %.3e K\n",
                    difference);
        EXPECT_LT(difference, 1e-12 * 400.0);
    }
}

// The faces' temperature is that of each step's time. A value that does not depend on the time
// gives the same Dirichlet lift at every step: the lift is computed once for the numbering of the
// space, so an expression in the coordinates is evaluated at the points inside the faces (the
// boundary's own number is taken at the origin) as often in a run of 40 steps as in one of 10.
// One that depends on the time is evaluated there at every step, and each step's faces hold its
// value at that step's time.
TEST_F(HeatSolve, FaceTemperaturesFollowTheTimeOnlyWhereTheyDependOnIt)
{
    const QString script = "face_calls = [0]\n"
                           "def face(y):\n"
                           "    if 0 < y < 0.004:\n"
                           "        face_calls[0] += 1\n"
                           "    return 400.0\n"
                           "def face_evaluations():\n"
                           "    return face_calls[0]\n";
    const struct {
        const char* value;
        bool inTime;
    } cases[] = {{"face(y)", false}, {"face(y) + 10 * time", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QList<double> evaluations;
        for (int steps : {10, 40}) {
            double before = 0.0;
            FieldInfo* field = solve("transient_slab.z2d", [&](FieldInfo* heat) {
                Problem* problem = Zarvo2D::problem();
                problem->setting()->setValue(ProblemSetting::Problem_StartupScript, script);
                problem->config()->setValue(ProblemConfig::TimeSteps, steps);
                for (Marker* boundary : problem->boundaryMarkers(heat))
                    if (boundary->name() == "Faces")
                        boundary->setValue("heat_temperature", Value(QString(c.value)));
                before = Value(QString("face_evaluations()")).number();
            });
            ASSERT_NE(field, nullptr);
            ASSERT_EQ(Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal), steps);
            evaluations << Value(QString("face_evaluations()")).number() - before;
            for (int step = 1; step <= steps; step++) {
                const double time = 4.0 * step / steps;
                EXPECT_NEAR(temperature(field, step)->get_pt_value(1e-9, 0.002)->val[0],
                            c.inTime ? 400.0 + 10.0 * time : 400.0, 1e-3)
                    << "time step " << step;
            }
        }
        ASSERT_GT(evaluations[0], 0.0);
        if (c.inTime)
            EXPECT_GT(evaluations[1], evaluations[0]);
        else
            EXPECT_EQ(evaluations[1], evaluations[0]);
    }
}

// A transient run gives the same temperatures to the last bit on one thread and on sixteen, where
// the matrix of the history forms is made on the other threads while the first step's matrix is
// factorized on one.
TEST_F(HeatSolve, TransientStepsGiveTheSameNumbersOnOneAndSixteenThreads)
{
    std::vector<double> values[2];
    const int threads[2] = {1, 16};
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(threads[run]);
        const Vosmek::Vosmek2D::Testing::ScopedThreadCount count(threads[run]);
        int products = 0;
        const QMetaObject::Connection debug = QObject::connect(
            Zarvo2D::log(), &Log::debugMsg, [&products](const QString&, const QString& text) {
                if (text.contains("previous time levels by a matrix product"))
                    products++;
            });
        FieldInfo* field = solve("transient_slab.z2d");
        QObject::disconnect(debug);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(products, 1);
        for (int step : {1, 2, 3, 40})
            for (int i = 0; i <= 20; i++) {
                const double x = std::clamp(0.02 * i / 20.0, 1e-4, 0.02 - 1e-4);
                values[run].push_back(temperature(field, step)->get_pt_value(x, 0.002)->val[0]);
            }
    }
    EXPECT_EQ(values[0], values[1]);
}

// Adaptive steps of the slab change their length several times. The matrix of a new length is
// K + alpha M, alpha the coefficient of the new level: the first three matrices are assembled,
// and every later one is a sum of two of them that the third confirmed. With the sums, a new
// length still costs a numeric factorisation; the run gives the same lengths and temperatures to
// round-off as the run that assembles every matrix.
TEST_F(HeatSolve, NewStepLengthsSumTheirMatricesInsteadOfAssemblingThem)
{
    struct Run {
        int factorisations = 0;
        int sums = 0;
        int confirmations = 0;
        QList<double> lengths;
        std::vector<double> values;
    };
    const auto run = [this](bool sums) {
        Run result;
        NewLevelMatrices::setSumsAllowed(sums);
        numericFactorisations = 0;
        const QMetaObject::Connection debug = QObject::connect(
            Zarvo2D::log(), &Log::debugMsg, [&result](const QString&, const QString& text) {
                if (text.contains("summed from the kept ones"))
                    result.sums++;
                if (text.contains("sums of two kept ones"))
                    result.confirmations++;
            });
        FieldInfo* field = SolvedProblem::solve("transient_slab.z2d", "heat", [](FieldInfo*) {
            ProblemConfig* config = Zarvo2D::problem()->config();
            config->setValue(ProblemConfig::TimeMethod, TimeStepMethod_BDFTolerance);
            config->setValue(ProblemConfig::TimeMethodTolerance, 0.01);
        });
        QObject::disconnect(debug);
        NewLevelMatrices::setSumsAllowed(true);
        if (!field)
            return result;
        result.factorisations = numericFactorisations;
        result.lengths = Zarvo2D::problem()->timeStepLengths();
        for (int step = 1; step <= result.lengths.count(); step++)
            for (double x : {1e-4, 0.005, 0.01})
                result.values.push_back(temperature(field, step)->get_pt_value(x, 0.002)->val[0]);
        return result;
    };
    const Run summed = run(true);
    const Run assembled = run(false);
    std::printf("  %d steps, %d factorisations, %d matrices summed\n",
                static_cast<int>(summed.lengths.count()), summed.factorisations, summed.sums);
    EXPECT_GE(summed.factorisations, 5);
    EXPECT_EQ(summed.confirmations, 1);
    EXPECT_EQ(summed.sums, summed.factorisations - 3);
    EXPECT_EQ(assembled.sums, 0);
    EXPECT_EQ(assembled.confirmations, 0);
    EXPECT_EQ(assembled.factorisations, summed.factorisations);
    ASSERT_EQ(assembled.lengths.count(), summed.lengths.count());
    for (int i = 0; i < summed.lengths.count(); i++)
        EXPECT_NEAR(summed.lengths[i], assembled.lengths[i], 1e-12 * assembled.lengths[i]);
    ASSERT_EQ(assembled.values.size(), summed.values.size());
    double difference = 0.0;
    for (std::size_t i = 0; i < summed.values.size(); i++)
        difference = std::max(difference, std::abs(summed.values[i] - assembled.values[i]));
    std::printf("  largest difference of the summed and the assembled run: %.3e K\n", difference);
    EXPECT_LT(difference, 1e-12 * 400.0);
}

// hp-adaptivity on the cylinder shell: the error against the exact temperature falls with every
// adaptivity step.
TEST_F(HeatSolve, HpAdaptivityLowersTheError)
{
    FieldInfo* field = solve("cylinder_shell_adaptive.z2d");
    ASSERT_NE(field, nullptr);
    const auto exact = [](double r) { return 400.0 - 100.0 * std::log(r / 0.02) / std::log(2.5); };
    const int last = Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal, 0);
    ASSERT_GE(last, 2);
    double previous = 1e300;
    for (int step = 0; step <= last; step++) {
        const double error = largestError(temperature(field, 0, step), 0.02, 0.05, 0, 0.01, exact);
        std::printf("  adaptivity step %d: largest error %.3e K\n", step, error);
        EXPECT_LT(error, previous) << "step " << step;
        previous = error;
    }
}

// Elements at the highest order (10), whose reference cannot raise their order, measure their error
// against their sons at that order, as hp-adaptivity measures it: on the square whose bottom face
// is half insulated and half held (a singular gradient where the conditions meet), p-adaptivity
// from order 10 estimates the error that hp-adaptivity estimates on the same space, close to the
// true error against the closed form (6.6 %), and stops at once, saying that the order limit is
// reached; from order 9 it raises the elements and stops there with an estimate as honest. The
// reference raised to order 10 only held the coarse solution and showed 0.0 % at order 10 and
// 0.0003 % after three steps from order 9.
TEST_F(HeatSolve, TopOrderKeepsAnHonestEstimate)
{
    const std::vector<Formula::Fn> exact = {
        [](double x, double y, double& v, double& dx, double& dy) {
            const double r = std::hypot(x - 0.5, y), theta = std::atan2(y, x - 0.5);
            v = std::sqrt(r) * std::sin(theta / 2);
            dx = r > 0 ? -std::sin(theta / 2) / (2 * std::sqrt(r)) : 0.0;
            dy = r > 0 ? std::cos(theta / 2) / (2 * std::sqrt(r)) : 0.0;
        }};
    QStringList warnings;
    const QMetaObject::Connection connection =
        QObject::connect(Zarvo2D::log(), &Log::warningMsg,
                         [&](const QString&, const QString& text) { warnings << text; });

    struct Case {
        AdaptivityType type;
        int order;
    };
    double hpEstimate = 0.0;
    for (const Case c :
         {Case{AdaptivityType_HP, 10}, Case{AdaptivityType_P, 10}, Case{AdaptivityType_P, 9}}) {
        const std::string kind = adaptivityTypeToStringKey(c.type).toStdString();
        SCOPED_TRACE(kind + " from order " + std::to_string(c.order));
        warnings.clear();
        ASSERT_NE(SolvedProblem::solve("split_bottom.z2d", "heat",
                                       [&](FieldInfo* f) {
                                           f->setAdaptivityType(c.type);
                                           f->setValue(FieldInfo::SpacePolynomialOrder, c.order);
                                           f->setValue(FieldInfo::AdaptivitySteps, 3);
                                       }),
                  nullptr);
        const int last = lastAdaptivityStep();
        for (int step = 0; step <= last; step++)
            std::printf("  %s from order %d, step %d: %d DOFs, estimate %.4f %%, true error "
                        "%.4f %%\n",
                        kind.c_str(), c.order, step, dofs(step), estimatedError(step),
                        trueErrorPercent(step, exact));
        // A reference one step finer sees some of the singular error: a third or more.
        for (int step = 0; step <= last; step++) {
            const double ratio = estimatedError(step) / trueErrorPercent(step, exact);
            EXPECT_GT(ratio, 0.3) << step;
            EXPECT_LT(ratio, 1.2) << step;
        }
        if (c.type == AdaptivityType_HP) {
            hpEstimate = estimatedError(0);
            continue;
        }
        if (c.order == 10) {
            EXPECT_NEAR(estimatedError(0), hpEstimate, 1e-9 * hpEstimate);
        }
        // Order 10 has nothing to raise; order 9 raises its elements once.
        EXPECT_EQ(last, c.order == 10 ? 0 : 1);
        EXPECT_GT(estimatedError(last), field->value(FieldInfo::AdaptivityTolerance).toDouble());
        EXPECT_TRUE(warnings.join("\n").contains("highest polynomial order"))
            << warnings.join("\n").toStdString();
    }
    QObject::disconnect(connection);
}

// The spaces of every adaptivity step (the actual ones, their copies, the reference ones) take
// their lifts from the Dirichlet data at the points of their boundary edges, mostly those of the
// step before: an expression in the coordinates is computed once at each point of a run, and the
// run's values are those of the expression. Each space computed it again at every point (six
// times each in four steps), which was a sixth of an hp run on the half-insulated square.
TEST_F(HeatSolve, BoundaryExpressionIsComputedOncePerPoint)
{
    ASSERT_NE(SolvedProblem::solve(
                  "split_bottom.z2d", "heat",
                  [](FieldInfo* f) {
                      f->setAdaptivityType(AdaptivityType_HP);
                      f->setValue(FieldInfo::SpacePolynomialOrder, 2);
                      f->setValue(FieldInfo::AdaptivitySteps, 4);
                      // The value calls the start-up script's function, which notes each point.
                      Zarvo2D::problem()->setting()->setValue(
                          ProblemSetting::Problem_StartupScript,
                          QString("from math import hypot, sqrt\n"
                                  "points = []\n"
                                  "def counted(x, y):\n"
                                  "    points.append((x, y))\n"
                                  "    r = hypot(x - 0.5, y)\n"
                                  "    return sqrt((r - (x - 0.5)) / 2)\n"
                                  "def evaluations():\n"
                                  "    return len(points)\n"
                                  "def distinct():\n"
                                  "    return len(set(points))\n"));
                      int held = 0;
                      for (SceneBoundary* boundary : Zarvo2D::scene()->boundaries->items())
                          if (boundary->fieldInfo() == f &&
                              boundary->type() == "heat_temperature") {
                              boundary->setValue("heat_temperature", Value("counted(x, y)"));
                              held++;
                          }
                      EXPECT_EQ(held, 1);
                  }),
              nullptr);
    ASSERT_EQ(lastAdaptivityStep(), 3);
    // Setting the text evaluated it once at (0, 0).
    const double evaluations = Value(QString("evaluations()")).number() - 1;
    const double points = Value(QString("distinct()")).number() - 1;
    std::printf("  %.0f evaluations at %.0f points\n", evaluations, points);
    EXPECT_GT(points, 100.0);
    // Besides the lifts, the checks of the value (at the ends of its edges before the solve, at
    // the origin at each step) read it at a few points again; the lifts had read each point six
    // times.
    EXPECT_LT(evaluations, points + 20);
    // The temperature on the held faces is the expression's, here at (1, 0.3).
    const auto t = temperature(field, 0, 3)->get_pt_value(1.0, 0.3);
    ASSERT_TRUE(t);
    const double r = std::hypot(0.5, 0.3);
    EXPECT_NEAR(t->val[0], std::sqrt((r - 0.5) / 2), 1e-4);
}

// NAFEMS T4: 18.25 deg C at (0.6, 0.2), within 1 %.
TEST_F(HeatSolve, NafemsT4)
{
    FieldInfo* field = solve("nafems_t4.z2d");
    ASSERT_NE(field, nullptr);
    const double t = temperature(field)->get_pt_value(0.6, 0.2)->val[0] - 273.15;
    std::printf("  NAFEMS T4: %.4f deg C (reference 18.25)\n", t);
    EXPECT_NEAR(t, 18.25, 0.01 * 18.25);
}

// NAFEMS T3: 36.6 deg C at x = 0.08 m and t = 32 s, within 2 %.
TEST_F(HeatSolve, NafemsT3)
{
    FieldInfo* field = solve("nafems_t3.z2d");
    ASSERT_NE(field, nullptr);
    const int last = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    ASSERT_EQ(last, 128);
    const double t = temperature(field, last)->get_pt_value(0.08, 0.005)->val[0] - 273.15;
    std::printf("  NAFEMS T3: %.4f deg C (reference 36.6)\n", t);
    EXPECT_NEAR(t, 36.6, 0.02 * 36.6);
}

} // namespace
