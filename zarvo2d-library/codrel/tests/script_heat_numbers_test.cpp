// Heat problems built, meshed and solved by scripts, checked against closed-form temperatures:
// values in the coordinates and the time, the initial condition, nonlinear material input, the
// reasons a script is told when a solve is refused, meshing once, solutions that come back from
// their archive with their solver record, and the warning of a linear solve of radiation.
#include "gui/infowidget.h"
#include "script_environment.h"
#include "template_dictionary_dump.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/problem.h"

#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctemplate/template.h>
#include <string>
#include <vector>

namespace
{

// slab(sides, material, ...) draws the rectangle [x0, x0 + L] x [0, H] with the edges bottom,
// right, top and left, each carrying the boundary of that name ("Bottom", "Right", "Top",
// "Left", given as (type, values)), and one label of the material "Slab". insulated is a heat
// flux boundary without flux. value(x, y) is the temperature at a point of the last step.
const char* const slabScript = R"(
insulated = ("heat_heat_flux", {"heat_heat_flux": 0})

def slab(sides, material, analysis = "steadystate", solver = "linear", order = 2,
         coordinates = "planar", x0 = 0.0, L = 0.1, H = 0.02, area = 2e-5,
         initial_condition = None, total = 1.0, steps = 10, change = None):
    problem = zarvo2d.problem(clear = True)
    problem.coordinate_type = coordinates
    heat = zarvo2d.field("heat")
    heat.analysis_type = analysis
    heat.solver = solver
    heat.polynomial_order = order
    heat.number_of_refinements = 0
    if change is not None:
        heat.solver_parameters["relative_change_of_solutions"] = change
    if initial_condition is not None:
        heat.transient_initial_condition = initial_condition
    if analysis == "transient":
        problem.time_step_method = "fixed"
        problem.time_method_order = 2
        problem.time_total = total
        problem.time_steps = steps
    for name in ("Bottom", "Right", "Top", "Left"):
        heat.add_boundary(name, sides[name][0], sides[name][1])
    heat.add_material("Slab", material)
    corners = [(x0, 0), (x0 + L, 0), (x0 + L, H), (x0, H)]
    g = zarvo2d.geometry
    for (name, start, end) in zip(("Bottom", "Right", "Top", "Left"), corners,
                                  corners[1:] + corners[:1]):
        g.add_edge(start[0], start[1], end[0], end[1], boundaries = {"heat": name})
    g.add_label(x0 + L / 2, H / 2, area = area, materials = {"heat": "Slab"})
    return problem, heat

def value(x, y, time_step = None):
    return zarvo2d.field("heat").local_values(x, y, time_step = time_step)["T"]

def refusal(call):
    try:
        call()
    except Exception as e:
        return type(e).__name__ + ": " + str(e)
    return "accepted"
)";

class ScriptHeatNumbers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(py(slabScript), "None"); }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    static double number(const std::string& expression)
    {
        const std::string text = pyValue(expression);
        try {
            return std::stod(text);
        } catch (const std::exception&) {
            ADD_FAILURE() << expression << " gave " << text;
            return std::nan("");
        }
    }
};

// Values the heat field evaluates once per material (all but the volume heat) are refused when
// they are typed in the coordinates (or, in a transient analysis, in the time where the field
// does not evaluate them at each step); so are expressions in the other coordinate system's
// names.
TEST_F(ScriptHeatNumbers, ValuesTheFieldEvaluatesOnceAreRefusedWithTheReason)
{
    struct Case {
        const char* coordinates;
        const char* analysis;
        const char* statement;
        const char* reason;
    };
    const Case cases[] = {
        {"planar", "steadystate",
         "heat.add_material('k', {'heat_conductivity': {'expression': '1 + y'}})",
         "cannot depend on the coordinates"},
        {"axisymmetric", "transient",
         "heat.add_material('k', {'heat_specific_heat': {'expression': '5*r'}})",
         "cannot depend on the coordinates"},
        {"planar", "steadystate",
         "heat.add_material('v', {'heat_velocity_y': {'expression': '2*y'}})",
         "cannot depend on the coordinates"},
        {"planar", "transient",
         "heat.add_material('v', {'heat_velocity_x': {'expression': '0.1 * time'}})",
         "cannot depend on the time"},
        {"axisymmetric", "steadystate",
         "heat.add_boundary('T', 'heat_temperature', {'heat_temperature': "
         "{'expression': '300 + 2*x'}})",
         "An axisymmetric problem names its coordinates r and z."},
        {"planar", "steadystate",
         "heat.add_boundary('T', 'heat_temperature', {'heat_temperature': "
         "{'expression': '300 + 2*z'}})",
         "A planar problem names its coordinates x and y."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        py(std::string("problem = zarvo2d.problem(clear = True)\nproblem.coordinate_type = '") +
           c.coordinates + "'\nheat = zarvo2d.field('heat')\nheat.analysis_type = '" + c.analysis +
           "'");
        const std::string answer = pyValue(std::string("refusal(lambda: ") + c.statement + ")");
        EXPECT_NE(answer.find("ValueError"), std::string::npos) << answer;
        EXPECT_NE(answer.find(c.reason), std::string::npos) << answer;
    }
}

// A temperature boundary is evaluated at every point of the boundary: T = 300 + 1000 x on every
// side of the plane slab, and T = 300 + 1000 z on every side of a ring about the axis, are the
// temperature inside (both are harmonic), which a quadratic space holds.
TEST_F(ScriptHeatNumbers, DirichletValuesFollowThePosition)
{
    ASSERT_EQ(py("t = ('heat_temperature', {'heat_temperature': {'expression': '300 + 1000*x'}})\n"
                 "slab({'Bottom': t, 'Right': t, 'Top': t, 'Left': t}, "
                 "{'heat_conductivity': 10})[0].solve()"),
              "None");
    EXPECT_NEAR(number("value(0.07, 0.01)"), 370.0, 1e-8);
    EXPECT_NEAR(number("value(0.02, 0.005)"), 320.0, 1e-8);

    ASSERT_EQ(py("t = ('heat_temperature', {'heat_temperature': {'expression': '300 + 1000*z'}})\n"
                 "slab({'Bottom': t, 'Right': t, 'Top': t, 'Left': t}, "
                 "{'heat_conductivity': 10}, coordinates = 'axisymmetric', x0 = 0.01)[0].solve()"),
              "None");
    EXPECT_NEAR(number("value(0.05, 0.015)"), 315.0, 1e-8);
}

// The volume heat is evaluated at every integration point. Between faces held at 300 K, the
// plane slab heated by Q = a + b x has T = 300 + a x (L - x) / (2 k) + b x (L^2 - x^2) / (6 k),
// a cubic that a cubic space holds; the ring r1 < r < r2 about the axis heated by Q = c r has
// T = -c r^3 / (9 k) + A ln r + B. Coordinates reach Python with six digits, which the
// tolerance allows for.
TEST_F(ScriptHeatNumbers, VolumeHeatInTheCoordinatesIsEvaluatedAtEachPoint)
{
    const double k = 10.0, L = 0.1;
    struct Case {
        const char* expression;
        double a, b;
    };
    for (const Case& c : {Case{"2e6*x", 0.0, 2e6}, Case{"1e6 + 2e6*x", 1e6, 2e6}}) {
        SCOPED_TRACE(c.expression);
        ASSERT_EQ(py(std::string("t = ('heat_temperature', {'heat_temperature': 300})\n"
                                 "slab({'Bottom': insulated, 'Right': t, 'Top': insulated, "
                                 "'Left': t}, {'heat_conductivity': 10, 'heat_volume_heat': "
                                 "{'expression': '") +
                     c.expression + "'}}, order = 3)[0].solve()"),
                  "None");
        double largest = 0.0;
        for (double x : {0.013, 0.05, 0.081}) {
            const double exact =
                300.0 + c.a * x * (L - x) / (2 * k) + c.b * x * (L * L - x * x) / (6 * k);
            largest = std::max(largest,
                               std::abs(number("value(" + std::to_string(x) + ", 0.011)") - exact));
        }
        std::printf("  Q = %s: largest error %.3e K\n", c.expression, largest);
        EXPECT_LT(largest, 1e-3);
        // The point value of the volume heat is the expression's there.
        EXPECT_NEAR(number("zarvo2d.field('heat').local_values(0.07, 0.011)['Q']"),
                    c.a + c.b * 0.07, 1e-6 * (c.a + c.b * 0.07));
    }

    const double r1 = 0.01, r2 = 0.11, c = 5e6;
    const auto particular = [&](double r) { return -c * r * r * r / (9 * k); };
    const double A = (particular(r1) - particular(r2)) / std::log(r2 / r1);
    const double B = 300.0 - particular(r1) - A * std::log(r1);
    ASSERT_EQ(py("t = ('heat_temperature', {'heat_temperature': 300})\n"
                 "slab({'Bottom': insulated, 'Right': t, 'Top': insulated, 'Left': t}, "
                 "{'heat_conductivity': 10, 'heat_volume_heat': {'expression': '5e6*r'}}, "
                 "order = 3, coordinates = 'axisymmetric', x0 = 0.01)[0].solve()"),
              "None");
    double largest = 0.0;
    for (double r : {0.023, 0.06, 0.091}) {
        const double exact = particular(r) + A * std::log(r) + B;
        largest =
            std::max(largest, std::abs(number("value(" + std::to_string(r) + ", 0.011)") - exact));
    }
    std::printf("  Q = 5e6 r about the axis: largest error %.3e K\n", largest);
    EXPECT_LT(largest, 1e-3);
}

// A volume heat that is no polynomial is integrated with as few points as the element's order
// allows: on linear elements the temperature still converges at their order. Between faces held
// at 300 K the slab heated by Q = Q0 sin(pi x / L) has T = 300 + Q0 L^2 / (k pi^2) sin(pi x / L),
// about 101 K above the faces' temperature at the middle.
TEST_F(ScriptHeatNumbers, ASourceOfNoPolynomialDegreeKeepsTheOrderOfLinearElements)
{
    ASSERT_EQ(py("import math"), "None");
    std::vector<double> errors;
    for (const char* area : {"2e-5", "5e-6", "1.25e-6"}) {
        SCOPED_TRACE(area);
        ASSERT_EQ(py(std::string("t = ('heat_temperature', {'heat_temperature': 300})\n"
                                 "slab({'Bottom': insulated, 'Right': t, 'Top': insulated, "
                                 "'Left': t}, {'heat_conductivity': 10, 'heat_volume_heat': "
                                 "{'expression': '1e6*sin(pi*x/0.1)'}}, order = 1, area = ") +
                     area + ")[0].solve()"),
                  "None");
        // The root mean square of the error over a grid of points.
        errors.push_back(number(
            "(sum((value(0.1 * (i + 0.5) / 20, 0.02 * (j + 0.5) / 4) - 300 - 1e6 * 0.01 / (10 * "
            "math.pi**2) * math.sin(math.pi * (i + 0.5) / 20))**2 for i in range(20) for j in "
            "range(4)) / 80) ** 0.5"));
        std::printf("  area %s: error %.3e K\n", area, errors.back());
    }
    // Two halvings of the elements' size at the order two of linear elements divide it by 16;
    // a first-order error would divide it by 4.
    EXPECT_LT(errors[2], 0.05);
    EXPECT_GT(errors[0] / errors[2], 9.0);
}

// An insulated slab heated by Q(t) = rho c_p 20 t warms as T = T0 + 10 t^2 everywhere; the time
// steps see the heat of their own time (BDF2, one first-order step).
TEST_F(ScriptHeatNumbers, TimeDependentValuesFollowTheSteps)
{
    ASSERT_EQ(py("slab({'Bottom': insulated, 'Right': insulated, 'Top': insulated, "
                 "'Left': insulated}, {'heat_conductivity': 10, 'heat_density': 1000, "
                 "'heat_specific_heat': 500, 'heat_volume_heat': "
                 "{'expression': '1000*500*20*time'}}, analysis = 'transient', "
                 "initial_condition = 300, total = 2.0, steps = 20)[0].solve()"),
              "None");
    // BDF2 is exact for a quadratic in time; the first, first-order step is 10 dt^2 = 0.1 K too
    // warm, and BDF2 carries that on as 0.15 K (e_n = (4 e_n-1 - e_n-2) / 3 from e_0 = 0,
    // e_1 = 0.1).
    for (int step : {10, 20}) {
        const double t = 0.1 * step;
        SCOPED_TRACE(step);
        EXPECT_NEAR(number("value(0.05, 0.01, " + std::to_string(step) + ")"),
                    300.0 + 10.0 * t * t + 0.15, 1e-5);
    }
}

// A transient field that the script leaves at its defaults starts from the module's initial
// temperature, 293.15 K; one given an initial condition starts from it.
TEST_F(ScriptHeatNumbers, TransientFieldStartsFromItsInitialCondition)
{
    const char* const insulatedSlab =
        "slab({'Bottom': insulated, 'Right': insulated, 'Top': insulated, 'Left': insulated}, "
        "{'heat_conductivity': 10, 'heat_density': 1000, 'heat_specific_heat': 500}, "
        "analysis = 'transient'";
    ASSERT_EQ(py(std::string("problem, heat = ") + insulatedSlab + ")"), "None");
    EXPECT_EQ(pyValue("heat.transient_initial_condition"), "293.15");
    ASSERT_EQ(py("problem.solve()"), "None");
    for (int step : {0, 1, 10})
        EXPECT_NEAR(number("value(0.05, 0.01, " + std::to_string(step) + ")"), 293.15, 1e-9)
            << "step " << step;

    ASSERT_EQ(py(std::string(insulatedSlab) + ", initial_condition = 350)[0].solve()"), "None");
    EXPECT_NEAR(number("value(0.05, 0.01, 10)"), 350.0, 1e-9);
}

// lambda = 10 + 0.05 T between faces at 300 K and 500 K: theta = 10 T + 0.025 T^2 is linear in x.
// A table gives the dependence (an expression in T is refused when typed); a linear solver does
// not read tables, so the solve is refused; a table of the line over 350 ... 450 K with linear
// extrapolation and a cubic spline through the line both give the exact temperature.
TEST_F(ScriptHeatNumbers, NonlinearMaterialInputWorksOrIsRefused)
{
    ASSERT_EQ(py("hot = ('heat_temperature', {'heat_temperature': 500})\n"
                 "cold = ('heat_temperature', {'heat_temperature': 300})\n"
                 "sides = {'Bottom': insulated, 'Right': cold, 'Top': insulated, 'Left': hot}\n"
                 "def conductivity(points, **settings):\n"
                 "    table = {'value': 30, 'x': points, 'y': [10 + 0.05 * t for t in points]}\n"
                 "    table.update(settings)\n"
                 "    return {'heat_conductivity': table}\n"
                 "def exact(x):\n"
                 "    theta = lambda t: 10 * t + 0.025 * t * t\n"
                 "    th = theta(500) + (theta(300) - theta(500)) * x / 0.1\n"
                 "    return (-10 + (100 + 0.1 * th) ** 0.5) / 0.05\n"),
              "None");

    std::string answer = pyValue("refusal(lambda: slab(sides, {'heat_conductivity': "
                                 "{'expression': '1 + 0.01*T'}}, solver = 'newton'))");
    EXPECT_NE(answer.find("ValueError: Material 'Slab' of field 'heat': value '1 + 0.01*T' of "
                          "'heat_conductivity' cannot be evaluated. NameError: name 'T' is not "
                          "defined"),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find("A dependence on the field's solution is given by a table"),
              std::string::npos)
        << answer;

    answer = pyValue("refusal(lambda: slab(sides, conductivity([300, 400, 500]))[0].solve())");
    EXPECT_NE(answer.find("RuntimeError: Problem is not solved. Material 'Slab' gives "
                          "'heat_conductivity' as a table, "
                          "which a linear solver does not use"),
              std::string::npos)
        << answer;

    for (const char* table :
         {"conductivity([300, 400, 500])",
          "conductivity([350, 400, 450], extrapolation = 'linear')",
          "conductivity([300, 340, 400, 470, 500], interpolation = 'cubic_spline')",
          "conductivity([350, 420, 450], interpolation = 'cubic_spline', "
          "extrapolation = 'linear')"}) {
        SCOPED_TRACE(table);
        ASSERT_EQ(py(std::string("slab(sides, ") + table +
                     ", solver = 'newton', order = 5, change = 1e-9)[0].solve()"),
                  "None");
        double error = 0.0;
        for (double x : {0.005, 0.02, 0.05, 0.08, 0.095})
            error = std::max(error, std::abs(number("value(" + std::to_string(x) +
                                                    ", 0.01) - exact(" + std::to_string(x) + ")")));
        std::printf("  %s: largest error %.2e K\n", table, error);
        EXPECT_LT(error, 1e-6 * 200.0);
    }
}

// A script is told why a solve or a value was refused, with the values and ranges concerned.
TEST_F(ScriptHeatNumbers, ScriptsSeeTheReasonOfARefusal)
{
    py("problem = zarvo2d.problem(clear = True)\nheat = zarvo2d.field('heat')");
    std::string answer =
        pyValue("refusal(lambda: heat.add_material('k', {'heat_conductivity': -5}))");
    EXPECT_NE(answer.find("ValueError: Material 'k' of field 'heat': value -5 of "
                          "'heat_conductivity' is outside its valid range (value > 0)."),
              std::string::npos)
        << answer;
    answer = pyValue("refusal(lambda: heat.add_boundary('r', 'heat_heat_flux', "
                     "{'heat_radiation_emissivity': 1.5}))");
    EXPECT_NE(answer.find("Boundary condition 'r' of field 'heat': value 1.5 of "
                          "'heat_radiation_emissivity' is outside its valid range (value >= 0 "
                          "and value <= 1)."),
              std::string::npos)
        << answer;

    ASSERT_EQ(py("problem, heat = slab({'Bottom': insulated, 'Right': insulated, 'Top': "
                 "insulated, 'Left': insulated}, {'heat_conductivity': 10, 'heat_density': 1000, "
                 "'heat_specific_heat': 500}, analysis = 'transient')\n"
                 "problem.time_step_method = 'adaptive'\n"
                 "problem.time_method_order = 1\n"),
              "None");
    EXPECT_EQ(pyValue("refusal(problem.solve)"),
              "'RuntimeError: Problem is not solved. Select higher order of time method to use "
              "adaptivity.'");
}

// An iterative linear solver reports to the log, never to the standard output.
TEST_F(ScriptHeatNumbers, IterativeSolverWritesNothingToTheOutput)
{
    ASSERT_EQ(py("t = ('heat_temperature', {'heat_temperature': {'expression': '300 + 1000*x'}})\n"
                 "problem, heat = slab({'Bottom': t, 'Right': t, 'Top': t, 'Left': t}, "
                 "{'heat_conductivity': 10})\n"
                 "heat.matrix_solver = 'paralution_iterative'\n"),
              "None");
    testing::internal::CaptureStdout();
    const std::string solved = py("problem.solve()");
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(solved, "None");
    EXPECT_EQ(output, "");
    EXPECT_NEAR(number("value(0.07, 0.01)"), 370.0, 1e-5);
}

// Meshing and then solving meshes once; a solve without a mesh meshes once; a change of the
// refinements meshes again.
TEST_F(ScriptHeatNumbers, MeshThenSolveMeshesOnce)
{
    int meshings = 0;
    const QMetaObject::Connection connection = QObject::connect(
        Zarvo2D::log(), &Log::messageMsg, [&meshings](const QString&, const QString& text) {
            if (text == "Initial mesh generation")
                meshings++;
        });
    const char* const build =
        "t = ('heat_temperature', {'heat_temperature': 300})\n"
        "problem, heat = slab({'Bottom': t, 'Right': t, 'Top': t, 'Left': t}, "
        "{'heat_conductivity': 10, 'heat_volume_heat': 1000})\n";
    ASSERT_EQ(py(std::string(build) + "problem.mesh()\nproblem.solve()"), "None");
    EXPECT_EQ(meshings, 1);
    const double elements = number("heat.initial_mesh_info()['elements']");

    meshings = 0;
    ASSERT_EQ(py(std::string(build) + "problem.solve()"), "None");
    EXPECT_EQ(meshings, 1);

    meshings = 0;
    ASSERT_EQ(py("problem.solve()"), "None");
    EXPECT_EQ(meshings, 0);

    meshings = 0;
    ASSERT_EQ(py("heat.number_of_refinements = 1\nproblem.solve()"), "None");
    EXPECT_EQ(meshings, 1);
    EXPECT_EQ(number("heat.initial_mesh_info()['elements']"), 4 * elements);
    QObject::disconnect(connection);
}

// A Newton solve saved with its solution and opened again reports the same solver record.
TEST_F(ScriptHeatNumbers, ReloadedSolutionKeepsItsSolverRecord)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("newton.z2d").toStdString();
    ASSERT_EQ(py("hot = ('heat_temperature', {'heat_temperature': 500})\n"
                 "cold = ('heat_temperature', {'heat_temperature': 300})\n"
                 "sides = {'Bottom': insulated, 'Right': cold, 'Top': insulated, 'Left': hot}\n"
                 "points = [250, 350, 450, 550]\n"
                 "slab(sides, {'heat_conductivity': {'value': 30, 'x': points, "
                 "'y': [10 + 0.05 * t for t in points]}}, solver = 'newton')[0].solve()\n"
                 "solved = zarvo2d.field('heat').solver_info()\n"
                 "zarvo2d.save_file('" +
                 file +
                 "', save_with_solution = True)\n"
                 "zarvo2d.problem(clear = True)\n"
                 "zarvo2d.open_file('" +
                 file + "', open_with_solution = True)\n"),
              "None");
    const double jacobians = number("solved['jacobian_calculations']");
    std::printf("  Newton: %g Jacobian calculations, %s residuals\n", jacobians,
                pyValue("len(solved['residual'])").c_str());
    EXPECT_GE(jacobians, 1.0);
    EXPECT_EQ(pyValue("zarvo2d.field('heat').solver_info()['jacobian_calculations']"),
              pyValue("solved['jacobian_calculations']"));
    EXPECT_EQ(pyValue("len(zarvo2d.field('heat').solver_info()['residual'])"),
              pyValue("len(solved['residual'])"));
    EXPECT_EQ(pyValue("len(zarvo2d.field('heat').solver_info()['damping'])"),
              pyValue("len(solved['damping'])"));
}

// A slab 0 < x < 0.02 m at 300 K whose faces are held at 400 K from t = 0 (diffusivity
// a = 50 / (7800 460)): the mid-plane temperature at 4 s from the Fourier series, against
// adaptive BDF2 steps. Halving the tolerance at least halves the error; the number-of-steps
// method takes about as many steps as asked.
const char* const suddenFaceScript = R"(
import math
def mid_plane_exact(t, L = 0.02, a = 50.0 / (7800.0 * 460.0)):
    s = 0.0
    for k in range(200):
        m = (2 * k + 1) * math.pi
        s += 4.0 / m * math.sin(m * 0.5) * math.exp(-m * m * a * t / (L * L))
    return 400.0 - 100.0 * s

def sudden_face(method, tolerance = 0.01, steps = 40):
    face = ("heat_temperature", {"heat_temperature": 400})
    problem, heat = slab({"Bottom": insulated, "Right": face, "Top": insulated, "Left": face},
                         {"heat_conductivity": 50, "heat_density": 7800,
                          "heat_specific_heat": 460},
                         analysis = "transient", order = 4, L = 0.02, H = 0.002, area = 1e-6,
                         initial_condition = 300, total = 4.0, steps = steps)
    problem.time_step_method = method
    problem.time_method_tolerance = tolerance
    problem.solve()
    error = abs(value(0.01, 0.001) - mid_plane_exact(4.0))
    return error, len(problem.time_steps_length())
)";

TEST_F(ScriptHeatNumbers, AdaptiveTimeStepsFollowTheirSettings)
{
    ASSERT_EQ(py(suddenFaceScript), "None");

    double previous = 0.0;
    for (double tolerance : {0.04, 0.02, 0.01}) {
        SCOPED_TRACE(tolerance);
        ASSERT_EQ(py("run = sudden_face('adaptive', " + std::to_string(tolerance) + ")"), "None");
        const double error = number("run[0]");
        std::printf("  adaptive, tolerance %g: error %.3e K in %g steps\n", tolerance, error,
                    number("run[1]"));
        // The error falls in proportion to the tolerance, within a fifth: the lengths lie on a
        // ladder of factors of two that moves with the tolerance, and the longest steps of the
        // settled slab are its top rung. (From 0.1 % on, the tenth of the total time would
        // cap them whatever the tolerance.)
        if (previous > 0.0) {
            EXPECT_LT(error, 0.6 * previous);
        }
        previous = error;
    }
    for (int steps : {20, 100}) {
        SCOPED_TRACE(steps);
        ASSERT_EQ(
            py("run = sudden_face('adaptive_numsteps', steps = " + std::to_string(steps) + ")"),
            "None");
        const double taken = number("run[1]");
        std::printf("  adaptive_numsteps, %d asked: %g steps, error %.3e K\n", steps, taken,
                    number("run[0]"));
        EXPECT_GE(taken, 0.9 * steps);
        EXPECT_LE(taken, 1.1 * steps);
    }
}

// A strip held at 100 degrees at x = 0 from t = 0 (k = 1, rho c = 1e6, insulated elsewhere,
// five diffusion lengths long at the end), solved by the adaptive method with its default
// tolerance: at t = 100 s the temperature at x = 0.01 is that of the semi-infinite body,
// 100 erfc(x / (2 sqrt(k t / rho c))) = 100 erfc(1/2), within 1e-3 of it.
TEST_F(ScriptHeatNumbers, DefaultAdaptiveStepsMeetTheExactTemperature)
{
    ASSERT_EQ(py("import math\n"
                 "held = ('heat_temperature', {'heat_temperature': 100})\n"
                 "problem, heat = slab({'Bottom': insulated, 'Right': insulated, "
                 "'Top': insulated, 'Left': held}, {'heat_conductivity': 1, "
                 "'heat_density': 1e6, 'heat_specific_heat': 1}, analysis = 'transient', "
                 "order = 3, L = 0.1, H = 0.01, area = 1e-6, initial_condition = 0, "
                 "total = 100.0, steps = 100)\n"
                 "problem.time_step_method = 'adaptive'\n"
                 "problem.solve()\n"
                 "error = abs(value(0.01, 0.005) - 100 * math.erfc(0.5)) / (100 * "
                 "math.erfc(0.5))\n"
                 "steps = len(problem.time_steps_length())\n"),
              "None");
    const double error = number("error");
    std::printf("  default adaptive run: %g steps, relative error %.2e\n", number("steps"), error);
    EXPECT_LT(error, 1e-3);
}

} // namespace

// A two-field problem whose second field fails to solve keeps the first one's solution: the
// problem page shows that field with its solution and the other without one.
TEST_F(ScriptHeatNumbers, ProblemPageOfAPartlySolvedProblemShowsTheSolvedField)
{
    ASSERT_EQ(py("problem = zarvo2d.problem(clear = True)\n"
                 "problem.coordinate_type = 'planar'\n"
                 "heat = zarvo2d.field('heat')\n"
                 "heat.add_boundary('Hot', 'heat_temperature', {'heat_temperature': 400})\n"
                 "heat.add_material('Slab', {'heat_conductivity': 10})\n"
                 "magnetic = zarvo2d.field('magnetic')\n"
                 "magnetic.solver = 'newton'\n"
                 "magnetic.solver_parameters['maximum_iterations'] = 1\n"
                 "magnetic.add_boundary('A = 0', 'magnetic_potential', "
                 "{'magnetic_potential_real': 0})\n"
                 "magnetic.add_material('Iron', {'magnetic_current_density_external_real': 1e7, "
                 "'magnetic_permeability': {'value': 1000, 'x': [0, 1, 2, 3], "
                 "'y': [5000, 2000, 500, 50]}})\n"
                 "g = zarvo2d.geometry\n"
                 "corners = [(0, 0), (0.1, 0), (0.1, 0.1), (0, 0.1)]\n"
                 "for start, end in zip(corners, corners[1:] + corners[:1]):\n"
                 "    g.add_edge(start[0], start[1], end[0], end[1], "
                 "boundaries = {'heat': 'Hot', 'magnetic': 'A = 0'})\n"
                 "g.add_label(0.05, 0.05, materials = {'heat': 'Slab', 'magnetic': 'Iron'})\n"),
              "None");
    const std::string answer = pyValue("refusal(problem.solve)");
    EXPECT_NE(answer.find("RuntimeError"), std::string::npos) << answer;
    ASSERT_TRUE(Zarvo2D::problem()->isSolved()) << answer;

    InfoWidget widget(nullptr);
    ctemplate::TemplateDictionary dict("info");
    widget.fillProblemInfo(&dict);
    const TemplateDictionaryDump dump(dict);
    ASSERT_EQ(dump.count("info/FIELD_SECTION"), 2);
    EXPECT_EQ(dump.value("info/FIELD_SECTION#1", "PHYSICAL_FIELD_ID"), "heat");
    EXPECT_GT(dump.value("info/FIELD_SECTION#1", "DOFS").toInt(), 0);
    EXPECT_EQ(dump.value("info/FIELD_SECTION#2", "PHYSICAL_FIELD_ID"), "magnetic");
    EXPECT_FALSE(dump.has("info/FIELD_SECTION#2", "DOFS"));
}

// A nonlinear heat solve never ends below 0 K. A hot face typed as -20 (a temperature in degrees
// Celsius) beside a radiating one is refused where it is given, with the reason; with the face at
// 1000 K the same slab ends at its physical root.
TEST_F(ScriptHeatNumbers, NonlinearSolveNeverEndsBelowAbsoluteZero)
{
    ASSERT_EQ(py("radiating = ('heat_heat_flux', {'heat_heat_flux': 0, "
                 "'heat_radiation_emissivity': 0.8, 'heat_radiation_ambient_temperature': 300})\n"
                 "def radiating_slab(hot, solver):\n"
                 "    face = ('heat_temperature', {'heat_temperature': hot})\n"
                 "    return slab({'Bottom': insulated, 'Right': radiating, 'Top': insulated, "
                 "'Left': face}, {'heat_conductivity': 2}, solver = solver)[0]\n"),
              "None");
    for (const char* solver : {"newton", "picard"}) {
        SCOPED_TRACE(solver);
        const std::string answer =
            pyValue(std::string("refusal(lambda: radiating_slab(-20, '") + solver + "'))");
        EXPECT_NE(answer.find("ValueError"), std::string::npos) << answer;
        EXPECT_NE(answer.find("value -20 of 'heat_temperature' is below 0 K"), std::string::npos)
            << answer;

        ASSERT_EQ(py(std::string("radiating_slab(1000, '") + solver + "').solve()"), "None");
        EXPECT_GT(number("value(0.1 - 1e-9, 0.01)"), 500.0);
    }
}

// A slab held at 1000 K on one face radiates from the other (emissivity 0.8 into 300 K, lambda =
// 2, L = 0.1 m), whose temperature T_R balances lambda (1000 - T_R) / L = sigma eps (T_R^4 -
// 300^4). Newton's method finds T_R; the linear solver takes the radiation linearised at the
// ambient temperature, far from T_R, and says so in the log and in the script's output, naming
// Newton's method. A linear slab that does not radiate is solved without a word.
TEST_F(ScriptHeatNumbers, LinearSolveOfARadiatingFaceWarnsNamingNewton)
{
    const double sigma = 5.670374419e-08, lambda = 2.0, L = 0.1, hot = 1000.0, eps = 0.8,
                 ambient = 300.0;
    double root = 500.0;
    for (int k = 0; k < 50; k++)
        root -= (lambda * (hot - root) / L - sigma * eps * (std::pow(root, 4) - 81e8)) /
                (-lambda / L - 4 * sigma * eps * std::pow(root, 3));
    const double hr = 4 * sigma * eps * std::pow(ambient, 3);
    const double linearised = (lambda * hot / L + hr * ambient) / (lambda / L + hr);

    ASSERT_EQ(py("def radiating_slab(solver, emissivity = 0.8):\n"
                 "    face = ('heat_heat_flux', {'heat_heat_flux': 0, "
                 "'heat_radiation_emissivity': emissivity, "
                 "'heat_radiation_ambient_temperature': 300})\n"
                 "    hot = ('heat_temperature', {'heat_temperature': 1000})\n"
                 "    return slab({'Bottom': insulated, 'Right': face, 'Top': insulated, "
                 "'Left': hot}, {'heat_conductivity': 2}, solver = solver, change = 1e-7)[0]\n"),
              "None");
    struct Case {
        const char* solver;
        double emissivity;
        double face;
        bool warns;
    };
    for (const Case& c : {Case{"linear", 0.8, linearised, true}, Case{"newton", 0.8, root, false},
                          Case{"linear", 0.0, hot, false}}) {
        SCOPED_TRACE(std::string(c.solver) + ", emissivity " + std::to_string(c.emissivity));
        QSignalSpy printed(ScriptEnvironment::engine(), &PythonEngine::pythonShowMessage);
        QSignalSpy warnings(Zarvo2D::log(), &Log::warningMsg);
        ASSERT_EQ(py("radiating_slab('" + std::string(c.solver) + "', " +
                     std::to_string(c.emissivity) + ").solve()"),
                  "None");
        QString output;
        for (const QList<QVariant>& call : printed)
            output += call[0].toString();
        const double face = number("value(0.1 - 1e-9, 0.01)");
        std::printf("  %s: T_R = %.4f K (root %.4f K, linearised %.4f K)\n", c.solver, face, root,
                    linearised);
        EXPECT_NEAR(face, c.face, 1e-5 * c.face);
        if (!c.warns) {
            EXPECT_EQ(warnings.count(), 0);
            EXPECT_EQ(output, "");
            continue;
        }
        ASSERT_EQ(warnings.count(), 1);
        const QString warning = warnings[0][1].toString();
        EXPECT_TRUE(warning.startsWith("Boundary 'Right' radiates, and the linear solver takes "
                                       "the radiation linearised at the ambient temperature"))
            << warning.toStdString();
        EXPECT_TRUE(warning.contains("Newton's method")) << warning.toStdString();
        EXPECT_EQ(output, "Warning: " + warning + "\n");
    }
}
