// The script written from the open model: its text for a small fixture (a material name holding
// a double quote, numbers that only read back with all their digits, a nonlinear table, an arc
// with refinements) and the fixed point of writing, running and writing again.
#include "codrel/script_generator.h"
#include "script_environment.h"

#include <QString>
#include <QTemporaryDir>

namespace
{

class ScriptGenerator : public ::testing::Test
{
protected:
    void SetUp() override { py("zarvo2d.problem(clear = True)"); }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    static std::string run(const QString& script) { return py(script.toStdString()); }
};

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

TEST_F(ScriptGenerator, GoldenTextOfFixture)
{
    ASSERT_EQ(py(fixture), "None");
    const QString expected = R"golden(import zarvo2d as z2d

# problem
problem = z2d.problem(clear = True)
problem.coordinate_type = "axisymmetric"
problem.mesh_type = "triangle"

# fields
# poisson
poisson = z2d.field("poisson")
poisson.analysis_type = "steadystate"
poisson.matrix_solver = "mumps"
poisson.number_of_refinements = 2
poisson.polynomial_order = 3
poisson.adaptivity_type = "disabled"
poisson.solver = "linear"


# boundaries
poisson.add_boundary("wall", "fixture_u", {"fixture_u" : 0.30000000000000004})
poisson.add_boundary("in\\let", "fixture_flux", {"fixture_flux" : { "expression" : "2 * r" }})


# materials
poisson.add_material("say \"hi\"", {"fixture_x" : 1e-07, "fixture_eps" : { "value" : 2, "x" : [0,1.5], "y" : [1,0.3333333333333333], "interpolation" : "constant", "extrapolation" : "constant", "derivative_at_endpoints" : "first" }})

# geometry
geometry = z2d.geometry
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
    ASSERT_EQ(run(first), "None");
    EXPECT_EQ(createPythonFromModel().toStdString(), first.toStdString());
}

TEST_F(ScriptGenerator, EmptyDocument)
{
    EXPECT_EQ(createPythonFromModel().toStdString(), "import zarvo2d as z2d\n\n"
                                                     "# problem\n"
                                                     "problem = z2d.problem(clear = True)\n"
                                                     "problem.coordinate_type = \"planar\"\n"
                                                     "problem.mesh_type = \"triangle\"\n"
                                                     "\n# fields\n"
                                                     "# geometry\n"
                                                     "geometry = z2d.geometry\n"
                                                     "z2d.view.zoom_best_fit()");
}

TEST_F(ScriptGenerator, FixtureRoundTripsThroughItsFile)
{
    QTemporaryDir dir;
    const std::string name = dir.filePath("fixture.z2d").toStdString();
    ASSERT_EQ(py(fixture), "None");
    const QString written = createPythonFromModel();
    ASSERT_EQ(py("zarvo2d.save_file('" + name + "')"), "None");
    py("zarvo2d.problem(clear = True)");
    ASSERT_EQ(py("zarvo2d.open_file('" + name + "')"), "None");
    EXPECT_EQ(createPythonFromModel().toStdString(), written.toStdString());
}

} // namespace
