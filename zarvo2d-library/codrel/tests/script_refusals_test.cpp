// What scripts are refused, and that a refusal changes nothing: values of the wrong type (a float
// for an integer, a text for a flag), lists and dictionaries that do not convert, numbers that
// are not finite or out of their range, a solver the field cannot use, a point outside the
// field, a field object whose field is gone; the parameter dictionaries after a refused value;
// and what modify_label keeps when an argument is left out.
#include "postvosmek.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "script_environment.h"
#include "uniform_field_script.h"
#include "util/conf.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QTemporaryDir>
#include <string>
#include <vector>

namespace
{

// An electrostatic square of side 1 with a label in the middle, its edges 0 (bottom) to 3.
const char* const square = R"(
problem = zarvo2d.problem(clear = True)
e = zarvo2d.field('electrostatic')
e.add_boundary('U0', 'electrostatic_potential', {'electrostatic_potential': 0})
e.add_material('Air', {'electrostatic_permittivity': 1})
g = zarvo2d.geometry
g.add_rect(0, 0, 1, 1, boundaries = {'electrostatic': 'U0'})
g.add_label(0.5, 0.5, area = 0.01, materials = {'electrostatic': 'Air'})
)";

/// The scene's nodes and the area of every label, to see that a refused call changed nothing.
std::vector<double> sceneState()
{
    std::vector<double> state;
    for (const SceneNode* node : Zarvo2D::scene()->nodes->items()) {
        state.push_back(node->point().x);
        state.push_back(node->point().y);
    }
    state.push_back(Zarvo2D::scene()->edges->count());
    for (const SceneLabel* label : Zarvo2D::scene()->labels->items())
        state.push_back(label->area());
    return state;
}

class ScriptRefusals : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(py(square), "None"); }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    /// Each statement raises what the case says (the start of the text is enough) and leaves
    /// the scene as it was.
    void expectRefused(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [statement, refusal] : cases) {
            const std::vector<double> before = sceneState();
            const std::string answer = py("g.select_none()\ng.select_nodes([0, 1])\n" + statement);
            EXPECT_EQ(answer.substr(0, refusal.size()), refusal) << statement;
            EXPECT_EQ(sceneState(), before) << statement;
        }
    }
};

TEST_F(ScriptRefusals, ListsAndDictionariesThatDoNotConvertRaise)
{
    expectRefused({
        {"g.add_edge(1, 0, 1, 1, boundaries = 'U0')",
         "TypeError: boundaries must be a dict of field id to boundary name, not 'U0' (str)"},
        {"g.add_edge(2, 0, 2, 1, boundaries = {'electrostatic': 5})",
         "TypeError: boundaries['electrostatic'] must be a text (str), not 5 (int)"},
        {"g.add_edge(2, 0, 2, 1, refinements = [1])",
         "TypeError: refinements must be a dict of field id to integer, not [1] (list)"},
        {"g.add_label(0.2, 0.2, materials = {5: 'Air'})",
         "TypeError: a field id of materials must be a text (str), not 5 (int)"},
        {"g.remove_labels(['x'])", "TypeError: labels[0] must be an integer, not 'x' (str)"},
        {"g.remove_nodes(5)", "TypeError: nodes must be a list of integers, not 5 (int)"},
        {"g.remove_edges([0.0])", "TypeError: edges[0] must be an integer, not 0.0 (float)"},
        {"g.select_labels('0')", "TypeError: labels must be a list of integers, not '0' (str)"},
        {"g.modify_label(0, orders = {'electrostatic': 2**40})",
         "OverflowError: orders['electrostatic'] is too large: 1099511627776"},
        {"g.modify_label(0, refinements = {'electrostatic': 1.5})",
         "TypeError: refinements['electrostatic'] must be an integer, not 1.5 (float)"},
        {"e.add_boundary('U1', 'electrostatic_potential', [1, 2])",
         "TypeError: parameters must be a dict of quantity id to number or to dict, not [1, 2]"},
        {"e.add_material('Glass', {'electrostatic_permittivity': 'abc'})",
         "TypeError: parameters['electrostatic_permittivity'] must be a number, not 'abc'"},
        {"zarvo2d.field(5)", "TypeError: field_id must be a text (str), not 5 (int)"},
        {"zarvo2d.open_file(5)", "TypeError: file must be a text (str), not 5 (int)"},
        {"e.add_boundary(5, 'electrostatic_potential')",
         "TypeError: name must be a text (str), not 5 (int)"},
    });
    // Selections by index still take a list that converts.
    EXPECT_EQ(py("g.select_labels([0])"), "None");
}

TEST_F(ScriptRefusals, NumbersThatAreNotFiniteOrOutOfRangeChangeNothing)
{
    expectRefused({
        {"g.scale_selection(0, 0, float('nan'))", "ValueError: scale must be a finite number"},
        {"g.scale_selection(0, 0, float('inf'))", "ValueError: scale must be a finite number"},
        {"g.scale_selection(0, 0, 0)", "IndexError: scale must be positive, not 0.0"},
        {"g.scale_selection(0, 0, -1)", "IndexError: scale must be positive, not -1.0"},
        {"g.rotate_selection(0, 0, float('nan'))", "ValueError: angle must be a finite number"},
        {"g.move_selection(float('nan'), 0)", "ValueError: dx must be a finite number, not nan"},
        {"g.move_selection(float('inf'), 0)", "ValueError: dx must be a finite number, not inf"},
        {"g.move_selection(1, 0, copy = 'yes')", "TypeError: copy must be True or False"},
        {"g.add_label(float('nan'), 0)", "ValueError: x must be a finite number, not nan"},
        {"g.add_node(float('nan'), 0)", "ValueError: x must be a finite number, not nan"},
        {"g.add_rect(2, 0, float('nan'), 1)", "ValueError: width must be a finite number"},
        {"g.add_rect(2, 0, -1, 1)", "IndexError: width must be positive, not -1.0"},
        {"g.add_circle(3, 0, float('nan'))", "ValueError: radius must be a finite number"},
        {"g.add_circle(3, 0, -1)", "IndexError: radius must be positive, not -1.0"},
        {"g.add_semicircle(3, 0, 0)", "IndexError: radius must be positive, not 0.0"},
        {"g.add_edge(2, 2, 2, 2)",
         "ValueError: The start and the end point of an edge are the same point [2, 2]."},
        {"g.add_edge(2, 0, 3, 0, segments = 4.5)",
         "TypeError: segments must be an integer, not 4.5 (float)"},
        {"g.modify_label(0, area = float('inf'))", "ValueError: area must be a finite number"},
    });
}

// A float where an integer is needed is refused, not cut; a text where a flag is needed is
// refused, not read by its truth; a list of numbers holds as many as its setting has.
TEST_F(ScriptRefusals, ValuesOfTheWrongKindAreRefusedAndChangeNothing)
{
    const std::pair<std::string, std::string> cases[] = {
        {"e.polynomial_order = 2.7", "TypeError: polynomial_order must be an integer, not 2.7"},
        {"e.number_of_refinements = '1'", "TypeError: number_of_refinements must be an integer"},
        {"problem.time_steps = 2.5", "TypeError: time_steps must be an integer, not 2.5"},
        {"problem.time_callback = 5", "TypeError: time_callback must be a function or None"},
        {"e.adaptivity_callback = 'f'", "TypeError: adaptivity_callback must be a function"},
        {"zarvo2d.options.save_matrix_and_rhs = 'no'",
         "TypeError: save_matrix_and_rhs must be True or False, not 'no' (str)"},
        {"zarvo2d.options.cache_size = 2.7", "TypeError: cache_size must be an integer"},
        {"zarvo2d.particle_tracing.custom_force = [1, 2, 3, 4]",
         "ValueError: custom_force must hold 3 numbers (Fx, Fy, Fz), not 4"},
        {"zarvo2d.particle_tracing.initial_velocity = [1, 'a']",
         "TypeError: initial_velocity[1] must be a number, not 'a' (str)"},
        {"zarvo2d.particle_tracing.show_points = 'no'", "TypeError: show_points must be True"},
        {"e.solver_parameters['residual'] = 'abc'",
         "TypeError: residual must be a number, not 'abc' (str)"},
        {"e.solver_parameters['jacobian_reuse'] = 'no'",
         "TypeError: jacobian_reuse must be True or False"},
        {"e.adaptivity_parameters['steps'] = 2.5", "TypeError: steps must be an integer"},
    };
    const char* const readBack =
        "(e.polynomial_order, e.number_of_refinements, problem.time_steps, "
        "problem.time_callback, e.adaptivity_callback, zarvo2d.options.save_matrix_and_rhs, "
        "zarvo2d.options.cache_size, zarvo2d.particle_tracing.custom_force, "
        "zarvo2d.particle_tracing.initial_velocity, zarvo2d.particle_tracing.show_points, "
        "dict(e.solver_parameters), dict(e.adaptivity_parameters))";
    const std::string before = pyValue(readBack);
    for (const auto& [statement, refusal] : cases) {
        const std::string answer = py(statement);
        EXPECT_EQ(answer.substr(0, refusal.size()), refusal) << statement;
    }
    EXPECT_EQ(pyValue(readBack), before);
    // What is right still goes in.
    EXPECT_EQ(py("e.polynomial_order = 3\nzarvo2d.options.save_matrix_and_rhs = 0\n"
                 "problem.time_callback = lambda step: True"),
              "None");
    EXPECT_EQ(pyValue("e.polynomial_order, zarvo2d.options.save_matrix_and_rhs"), "(3, False)");
    py("problem.time_callback = None");
}

TEST_F(ScriptRefusals, ExportIntoAMissingFolderRaises)
{
    QTemporaryDir folder;
    const std::string missing = folder.filePath("missing/geometry.vtk").toStdString();
    const std::string answer = py("g.export_vtk('" + missing + "')");
    EXPECT_EQ(answer,
              "RuntimeError: The geometry cannot be written to the VTK file '" + missing + "'.");
    EXPECT_EQ(py("g.export_vtk('" + folder.filePath("geometry.vtk").toStdString() + "')"), "None");
}

// The parameter dictionaries take a value only when their setter does: a refused one leaves the
// dictionary as it was, and the next key goes in.
TEST_F(ScriptRefusals, ARefusedValueLeavesItsDictionaryAsItWas)
{
    struct Case {
        const char* dictionary;
        const char* refusedKey;
        const char* refused;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"e.solver_parameters", "damping_factor", "2", "residual", "0.25"},
        {"e.matrix_solver_parameters", "iterations", "0", "tolerance", "1e-09"},
        {"e.adaptivity_parameters", "threshold", "5", "steps", "3"},
        {"zarvo2d.view.config.workspace_parameters", "node_size", "0", "grid_step", "0.125"},
    };
    for (const Case& c : cases) {
        const std::string d = c.dictionary;
        const std::string before = pyValue("dict.__getitem__(" + d + ", '" + c.refusedKey + "')");
        EXPECT_EQ(py(d + "['" + c.refusedKey + "'] = " + c.refused).substr(0, 10), "IndexError")
            << d;
        EXPECT_EQ(pyValue("dict.__getitem__(" + d + ", '" + c.refusedKey + "')"), before) << d;
        EXPECT_EQ(py(d + "['" + c.key + "'] = " + c.value), "None") << d;
        EXPECT_EQ(pyValue(d + "['" + c.key + "']"), c.value) << d;
    }
}

// A solver the field's analysis has no forms for is refused when it is set, not by the solve;
// the script written from the model names the solver the field has.
TEST_F(ScriptRefusals, SolverTheFieldCannotUse)
{
    EXPECT_EQ(py("e.solver = 'newton'"),
              "ValueError: The steadystate analysis of field 'electrostatic' cannot be solved by "
              "the newton solver. Valid keys: linear");
    EXPECT_EQ(pyValue("e.solver"), "'linear'");
    EXPECT_EQ(pyValue("'electrostatic.solver = \"linear\"' in zarvo2d.get_script_from_model()"),
              "True");
    EXPECT_EQ(py("zarvo2d.field('heat').solver = 'newton'"), "None");
}

// modify_label changes what it is given: an area left out keeps the label's, an order given
// does not reset the mesh-size bound.
TEST_F(ScriptRefusals, ModifyLabelKeepsWhatIsLeftOut)
{
    EXPECT_EQ(py("g.modify_label(0, orders = {'electrostatic': 3})"), "None");
    SceneLabel* label = Zarvo2D::scene()->labels->at(0);
    EXPECT_EQ(label->area(), 0.01);
    EXPECT_EQ(Zarvo2D::problem()->fieldInfo("electrostatic")->labelPolynomialOrder(label), 3);
    EXPECT_EQ(py("g.modify_label(0, area = 0.02)"), "None");
    EXPECT_EQ(label->area(), 0.02);
    EXPECT_EQ(Zarvo2D::problem()->fieldInfo("electrostatic")->labelPolynomialOrder(label), 3);
    // And an edge keeps its arc when only its boundary changes.
    EXPECT_EQ(py("g.modify_edge(0, angle = 30)\ng.modify_edge(0, boundaries = {})"), "None");
    EXPECT_EQ(Zarvo2D::scene()->edges->at(0)->angle(), 30.0);
    // The two spellings of the markers' flag, and not both.
    EXPECT_EQ(py("g.select_none()\ng.select_labels([0])\n"
                 "g.move_selection(0, 0, copy = False, with_markers = False)"),
              "None");
    EXPECT_EQ(py("g.move_selection(0, 0, withMarkers = True, with_markers = True)"),
              "TypeError: give withMarkers or with_markers, not both");
}

// Selection by point works in a script without a view: the label of the area that holds the
// point, the node or edge near it; a miss is refused alike for the three.
TEST_F(ScriptRefusals, SelectionByPointWithoutAView)
{
    const auto selected = [](const auto& items) {
        std::string indices;
        for (int i = 0; i < items.count(); i++)
            if (items.at(i)->isSelected())
                indices += std::to_string(i) + " ";
        return indices;
    };
    const auto selection = [&]() {
        const Scene* scene = Zarvo2D::scene();
        return "nodes " + selected(*scene->nodes) + "edges " + selected(*scene->edges) + "labels " +
               selected(*scene->labels);
    };
    const std::pair<const char*, const char*> cases[] = {
        {"g.select_label_by_point(0.5, 0.5)", "nodes edges labels 0 "},
        {"g.select_label_by_point(0.9, 0.1)", "nodes edges labels 0 "},
        {"g.select_edge_by_point(0.5, 0.001)", "nodes edges 0 labels "},
        {"g.select_node_by_point(1.001, 1.0)", "nodes 2 edges labels "},
    };
    for (const auto& [statement, expected] : cases) {
        ASSERT_EQ(py(statement), "None") << statement;
        EXPECT_EQ(selection(), expected) << statement;
    }
    for (const std::string kind : {"node", "edge", "label"})
        EXPECT_EQ(py("g.select_" + kind + "_by_point(100, 100)"),
                  "RuntimeError: There are no " + kind + "s around the point [100, 100].")
            << kind;
}

// A field object whose field the problem no longer has says so for every call.
TEST_F(ScriptRefusals, AFieldObjectOfARemovedFieldSaysSo)
{
    py("old = e\nzarvo2d.problem(clear = True)");
    const std::string gone =
        "RuntimeError: Field 'electrostatic' is no longer part of the problem.";
    for (const char* call :
         {"old.local_values(0.5, 0.5)", "old.solver_info()", "old.volume_integrals()",
          "old.surface_integrals()", "old.solution_mesh_info()", "old.adaptivity_info()",
          "old.add_material('Glass')", "old.polynomial_order"})
        EXPECT_EQ(pyValue(call), gone) << call;
}

} // namespace

// A solved problem, shown by a post-processing state as the main window's.
class ScriptRefusalsSolved : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptEnvironment::engine()->setPostVosmek(&m_post);
        ASSERT_EQ(py(uniformFieldScript + "problem.solve()"), "None");
    }
    void TearDown() override
    {
        py("zarvo2d.problem(clear = True)");
        ScriptEnvironment::engine()->setPostVosmek(nullptr);
    }

private:
    PostVosmek m_post;
};

// Points outside the field, the particles' masses and start points, and the views' dictionaries
// after a refused value.
TEST_F(ScriptRefusalsSolved, PointsOutsideTheFieldAndParticlesThatCannotMove)
{
    EXPECT_EQ(pyValue("len(m.local_values(0.002, 0.002)) > 0"), "True");
    EXPECT_EQ(
        pyValue("m.local_values(0.01, 0.002)"),
        "IndexError: Field 'magnetic' has no area with a material at the point [0.01, 0.002].");

    py("pt = zarvo2d.particle_tracing\npt.number_of_particles = 1");
    const std::pair<const char*, const char*> cases[] = {
        {"pt.solve(particle_masses = [-1.0])",
         "IndexError: The mass of particle 1 must be positive, not -1."},
        {"pt.solve(particle_masses = [0.0])",
         "IndexError: The mass of particle 1 must be positive, not 0."},
        {"pt.solve(initial_positions = [[0.01, 0.002]])",
         "IndexError: The initial position [0.01, 0.002] of particle 1 lies outside the "
         "problem's area."},
        {"pt.solve(initial_positions = [[0.5]])",
         "ValueError: initial_positions[0] must hold 2 numbers (x, y), not 1"},
    };
    for (const auto& [statement, refusal] : cases)
        EXPECT_EQ(py(statement), refusal) << statement;
    EXPECT_EQ(py("pt.solve(initial_positions = [[0.002, 0.002]])"), "None");

    // The dictionaries of the views after a refused value.
    const std::pair<const char*, const char*> views[] = {
        {"zarvo2d.view.post2d.scalar_view_parameters['palette'] = 'bogus'",
         "zarvo2d.view.post2d.scalar_view_parameters['log_scale_base'] = 2.5"},
        {"zarvo2d.view.post2d.contour_view_parameters['count'] = 0",
         "zarvo2d.view.post2d.contour_view_parameters['width'] = 2.0"},
        {"zarvo2d.view.post2d.vector_view_parameters['type'] = 'dart'",
         "zarvo2d.view.post2d.vector_view_parameters['scale'] = 1.5"},
        {"zarvo2d.view.mesh.order_view_parameters['palette'] = 'gray'",
         "zarvo2d.view.mesh.order_view_parameters['label'] = True"},
    };
    for (const auto& [refused, accepted] : views) {
        EXPECT_NE(py(refused), "None") << refused;
        EXPECT_EQ(py(accepted), "None") << accepted;
    }
    EXPECT_EQ(pyValue("zarvo2d.view.post2d.scalar_view_parameters['log_scale_base']"), "2.5");
}
