// The script written from the open model: its text for a small fixture (a material name holding
// a double quote, numbers that only read back with all their digits, a nonlinear table, an arc
// with refinements; every setting of the problem and the field, every value of the material, the
// nodes in their order) and the fixed point of writing, running and writing again.
#include "codrel/script_generator.h"
#include "script_environment.h"

#include <QString>
#include <QTemporaryDir>

namespace
{

// All tests of the program share one engine and one open problem, so each test here starts from
// and leaves behind a cleared problem. Clearing the problem does not undo Python assignments:
// names such as z2d stay in the engine's dictionary once a script has set them.
class ScriptGenerator : public ::testing::Test
{
protected:
    // EmptyDocument relies on this alone for its starting state, the others clear once more
    // through the first lines of their script.
    void SetUp() override { py("zarvo2d.problem(clear = True)"); }
    // GoogleTest calls this after a failed ASSERT in the test body too, so a half-built model does
    // not reach the next test.
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    // Hands back the answer of py() without judging it. Statements that ran through answer "None",
    // so the caller has to compare with that to notice a script that raised.
    static std::string run(const QString& script) { return py(script.toStdString()); }
};

// The raw literal passes backslashes on to Python, which reads "in\\let" as a name with one
// backslash; the generator has to escape it again. 0.1 + 0.2 must come back as 0.30000000000000004
// and 1 / 3.0 as 0.3333333333333333, since fewer digits would give another double. The third edge
// has no boundary, the second label no material and fixture_sigma no value, which shows what the
// generator leaves out and what it fills in.
const char* const fixture = R"(
import zarvo2d as z2d
problem = z2d.problem(clear = True)
problem.coordinate_type = "axisymmetric"
f = z2d.field("poisson")
f.analysis_type = "steadystate"
f.matrix_solver = "mumps"
f.number_of_refinements = 2
f.polynomial_order = 3
f.add_boundary("wall", "fixture_u", {"fixture_u": 0.1 + 0.2})
f.add_boundary("in\\let", "fixture_flux", {"fixture_flux": {"expression": "2 * r"}})
f.add_material('say "hi"', {"fixture_x": 1e-7, "fixture_eps": {"value": 2, "x": [0, 1.5],
               "y": [1, 1 / 3.0], "interpolation": "constant"}})
g = z2d.geometry
g.add_edge(0, 0, 1 / 3.0, 0, boundaries = {"poisson": "wall"})
g.add_edge(1 / 3.0, 0, 0, 1 / 3.0, angle = 90, segments = 6, curvilinear = False,
           refinements = {"poisson": 2}, boundaries = {"poisson": "in\\let"})
g.add_edge(0, 1 / 3.0, 0, 0)
g.add_label(0.1, 0.1, area = 0.25, orders = {"poisson": 4}, materials = {"poisson": 'say "hi"'})
g.add_label(5, 5, refinements = {"poisson": 1})
)";

// Settings that the fixture never touches are part of the text with their default values, so a
// changed default, a new setting or another order of the lines fails here.
TEST_F(ScriptGenerator, GoldenTextOfFixture)
{
    ASSERT_EQ(py(fixture), "None");
    // Blank lines and spaces count, including the two blank lines before the boundaries and the
    // materials. The text ends with the closing parenthesis of zoom_best_fit() and no line break
    // after it.
    const QString expected = R"golden(import zarvo2d as z2d

# problem
problem = z2d.problem(clear = True)
problem.coordinate_type = "axisymmetric"
problem.mesh_type = "triangle"
problem.frequency = 50
problem.time_step_method = "adaptive_numsteps"
problem.time_method_order = 2
problem.time_total = 10
problem.time_method_tolerance = 0.05
problem.time_steps = 10
problem.time_initial_time_step = 0

# fields
# poisson
poisson = z2d.field("poisson")
poisson.analysis_type = "steadystate"
poisson.matrix_solver = "mumps"
poisson.matrix_solver_parameters['method'] = "bicgstab"
poisson.matrix_solver_parameters['preconditioner'] = "ilu"
poisson.matrix_solver_parameters['tolerance'] = 1e-16
poisson.matrix_solver_parameters['iterations'] = 1000
poisson.transient_initial_condition = 0
poisson.transient_time_skip = 0
poisson.number_of_refinements = 2
poisson.polynomial_order = 3
poisson.adaptivity_type = "disabled"
poisson.adaptivity_parameters['steps'] = 3
poisson.adaptivity_parameters['tolerance'] = 1
poisson.adaptivity_parameters['threshold'] = 0.6
poisson.adaptivity_parameters['stopping_criterion'] = "singleelement"
poisson.adaptivity_parameters['error_calculator'] = "l2"
poisson.adaptivity_parameters['anisotropic_refinement'] = False
poisson.adaptivity_parameters['finer_reference_solution'] = False
poisson.adaptivity_parameters['space_refinement'] = True
poisson.adaptivity_parameters['order_increase'] = 1
poisson.adaptivity_parameters['transient_back_steps'] = 3
poisson.adaptivity_parameters['transient_redone_steps'] = 5
poisson.solver = "linear"
poisson.solver_parameters['residual'] = 0
poisson.solver_parameters['relative_change_of_solutions'] = 0.1
poisson.solver_parameters['maximum_iterations'] = 100
poisson.solver_parameters['damping'] = "automatic"
poisson.solver_parameters['damping_factor'] = 0.25
poisson.solver_parameters['damping_factor_increase_steps'] = 1
poisson.solver_parameters['damping_factor_decrease_ratio'] = 1.2
poisson.solver_parameters['jacobian_reuse'] = True
poisson.solver_parameters['jacobian_reuse_ratio'] = 0.1
poisson.solver_parameters['jacobian_reuse_steps'] = 20
poisson.solver_parameters['anderson_acceleration'] = False
poisson.solver_parameters['anderson_beta'] = 0.2
poisson.solver_parameters['anderson_last_vectors'] = 3


# boundaries
poisson.add_boundary("wall", "fixture_u", {"fixture_u" : 0.30000000000000004})
poisson.add_boundary("in\\let", "fixture_flux", {"fixture_flux" : { "expression" : "2 * r" }})


# materials
poisson.add_material("say \"hi\"", {"fixture_x" : 1e-07, "fixture_eps" : { "value" : 2, "x" : [0,1.5], "y" : [1,0.3333333333333333], "interpolation" : "constant", "extrapolation" : "constant", "derivative_at_endpoints" : "first" }, "fixture_sigma" : 0})

# geometry
geometry = z2d.geometry
geometry.add_node(0, 0)
geometry.add_node(0.3333333333333333, 0)
geometry.add_node(0, 0.3333333333333333)

geometry.add_edge(0, 0, 0.3333333333333333, 0, boundaries = {"poisson" : "wall"})
geometry.add_edge(0.3333333333333333, 0, 0, 0.3333333333333333, angle = 90, segments = 6, curvilinear = False, refinements = {"poisson" : 2}, boundaries = {"poisson" : "in\\let"})
geometry.add_edge(0, 0.3333333333333333, 0, 0)

geometry.add_label(0.1, 0.1, area = 0.25, orders = {"poisson" : 4}, materials = {"poisson" : "say \"hi\""})
geometry.add_label(5, 5, refinements = {"poisson" : 1}, materials = {"poisson" : "none"})
z2d.view.zoom_best_fit())golden";
    EXPECT_EQ(createPythonFromModel().toStdString(), expected.toStdString());
    EXPECT_EQ(pyValue("z2d.get_script_from_model() == " + std::string("r'''") +
                      expected.toStdString() + "'''"),
              "True");
}

TEST_F(ScriptGenerator, WritingRunningAndWritingAgainGivesTheSameScript)
{
    ASSERT_EQ(py(fixture), "None");
    const QString first = createPythonFromModel();
    // The fixture's model is still open at this point. The generated script starts with
    // problem(clear = True), so it replaces that model; without this line nodes, edges and labels
    // would be added to those already there.
    ASSERT_EQ(run(first), "None");
    EXPECT_EQ(createPythonFromModel().toStdString(), first.toStdString());
}

// Without fields, nodes, edges and labels only the headings and the problem's defaults remain, and
// "# geometry" follows "# fields" with no blank line between them.
TEST_F(ScriptGenerator, EmptyDocument)
{
    EXPECT_EQ(createPythonFromModel().toStdString(), "import zarvo2d as z2d\n\n"
                                                     "# problem\n"
                                                     "problem = z2d.problem(clear = True)\n"
                                                     "problem.coordinate_type = \"planar\"\n"
                                                     "problem.mesh_type = \"triangle\"\n"
                                                     "problem.frequency = 50\n"
                                                     "problem.time_step_method = "
                                                     "\"adaptive_numsteps\"\n"
                                                     "problem.time_method_order = 2\n"
                                                     "problem.time_total = 10\n"
                                                     "problem.time_method_tolerance = 0.05\n"
                                                     "problem.time_steps = 10\n"
                                                     "problem.time_initial_time_step = 0\n"
                                                     "\n# fields\n"
                                                     "# geometry\n"
                                                     "geometry = z2d.geometry\n"
                                                     "z2d.view.zoom_best_fit()");
}

TEST_F(ScriptGenerator, FixtureRoundTripsThroughItsFile)
{
    // The folder is deleted with this object, so it has to live until the file has been opened
    // again.
    QTemporaryDir dir;
    const std::string name = dir.filePath("fixture.z2d").toStdString();
    ASSERT_EQ(py(fixture), "None");
    // Taken before the problem is cleared, as the reference for the model read back from the file.
    const QString written = createPythonFromModel();
    ASSERT_EQ(py("zarvo2d.save_file('" + name + "')"), "None");
    // Empties the model between saving and opening, so that the text compared below can only come
    // from what the file holds.
    py("zarvo2d.problem(clear = True)");
    ASSERT_EQ(py("zarvo2d.open_file('" + name + "')"), "None");
    EXPECT_EQ(createPythonFromModel().toStdString(), written.toStdString());
}

} // namespace
