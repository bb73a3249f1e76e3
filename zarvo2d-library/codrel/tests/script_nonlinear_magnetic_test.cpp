// A nonlinear magnetic problem built and solved by a script: an iron C-core with an air gap,
// saturated by a coil around one leg, its permeability a table over the flux density. Newton's
// iteration converges quadratically from the default start, Picard's converges to the tolerance
// asked and stops there, a solve that cannot converge stops at its iteration limit with the reason
// and what may converge under the solver that failed, and the solver's record lists every
// iteration once.
#include "script_environment.h"
#include "util/global.h"
#include "util/log.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{

// The core: a 100 mm square frame 20 mm wide whose right leg has a 5 mm gap; the coil's two
// sides (opposite current densities) lie 2 mm off either side of the left leg; the air box is
// held at A = 0. The relative permeability falls from 3000 to 5 as the flux density grows to
// 2.6 T.
const char* const cCore = R"(
problem = zarvo2d.problem(clear = True)
problem.coordinate_type = "planar"
problem.mesh_type = "triangle"
m = zarvo2d.field("magnetic")
m.analysis_type = "steadystate"
m.solver = "newton"
m.polynomial_order = 2
m.number_of_refinements = 0
m.add_boundary("A = 0", "magnetic_potential", {"magnetic_potential_real": 0})
m.add_material("Air", {"magnetic_permeability": 1})
m.add_material("Iron", {"magnetic_permeability": {
    "value": 3000,
    "x": [0, 0.4, 0.8, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.6],
    "y": [3000, 3500, 3000, 1800, 1000, 450, 160, 60, 20, 5]}})
m.add_material("Coil +", {"magnetic_permeability": 1,
                          "magnetic_current_density_external_real": 2e7})
m.add_material("Coil -", {"magnetic_permeability": 1,
                          "magnetic_current_density_external_real": -2e7})
g = zarvo2d.geometry
def polygon(points, boundary = None):
    for k in range(len(points)):
        (x0, y0), (x1, y1) = points[k], points[(k + 1) % len(points)]
        if boundary:
            g.add_edge(x0, y0, x1, y1, boundaries = {"magnetic": boundary})
        else:
            g.add_edge(x0, y0, x1, y1)
polygon([(-0.2, -0.2), (0.2, -0.2), (0.2, 0.2), (-0.2, 0.2)], "A = 0")
polygon([(-0.05, -0.05), (0.05, -0.05), (0.05, -0.0025), (0.03, -0.0025), (0.03, -0.03),
         (-0.03, -0.03), (-0.03, 0.03), (0.03, 0.03), (0.03, 0.0025), (0.05, 0.0025),
         (0.05, 0.05), (-0.05, 0.05)])
polygon([(-0.028, -0.02), (-0.018, -0.02), (-0.018, 0.02), (-0.028, 0.02)])
polygon([(-0.062, -0.02), (-0.052, -0.02), (-0.052, 0.02), (-0.062, 0.02)])
g.add_label(0.0, 0.04, area = 2e-5, materials = {"magnetic": "Iron"})
g.add_label(-0.023, 0.0, area = 2e-5, materials = {"magnetic": "Coil +"})
g.add_label(-0.057, 0.0, area = 2e-5, materials = {"magnetic": "Coil -"})
g.add_label(0.1, 0.1, area = 2e-4, materials = {"magnetic": "Air"})
)";

class ScriptNonlinearMagnetic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connections << QObject::connect(Zarvo2D::log(), &Log::errorMsg,
                                        [this](const QString& module, const QString& text) {
                                            log << "E " + module + ": " + text;
                                        });
        connections << QObject::connect(Zarvo2D::log(), &Log::messageMsg,
                                        [this](const QString& module, const QString& text) {
                                            log << "M " + module + ": " + text;
                                        });
        ASSERT_EQ(py(cCore), "None");
    }
    void TearDown() override
    {
        for (const QMetaObject::Connection& c : connections)
            QObject::disconnect(c);
        py("zarvo2d.problem(clear = True)");
    }

    /// Solves with the settings and returns what the solve answered.
    std::string solve(const std::string& settings)
    {
        log.clear();
        QElapsedTimer timer;
        timer.start();
        const std::string answer = py(settings + "\nproblem.solve()");
        seconds = timer.elapsed() / 1000.0;
        return answer;
    }

    /// The log lines that contain the text.
    int count(const QString& text) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(),
                                              [&](const QString& l) { return l.contains(text); }));
    }

    /// The Python list of the solver record's entry as numbers.
    static std::vector<double> recorded(const std::string& entry)
    {
        std::vector<double> values;
        std::istringstream text(
            pyValue("' '.join(repr(v) for v in m.solver_info()['" + entry + "'])"));
        std::string item;
        while (text >> item)
            values.push_back(std::atof(item.c_str() + (item[0] == '\'' ? 1 : 0)));
        return values;
    }

    QList<QMetaObject::Connection> connections;
    QStringList log;
    double seconds = 0.0;
};

// From A = 0 with automatic damping, Newton's iteration ends quadratically at a relative change
// of 1e-8; the record lists every iteration once.
TEST_F(ScriptNonlinearMagnetic, NewtonConvergesQuadratically)
{
    ASSERT_EQ(solve("m.solver_parameters['relative_change_of_solutions'] = 1e-6"), "None")
        << log.join("\n").toStdString();
    const std::vector<double> changes = recorded("solution_change");
    const std::vector<double> residuals = recorded("residual");
    ASSERT_GE(changes.size(), 3u);
    ASSERT_EQ(residuals.size(), changes.size());
    const std::size_t n = changes.size();
    // The order of convergence from the last three relative changes (fractions).
    const double order = std::log(changes[n - 1] / 100.0) / std::log(changes[n - 2] / 100.0);
    std::printf("  Newton: %zu iterations in %.1f s, relative changes %.3g %%, %.3g %%, %.3g %%, "
                "residuals %.3g, %.3g, %.3g, order %.2f; %s DOFs\n",
                n, seconds, changes[n - 3], changes[n - 2], changes[n - 1], residuals[n - 3],
                residuals[n - 2], residuals[n - 1], order,
                pyValue("m.solution_mesh_info()['dofs']").c_str());
    EXPECT_LT(changes[n - 1], 1e-6);
    EXPECT_GT(order, 1.4);
    EXPECT_LE(n, 12u);
    for (std::size_t i = 0; i + 1 < n; i++)
        EXPECT_NE(changes[i], changes[i + 1]) << "entry " << i << " is listed twice";
    // One entry per logged iteration, and the final iterate when it was not logged yet.
    EXPECT_GE(static_cast<int>(n), count("Iteration:"));
    EXPECT_LE(static_cast<int>(n), count("Iteration:") + 1);
    EXPECT_EQ(count("Calculation finished"), 1);
}

// Picard's iteration with the defaults converges on the saturated core to Newton's energy: the
// full step swings between a saturated and an unsaturated state, where the residual grows, and
// the automatic damping shortens such a step. Undamped it cannot converge: it says that it
// stagnates, long before its iteration limit, and names the solvers that converge. With Anderson
// acceleration it converges to the tolerance asked.
TEST_F(ScriptNonlinearMagnetic, PicardConvergesOrSaysItStagnates)
{
    ASSERT_EQ(solve("m.solver = 'picard'"), "None") << log.join("\n").toStdString();
    const int iterations = count("Iteration:");
    const double picard = pyNumber("m.volume_integrals()['Wm']");
    const double picardSeconds = seconds;
    ASSERT_EQ(solve("m.solver = 'newton'\n"
                    "m.solver_parameters['relative_change_of_solutions'] = 1e-6"),
              "None")
        << log.join("\n").toStdString();
    const double newton = pyNumber("m.volume_integrals()['Wm']");
    std::printf("  Picard with the defaults: %d iterations in %.1f s, energy %.8g J/m, Newton's "
                "%.8g J/m\n",
                iterations, picardSeconds, picard, newton);
    // Within the default tolerance, a relative change of 0.1 %.
    EXPECT_NEAR(picard, newton, 1e-3 * newton);
    EXPECT_LT(iterations, 150);

    const std::string undamped =
        "m.solver = 'picard'\nm.solver_parameters['damping'] = 'disabled'\n"
        "m.solver_parameters['relative_change_of_solutions'] = 1e-4\n";
    const char* const stagnates = "Picard solver stagnates: the change of the solution no longer "
                                  "falls. Newton's method or Anderson acceleration of Picard's "
                                  "may converge.";
    EXPECT_EQ(solve(undamped), std::string("RuntimeError: Problem is not solved. ") + stagnates);
    std::printf("  undamped Picard: %d iterations in %.1f s\n", count("Iteration:"), seconds);
    EXPECT_EQ(count(QString("E Solver (Picard): ") + stagnates), 1) << log.join("\n").toStdString();
    EXPECT_LT(count("Iteration:"), 30);
    EXPECT_EQ(count("Calculation finished"), 0);

    ASSERT_EQ(solve(undamped + "m.solver_parameters['anderson_acceleration'] = 1"), "None")
        << log.join("\n").toStdString();
    const std::vector<double> changes = recorded("solution_change");
    ASSERT_FALSE(changes.empty());
    std::printf("  Picard with Anderson acceleration: %zu iterations in %.1f s, last relative "
                "change %.3g %%\n",
                changes.size(), seconds, changes.back());
    EXPECT_LT(changes.back(), 1e-4);
    EXPECT_EQ(count("Calculation finished"), 1);
}

// With Picard's defaults the saturated core stops at the first iteration whose relative change of
// the solution is below the default 0.1 %, as the field's settings say, on the coarse mesh and on
// the default refinement, with Newton's energy to twice the tolerance (the energy goes with the
// square of the potential). Automatic damping judges each step by the residual it leaves and
// grows back to full steps after steps that reduce it. Before, the solve went on until the
// residual had fallen to 1e-6 of the initial one, with the damping stuck at 0.25: 86 and 95
// iterations, and it failed at the iteration limit on the next refinement.
TEST_F(ScriptNonlinearMagnetic, PicardStopsAtItsToleranceWithTheDefaults)
{
    for (int refinements : {0, 1}) {
        SCOPED_TRACE(refinements);
        const std::string mesh = "m.number_of_refinements = " + std::to_string(refinements) + "\n";
        ASSERT_EQ(solve(mesh + "m.solver = 'newton'\n"
                               "m.solver_parameters['relative_change_of_solutions'] = 1e-6"),
                  "None")
            << log.join("\n").toStdString();
        const double newton = pyNumber("m.volume_integrals()['Wm']");

        ASSERT_EQ(solve(mesh + "m.solver = 'picard'\n"
                               "m.solver_parameters['relative_change_of_solutions'] = 0.1"),
                  "None")
            << log.join("\n").toStdString();
        const double picard = pyNumber("m.volume_integrals()['Wm']");
        const std::vector<double> changes = recorded("solution_change");
        const std::vector<double> damping = recorded("damping");
        ASSERT_FALSE(changes.empty());
        std::printf("  Picard with the defaults, %d refinements: %zu iterations in %.1f s, last "
                    "relative changes %.3g %%, %.3g %%, energy %.8g J/m, Newton's %.8g J/m\n",
                    refinements, changes.size(), seconds,
                    changes.size() > 1 ? changes[changes.size() - 2] : 0.0, changes.back(), picard,
                    newton);
        EXPECT_LT(changes.back(), 0.1);
        for (std::size_t i = 0; i + 1 < changes.size(); i++)
            EXPECT_GE(changes[i], 0.1) << "iteration " << i + 1 << " was below the tolerance";
        EXPECT_LT(changes.size(), 40u);
        EXPECT_NEAR(picard, newton, 2e-3 * newton);
        // The damping falls where the full step swings, and comes back to full steps.
        const auto smallest = std::min_element(damping.begin(), damping.end());
        ASSERT_NE(smallest, damping.end());
        EXPECT_LT(*smallest, 1.0);
        EXPECT_NE(std::find(smallest, damping.end(), 1.0), damping.end());
        EXPECT_EQ(count("Calculation finished"), 1);
    }
}

// A solve that cannot converge (undamped Newton, Picard cut short) stops at the iteration limit
// that the script set and reads back, with the reason and what may converge under the solver
// that failed, and no word of a finished calculation.
TEST_F(ScriptNonlinearMagnetic, IterationLimitStopsWithTheReason)
{
    struct Case {
        const char* settings;
        const char* solver;
        const char* error;
    };
    for (const Case& c :
         {Case{"m.solver_parameters['damping'] = 'disabled'\n", "Newton",
               "Number of iterations exceeded limit. Automatic damping or more iterations (the "
               "limit is 4) may converge."},
          Case{"m.solver = 'picard'\n", "Picard",
               "Number of iterations exceeded limit. Newton's method, Anderson acceleration of "
               "Picard's iteration or more iterations (the limit is 4) may converge."}}) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(solve(std::string(c.settings) +
                        "m.solver_parameters['relative_change_of_solutions'] = 1e-6\n"
                        "m.solver_parameters['maximum_iterations'] = 4"),
                  std::string("RuntimeError: Problem is not solved. ") + c.error);
        std::printf("  %sstopped after %.1f s\n", c.settings, seconds);
        EXPECT_EQ(pyValue("m.solver_parameters['maximum_iterations']"), "4");
        EXPECT_EQ(count(QString("E Solver (%1): %2").arg(c.solver, c.error)), 1)
            << log.join("\n").toStdString();
        EXPECT_EQ(count("Calculation finished"), 0);
        EXPECT_LT(seconds, 60.0);
    }
    EXPECT_EQ(py("m.solver_parameters['maximum_iterations'] = 0"),
              "IndexError: Value of 'maximum_iterations' is out of range (1 - 10000)");
}

} // namespace
