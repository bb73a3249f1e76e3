// Results from scripts: a magnetic problem built, meshed and solved by a script; the choice of
// its stored solution, what is known of its meshes and solver runs, its local values against the
// plug-in's and the closed form, and its integrals over chosen or all edges and labels; a
// transient run that the time callback stops.
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "script_environment.h"
#include "util/point.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"

#include <QFile>
#include <cmath>
#include <memory>

namespace
{

constexpr double mu0 = 4e-7 * M_PI;
constexpr double a = 0.01;    // width of each strip
constexpr double J = 1e6;     // current density of the coil
constexpr double iron = 1000; // relative permeability of the iron

// Three strips of width a side by side, coil, air and iron, with the potential held at 0 on the
// outer left and right edges and no surface current on the top and bottom, and a fourth strip
// without material (a hole). The potential depends on x alone: with nu dA/dx = g, g falls by J
// across the coil and stays constant beyond, and the potential vanishes at both ends.
const char* const strips = R"(
a = 0.01
h = 0.01
problem = zarvo2d.problem(clear = True)
problem.coordinate_type = "planar"
problem.mesh_type = "triangle"
m = zarvo2d.field("magnetic")
m.analysis_type = "steadystate"
m.polynomial_order = 2
m.add_boundary("A = 0", "magnetic_potential", {"magnetic_potential_real": 0})
m.add_boundary("Free", "magnetic_surface_current", {"magnetic_surface_current_real": 0})
m.add_material("Coil", {"magnetic_permeability": 1,
                        "magnetic_current_density_external_real": 1e6})
m.add_material("Air", {"magnetic_permeability": 1})
m.add_material("Iron", {"magnetic_permeability": 1000})
g = zarvo2d.geometry
for i in range(3):
    g.add_edge(i * a, 0, (i + 1) * a, 0, boundaries = {"magnetic": "Free"})
    g.add_edge((i + 1) * a, h, i * a, h, boundaries = {"magnetic": "Free"})
g.add_edge(0, h, 0, 0, boundaries = {"magnetic": "A = 0"})
g.add_edge(3 * a, 0, 3 * a, h, boundaries = {"magnetic": "A = 0"})
g.add_edge(a, 0, a, h)
g.add_edge(2 * a, 0, 2 * a, h)
g.add_edge(3 * a, 0, 4 * a, 0)
g.add_edge(4 * a, 0, 4 * a, h)
g.add_edge(4 * a, h, 3 * a, h)
g.add_label(a / 2, h / 2, materials = {"magnetic": "Coil"})
g.add_label(1.5 * a, h / 2, materials = {"magnetic": "Air"})
g.add_label(2.5 * a, h / 2, materials = {"magnetic": "Iron"})
g.add_label(3.5 * a, h / 2, materials = {"magnetic": "none"})
)";

// g = nu dA/dx at the left end, from the potential vanishing at both ends.
double g0()
{
    return J * a * (0.5 + 1.0 + iron) / (2.0 + iron);
}

// The flux density B = (dA/dy, -dA/dx) has only its y component: -mu0 mur g(x).
double closedFormBy(double x)
{
    const double g = x < a ? g0() - J * x : g0() - J * a;
    return -mu0 * (x > 2 * a ? iron : 1.0) * g;
}

class ScriptResults : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(py(strips), "None");
        ASSERT_EQ(py("problem.solve()"), "None");
    }
    static void TearDownTestSuite() { py("zarvo2d.problem(clear = True)"); }
};

TEST_F(ScriptResults, LocalValuesAreThePluginsAndTheClosedForm)
{
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("magnetic");
    for (const double x : {0.3 * a, 1.5 * a, 2.5 * a}) {
        const double y = 0.37 * a;
        py("v = m.local_values(" + std::to_string(x) + ", " + std::to_string(y) + ")");
        const std::unique_ptr<LocalValue> expected(
            field->plugin()->localValue(field, 0, 0, SolutionMode_Normal, Point(x, y)));
        const LocalPointValue H = expected->values().value("magnetic_magnetic_field_real");
        EXPECT_EQ(
            pyValue("v['Hrx'], v['Hry'], v['Hr']"),
            pyValue("float(" + QString::number(H.vector.x, 'g', 17).toStdString() + "), float(" +
                    QString::number(H.vector.y, 'g', 17).toStdString() + "), float(" +
                    QString::number(std::hypot(H.vector.x, H.vector.y), 'g', 17).toStdString() +
                    ")"))
            << x;
        const double Hy = closedFormBy(x) / (mu0 * (x > 2 * a ? iron : 1.0));
        EXPECT_NEAR(std::stod(pyValue("v['Hry']")), Hy, 1e-6 * std::abs(Hy)) << x;
        EXPECT_NEAR(std::stod(pyValue("v['Hrx']")), 0.0, 1e-6 * std::abs(Hy)) << x;
        // Scalars keep their short names; every value comes as a float.
        EXPECT_EQ(pyValue("v['mur'], all(type(x) is float for x in v.values())"),
                  x > 2 * a ? "(1000.0, True)" : "(1.0, True)");
    }
}

TEST_F(ScriptResults, SurfaceIntegralsOfNoEdgesTakeEveryEdge)
{
    const std::string all = pyValue("m.surface_integrals()");
    const int edges = Zarvo2D::scene()->edges->count();
    for (SceneEdge* edge : Zarvo2D::scene()->edges->items())
        EXPECT_TRUE(edge->isSelected());
    EXPECT_EQ(pyValue("m.surface_integrals(list(range(" + std::to_string(edges) + ")))"), all);
    EXPECT_EQ(pyValue("m.surface_integrals([])"), all);

    // The length of the two outer vertical edges: a tuple, a repeat counted once; a float is no
    // index.
    EXPECT_EQ(pyValue("m.surface_integrals((6, 7.9, 6))"),
              "TypeError: edges[1] must be an integer, not 7.9 (float)");
    EXPECT_EQ(pyValue("round(m.surface_integrals((6, 7, 6))['l'], 12)"), "0.02");
    EXPECT_FALSE(Zarvo2D::scene()->edges->at(0)->isSelected());
    EXPECT_TRUE(Zarvo2D::scene()->edges->at(7)->isSelected());
}

TEST_F(ScriptResults, VolumeIntegralsOfNoLabelsTakeEveryLabel)
{
    // Every label: the area without material adds nothing.
    EXPECT_EQ(pyValue("m.volume_integrals() == m.volume_integrals([0, 2, 1])"), "True");
    EXPECT_EQ(py("i = m.volume_integrals()", "round(i['S'], 12), round(i['Iextr'], 6)"),
              "(0.0003, 100.0)");
    for (SceneLabel* label : Zarvo2D::scene()->labels->items())
        EXPECT_TRUE(label->isSelected());
}

// One label of several: the egg shell around it is cut out of the mesh for the force.
TEST_F(ScriptResults, VolumeIntegralsOfOneLabel)
{
    EXPECT_EQ(py("i = m.volume_integrals([1])", "round(i['S'], 12)"), "0.0001");
}

TEST_F(ScriptResults, RefusedIndices)
{
    const std::pair<std::string, std::string> cases[] = {
        {"m.surface_integrals([13])", "IndexError: Edge index must be between 0 and '12'."},
        {"m.surface_integrals([-1])", "IndexError: Edge index must be between 0 and '12'."},
        {"m.volume_integrals([4])", "IndexError: Label index must be between 0 and '3'."},
        {"m.volume_integrals([1, 3, 0])", "IndexError: Label with index '3' is 'none'."},
        {"m.surface_integrals(['a'])", "TypeError: edges[0] must be an integer, not 'a' (str)"},
        {"m.surface_integrals(5)", "TypeError: edges must be a list of integers, not 5 (int)"},
        {"m.local_values('0', 0)", "TypeError: x must be a number, not '0' (str)"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(pyValue(call), expected) << call;
    // Labels before a refused one stay selected.
    pyValue("m.volume_integrals([1, 3, 0])");
    EXPECT_TRUE(Zarvo2D::scene()->labels->at(1)->isSelected());
    EXPECT_FALSE(Zarvo2D::scene()->labels->at(0)->isSelected());
}

TEST_F(ScriptResults, ChoiceOfTheSolution)
{
    const std::string last = pyValue("m.local_values(0.015, 0.005)");
    const std::pair<std::string, std::string> cases[] = {
        {"m.local_values(0.015, 0.005, 0, 0) == m.local_values(0.015, 0.005)", "True"},
        {"m.local_values(0.015, 0.005, -1, -1, 'normal') == m.local_values(0.015, 0.005)", "True"},
        {"m.local_values(0.015, 0.005, '0', 0.9)",
         "TypeError: time_step must be an integer, not '0' (str)"},
        {"m.local_values(0.015, 0.005, 0, 0.9)",
         "TypeError: adaptivity_step must be an integer, not 0.9 (float)"},
        {"m.local_values(0.015, 0.005, 1)", "IndexError: Time step is out of range (0 - 0)."},
        {"m.solver_info(adaptivity_step = 9)",
         "RuntimeError: Field 'magnetic' has no normal solution at time step 0 and adaptivity "
         "step 9."},
        {"m.solver_info(adaptivity_step = 10)",
         "IndexError: Adaptivity step is out of range. (0 to 9)."},
        {"m.surface_integrals([], solution_type = 'Normal')",
         "ValueError: Invalid argument. Valid keys: normal, reference"},
        {"m.volume_integrals(solution_type = 'reference')",
         "RuntimeError: Reference solution does not exist."},
        {"m.local_values(0.015, 0.005, 2**31)",
         "OverflowError: time_step is too large: 2147483648 (it must lie between -2147483648 and "
         "2147483647)"},
        {"m.local_values(0.015, 0.005, step = 0)",
         "TypeError: local_values() got an unexpected keyword argument 'step'"},
    };
    for (const auto& [call, expected] : cases)
        EXPECT_EQ(pyValue(call), expected) << call;
    EXPECT_NE(last.find("'Bry'"), std::string::npos) << last;
}

TEST_F(ScriptResults, MeshAndSolverInformation)
{
    const Vosmek::Vosmek2D::MeshSharedPtr mesh =
        Zarvo2D::problem()->fieldInfo("magnetic")->initialMesh();
    const std::string nodes = std::to_string(mesh->get_num_vertex_nodes());
    const std::string elements = std::to_string(mesh->get_num_active_elements());

    EXPECT_EQ(pyValue("sorted(m.initial_mesh_info().items())"),
              pyValue("sorted({'nodes': " + nodes + ", 'elements': " + elements +
                      ", 'dofs': m.solution_mesh_info()['dofs']}.items())"));
    EXPECT_EQ(pyValue("m.solution_mesh_info()['nodes'], m.solution_mesh_info()['elements']"),
              "(" + nodes + ", " + elements + ")");
    EXPECT_EQ(pyValue("m.solution_mesh_info()['dofs'] > int(" + nodes + ")"), "True");
    // A linear solve records no nonlinear iterations.
    EXPECT_EQ(pyValue("m.solver_info()"), "{'solution_change': [], 'residual': [], 'damping': [], "
                                          "'jacobian_calculations': 0}");
    EXPECT_EQ(pyValue("m.adaptivity_info()"), "RuntimeError: Solution is not adaptive.");
    EXPECT_EQ(pyValue("m.initial_mesh_info(0)").rfind("TypeError", 0), 0u);
}

// ------------------------------------------------------------------------------------------------

class ScriptUnsolved : public ::testing::Test
{
protected:
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }
};

// Without the option no file is written; with it the solve's one iteration writes both.
TEST_F(ScriptUnsolved, SolverDumpsAreFound)
{
    ASSERT_EQ(py(strips + std::string("problem.solve()")), "None");
    EXPECT_EQ(pyValue("m.filename_matrix()"), "RuntimeError: Matrix file does not exist.");
    EXPECT_EQ(pyValue("m.filename_rhs(0, 0)"), "RuntimeError: RHS file does not exist.");
    ASSERT_EQ(py("zarvo2d.options.save_matrix_and_rhs = True\nproblem.solve()"), "None");
    py("zarvo2d.options.save_matrix_and_rhs = False");
    const std::string rhs = pyValue("m.filename_rhs()");
    const std::string matrix = pyValue("m.filename_matrix(-1, -1)");
    // The files of the solve's one iteration.
    EXPECT_NE(rhs.find("/magnetic_0_0_RHS_1'"), std::string::npos) << rhs;
    EXPECT_NE(matrix.find("/magnetic_0_0_Matrix_1'"), std::string::npos) << matrix;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pyValue("m.filename_rhs()")).remove('\'')));
}

// The flux density and the remanence have short names of their own: "Br" is the flux density
// (its magnitude beside "Brx" and "Bry"), "Brm" the remanence of a magnet.
TEST_F(ScriptUnsolved, FluxDensityAndRemanenceHaveTheirOwnShortNames)
{
    ASSERT_EQ(py(strips + std::string("m.modify_material('Iron', {'magnetic_permeability': 1000, "
                                      "'magnetic_remanence': 1.2, "
                                      "'magnetic_remanence_angle': 90})\n"
                                      "problem.solve()\n"
                                      "v = m.local_values(0.025, 0.005)")),
              "None");
    EXPECT_EQ(pyValue("abs(v['Br'] - (v['Brx']**2 + v['Bry']**2)**0.5) < 1e-12 * v['Br']"), "True");
    EXPECT_EQ(pyValue("abs(v['Brm'] - 1.2) < 1e-12"), "True");
    EXPECT_EQ(pyValue("abs(v['Br'] - 1.2) > 0.1"), "True") << pyValue("v");
}

TEST_F(ScriptUnsolved, EveryResultNeedsASolution)
{
    ASSERT_EQ(py(strips), "None");
    EXPECT_EQ(pyValue("m.initial_mesh_info()"), "RuntimeError: Problem is not meshed.");
    ASSERT_EQ(py("problem.mesh()"), "None");
    // Meshed but not solved: the sizes of the mesh only.
    EXPECT_EQ(pyValue("sorted(m.initial_mesh_info())"), "['elements', 'nodes']");
    for (const char* call :
         {"m.local_values(0, 0)", "m.surface_integrals()", "m.volume_integrals([99])",
          "m.solver_info()", "m.solution_mesh_info()", "m.adaptivity_info()",
          "m.adaptivity_info(solution_type = 'x')"})
        EXPECT_EQ(pyValue(call), "RuntimeError: Problem is not solved.") << call;
}

TEST_F(ScriptUnsolved, ChangesOfTheModelDiscardTheSolution)
{
    ASSERT_EQ(py(strips), "None");
    for (const char* change :
         {"m.modify_boundary('Free', parameters = {'magnetic_surface_current_real': 1})",
          "m.modify_material('Air', {'magnetic_permeability': 2})",
          "zarvo2d.geometry.modify_edge(8, refinements = {'magnetic': 1})",
          "zarvo2d.geometry.modify_label(1, area = 1e-5)", "m.remove_material('Iron')"}) {
        ASSERT_EQ(py("problem.solve()"), "None") << change;
        ASSERT_EQ(py(change), "None");
        EXPECT_EQ(pyValue("m.local_values(0.015, 0.005)"), "RuntimeError: Problem is not solved.")
            << change;
    }
}

// An adaptive solve: one error and DOF count per stored step from step 0, each step's normal and
// reference solutions, and a clear refusal of a step that was not computed.
TEST_F(ScriptUnsolved, AdaptivityHistory)
{
    ASSERT_EQ(py(strips), "None");
    ASSERT_EQ(py("m.polynomial_order = 1\n"
                 "m.adaptivity_type = 'h-adaptivity'\n"
                 "m.adaptivity_parameters['steps'] = 3\n"
                 "m.adaptivity_parameters['tolerance'] = 1e-9\n"
                 "problem.solve()\n"
                 "info = m.adaptivity_info()\n"
                 "last = len(info['dofs']) - 1"),
              "None");
    EXPECT_EQ(pyValue("len(info['error']) == len(info['dofs']) and last >= 1"), "True")
        << pyValue("info");
    EXPECT_EQ(pyValue("info['dofs'] == [m.solution_mesh_info(0, i)['dofs'] "
                      "for i in range(last + 1)]"),
              "True");
    EXPECT_EQ(pyValue("all(type(e) is float for e in info['error'])"), "True");
    EXPECT_EQ(pyValue("m.solution_mesh_info(0, last) == m.solution_mesh_info()"), "True");
    EXPECT_EQ(pyValue("m.solution_mesh_info(adaptivity_step = 0, solution_type = 'reference')"
                      "['dofs'] > info['dofs'][0]"),
              "True");
    EXPECT_EQ(pyValue("m.local_values(0.015, 0.005, adaptivity_step = 3)"),
              "IndexError: Adaptivity step is out of range. (0 to 2).");
    // The run ended at its step limit above its tolerance, and the script can tell; a run that
    // reaches its tolerance says that it did.
    EXPECT_EQ(pyValue("info['converged']"), "False");
    ASSERT_EQ(py("m.adaptivity_parameters['tolerance'] = 50\n"
                 "problem.solve()\n"
                 "info = m.adaptivity_info()"),
              "None");
    EXPECT_EQ(pyValue("(info['converged'], info['error'][-1] < 50)"), "(True, True)")
        << pyValue("info");
}

// A transient run stopped by the time callback after step k keeps the lengths of k steps, and
// its results are read step by step.
TEST_F(ScriptUnsolved, TimeCallbackStopsTheRun)
{
    ASSERT_EQ(py(strips), "None");
    ASSERT_EQ(py("m.analysis_type = 'transient'\n"
                 "m.modify_material('Iron', {'magnetic_conductivity': 1e6})\n"
                 "problem.time_step_method = 'fixed'\n"
                 "problem.time_total = 1.0\n"
                 "problem.time_steps = 5\n"
                 "steps = []\n"
                 "def stop_after_two(step):\n"
                 "    steps.append(step)\n"
                 "    return step < 2\n"
                 "problem.time_callback = stop_after_two\n"
                 "problem.solve()"),
              "None");
    EXPECT_EQ(pyValue("steps"), "[1, 2]");
    EXPECT_EQ(pyValue("len(problem.time_steps_length())"), "2");
    EXPECT_EQ(pyValue("m.local_values(0.015, 0.005, 3)"),
              "IndexError: Time step is out of range (0 - 2).");
    EXPECT_EQ(pyValue("m.local_values(0.015, 0.005) == m.local_values(0.015, 0.005, 2)"), "True");
    EXPECT_EQ(pyValue("m.solution_mesh_info(1)['dofs'] == m.solution_mesh_info()['dofs']"), "True");

    // Without the callback the run goes to its end.
    ASSERT_EQ(py("problem.time_callback = None\nproblem.solve()"), "None");
    EXPECT_EQ(pyValue("len(problem.time_steps_length())"), "5");
}

} // namespace
