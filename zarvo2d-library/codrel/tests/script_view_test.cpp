// The view types from scripts: the module's view objects, the keys and ranges of the view
// dictionaries (in silent mode, where nothing is stored), the values they store and where, the
// mesh and solution checks outside a script, the steps and solution type of the shown solution,
// and the argument rules.
#include "postvosmek.h"
#include "pythonengine.h"
#include "script_environment.h"
#include "uniform_field_script.h"
#include "util/conf.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <memory>

namespace
{

// Looks the setting up through the current problem at each call and keeps no pointer, so an
// assertion reads the state that the last script left behind.
ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

// One post-processing object serves a whole suite, while the problem is cleared before each test
// and silent mode is switched off after it. Names that a script binds stay available to later
// calls: tests define w or p in one py() call and read it in the next. The helper py() answers
// "None" for a statement that succeeds and "Type: message" for a Python exception; pyValue() gives
// the repr of an expression, so strings come back with their quotes.
class ScriptView : public ::testing::Test
{
protected:
    // The engine receives only the raw pointer; s_post stays the owner. The parameterised fixtures
    // below derive from this class, so the pair of suite functions runs again for each of their
    // suites and fills the same static member with a new object.
    static void SetUpTestSuite()
    {
        s_post = std::make_unique<PostVosmek>();
        ScriptEnvironment::engine()->setPostVosmek(s_post.get());
    }
    // The engine has to let go of the pointer before the object is destroyed. In the reverse order
    // it would hold a dangling pointer until the next suite sets a new one.
    static void TearDownTestSuite()
    {
        ScriptEnvironment::engine()->setPostVosmek(nullptr);
        s_post.reset();
    }
    // Clearing through the script interface also proves that the interpreter answers; when it does
    // not, the fatal assertion keeps the test body from running at all.
    void SetUp() override { ASSERT_EQ(py("zarvo2d.problem(clear = True)"), "None"); }
    // Runs after a failed assertion too, so a test may leave silent mode on without changing what
    // the next one can store.
    void TearDown() override { setSilentMode(false); }

    /// The uniform field, solved; the post-processing state shows it.
    static void solve()
    {
        // The fatal assertions require a function that returns void, which is why the success of
        // solving is not handed back as a value. The script itself clears the problem first, so
        // solve() does not depend on what was built before.
        ASSERT_EQ(py(uniformFieldScript + "problem.solve()"), "None");
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
        // The inner quotes belong to the expected text: the repr of the Python string is compared,
        // not its bare characters.
        ASSERT_EQ(pyValue("zarvo2d.view.post2d.field"), "'magnetic'");
    }

    inline static std::unique_ptr<PostVosmek> s_post;
};

// Compares with Python's "is", so equal copies would not be enough. The particle tracing entry is
// the counterexample: the view's object and the module's object share a name but are two different
// objects.
TEST_F(ScriptView, ModuleObjectsAreSharedByEveryView)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zarvo2d.view.mesh is zarvo2d.__View__.mesh", "True"},
        {"zarvo2d.__View__().post2d is zarvo2d.view.post2d", "True"},
        {"zarvo2d.view.particle_tracing is zarvo2d.particle_tracing", "False"},
        {"[type(getattr(zarvo2d.view, n)).__name__ for n in "
         "('config', 'mesh', 'post2d', 'post3d', 'particle_tracing')]",
         "['__ViewConfig__', '__ViewMesh__', '__ViewPost2D__', '__ViewPost3D__', "
         "'__ViewParticleTracing__']"},
        {"isinstance(zarvo2d.view.post2d, zarvo2d.__ViewPost__), "
         "isinstance(zarvo2d.view.post3d, zarvo2d.__ViewMeshAndPost__)",
         "(True, True)"},
        // Arguments of a constructor are ignored; every object shows the same settings.
        {"zarvo2d.__ViewMesh__(1).order_view_parameters == "
         "zarvo2d.view.mesh.order_view_parameters",
         "True"},
    };
    // All cases share this one assertion, so the expression is streamed into the message to tell
    // which row failed. EXPECT lets the remaining rows run.
    for (const auto& [expression, value] : cases)
        EXPECT_EQ(pyValue(expression), value) << expression;
}

// The key lists are compared as whole texts, so a renamed, added or moved key fails the test, not
// only a lost one.
TEST_F(ScriptView, DictionariesHaveTheirKeys)
{
    setSilentMode(true);
    const std::pair<const char*, const char*> cases[] = {
        {"zarvo2d.view.config.workspace_parameters",
         "['grid', 'grid_step', 'axes', 'rulers', 'post_font_family', 'rulers_font_family', "
         "'post_font_size', 'rulers_font_size', 'node_size', 'edge_width', 'label_size', "
         "'3d_angle', '3d_height', '3d_lighting', '3d_gradient_background', '3d_bounding_box', "
         "'3d_edges', 'scalar_view_deform', 'contour_view_deform', 'vector_view_deform']"},
        {"zarvo2d.view.mesh.order_view_parameters", "['palette', 'color_bar', 'label']"},
        {"zarvo2d.view.post2d.scalar_view_parameters",
         "['variable', 'component', 'palette', 'steps', 'filter', 'color_bar', "
         "'decimal_place', 'auto_range', 'range_min', 'range_max', 'log_scale', "
         "'log_scale_base']"},
        {"zarvo2d.view.post3d.scalar_view_parameters",
         "['variable', 'component', 'palette', 'steps', 'filter', 'color_bar', "
         "'decimal_place', 'auto_range', 'range_min', 'range_max', 'log_scale', "
         "'log_scale_base']"},
        {"zarvo2d.view.post2d.contour_view_parameters", "['variable', 'count', 'width']"},
        {"zarvo2d.view.post2d.vector_view_parameters",
         "['variable', 'count', 'scale', 'proportional', 'color', 'type', 'center']"},
    };
    // Wraps each name into a full expression: "zarvo2d.view.mesh.order_view_parameters" becomes
    // "list(zarvo2d.view.mesh.order_view_parameters.keys())".
    for (const auto& [dictionary, keys] : cases)
        EXPECT_EQ(pyValue(std::string("list(") + dictionary + ".keys())"), keys) << dictionary;

    // The defaults of a new problem, with the types the tables give.
    EXPECT_EQ(pyValue("zarvo2d.view.post2d.scalar_view_parameters"),
              "{'variable': '', 'component': '', 'palette': 'zarvo2d', 'steps': 30, "
              "'filter': False, 'color_bar': True, 'decimal_place': 4, 'auto_range': True, "
              "'range_min': 0.0, 'range_max': 1.0, 'log_scale': False, 'log_scale_base': 10.0}");
    // The repr pins the type along with the value: count is the integer 50 while scale is the
    // float 0.6, and a count returned as a float would print 50.0 and fail.
    EXPECT_EQ(pyValue("zarvo2d.view.post2d.vector_view_parameters"),
              "{'variable': '', 'count': 50, 'scale': 0.6, 'proportional': True, "
              "'color': True, 'type': 'arrow', 'center': 'tail'}");
    // The default palette here is 'vosmek', where the scalar view has 'zarvo2d'. The two views
    // accept different palette lists, as the refused palettes in the range cases show.
    EXPECT_EQ(pyValue("zarvo2d.view.mesh.order_view_parameters"),
              "{'palette': 'vosmek', 'color_bar': True, 'label': False}");
    EXPECT_EQ(pyValue("[zarvo2d.view.config.workspace_parameters[k] for k in ('grid_step', "
                      "'node_size', 'edge_width', 'label_size', '3d_angle', '3d_height', "
                      "'scalar_view_deform')]"),
              "[0.05, 6, 2, 6, 240.0, 4.0, True]");
    // Python prints the message of a KeyError as a repr. Because the message contains single
    // quotes, the repr is enclosed in double quotes, hence the escaped ones in the expected text.
    EXPECT_EQ(py("zarvo2d.view.mesh.order_view_parameters['nothing'] = 1"),
              "KeyError: \"Invalid key. Valid keys: ['palette', 'color_bar', 'label']\"");
}

// One assignment to one dictionary entry and the exact answer it must give.
struct RangeCase {
    const char* dictionary; // of zarvo2d.view
    const char* key;
    // Python source text, not a plain value: "-0.1" is a number, whereas "'yes'" carries its own
    // quotes to become a string.
    const char* value;
    // The full exception text, or "None" for a value that has to be accepted.
    const char* failure;
};

// Adds the parameter to the common fixture, so each case gets its own cleared problem and the same
// clean-up of silent mode.
class ScriptViewRange : public ScriptView, public ::testing::WithParamInterface<RangeCase>
{
};

// Silent mode keeps the checks of a solved problem: a value out of its range is refused, one
// inside it stores nothing.
TEST_P(ScriptViewRange, RefusesValuesOutsideTheTable)
{
    // Solving comes before silent mode is switched on, so the value checks meet a problem with a
    // real solution.
    solve();
    setSilentMode(true);
    // For the first case this gives zarvo2d.view.config.workspace_parameters['grid_step'], which
    // serves both for reading and, with " = " appended, for assigning.
    const std::string item =
        std::string("zarvo2d.view.") + GetParam().dictionary + "['" + GetParam().key + "']";
    const std::string before = pyValue(item);
    EXPECT_EQ(py(item + " = " + GetParam().value), GetParam().failure);
    // Holds for accepted values as well as refused ones. The assignment of 20 to label_size
    // answers "None", yet the old size is still read back because of silent mode.
    EXPECT_EQ(pyValue(item), before);
}

// Integer limits are probed one step outside: 5 and 41 for the range 6 to 40, 2 and 257 for 3 to
// 256. The accepted cases sit on a limit: width 5 is allowed in 0.1 to 5.0, so that bound is
// inclusive. The exception type tells the kind of refusal: IndexError for a number out of range,
// TypeError for text in place of a number, ValueError for an unknown word. Test names come from
// the index, since key names such as log_scale_base repeat.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ScriptViewRange,
    ::testing::Values(
        RangeCase{"config.workspace_parameters", "grid_step", "-0.1",
                  "IndexError: Value of grid_step must be positive."},
        RangeCase{"config.workspace_parameters", "post_font_size", "5",
                  "IndexError: Value of 'post_font_size' is out of range (6 - 40)"},
        RangeCase{"config.workspace_parameters", "rulers_font_size", "41",
                  "IndexError: Value of 'rulers_font_size' is out of range (6 - 40)"},
        RangeCase{"config.workspace_parameters", "node_size", "0",
                  "IndexError: Value of 'node_size' is out of range (1 - 20)"},
        RangeCase{"config.workspace_parameters", "edge_width", "21",
                  "IndexError: Value of 'edge_width' is out of range (1 - 20)"},
        RangeCase{"config.workspace_parameters", "label_size", "20", "None"},
        RangeCase{"config.workspace_parameters", "3d_angle", "20",
                  "IndexError: Value of '3d_angle' is out of range (30.0 - 360.0)"},
        RangeCase{"config.workspace_parameters", "3d_height", "10.5",
                  "IndexError: Value of '3d_height' is out of range (0.2 - 10.0)"},
        RangeCase{"config.workspace_parameters", "scalar_view_deform", "'yes'",
                  "TypeError: scalar_view_deform must be a number, not 'yes' (str)"},
        RangeCase{"post2d.scalar_view_parameters", "steps", "2",
                  "IndexError: Value of 'steps' is out of range (3 - 256)"},
        RangeCase{"post2d.scalar_view_parameters", "steps", "257",
                  "IndexError: Value of 'steps' is out of range (3 - 256)"},
        RangeCase{"post3d.scalar_view_parameters", "decimal_place", "11",
                  "IndexError: Value of 'decimal_place' is out of range (0 - 10)"},
        RangeCase{"post2d.scalar_view_parameters", "log_scale_base", "1",
                  "IndexError: Value of 'log_scale_base' must be positive and can not be "
                  "equal to 1."},
        RangeCase{"post2d.scalar_view_parameters", "log_scale_base", "0",
                  "IndexError: Value of 'log_scale_base' must be positive and can not be "
                  "equal to 1."},
        RangeCase{"post2d.scalar_view_parameters", "range_min", "'low'",
                  "TypeError: range_min must be a number, not 'low' (str)"},
        RangeCase{"post2d.scalar_view_parameters", "palette", "'rainbow'",
                  "ValueError: Invalid argument. Valid keys: zarvo2d, jet, copper, hot, bone, "
                  "pink, spring, summer, autumn, winter, hsv, bw_ascending, bw_descending"},
        RangeCase{"post2d.contour_view_parameters", "count", "101",
                  "IndexError: Value of 'count' is out of range (1 - 100)"},
        RangeCase{"post2d.contour_view_parameters", "width", "0.05",
                  "IndexError: Value of 'width' is out of range (0.1 - 5.0)"},
        RangeCase{"post2d.contour_view_parameters", "width", "5", "None"},
        RangeCase{"post2d.vector_view_parameters", "count", "501",
                  "IndexError: Value of 'count' is out of range (1 - 500)"},
        RangeCase{"post2d.vector_view_parameters", "scale", "20.5",
                  "IndexError: Value of 'scale' is out of range (0.1 - 20.0)"},
        RangeCase{"post2d.vector_view_parameters", "type", "'dart'",
                  "ValueError: Invalid argument. Valid keys: arrow, cone"},
        RangeCase{"post2d.vector_view_parameters", "center", "'middle'",
                  "ValueError: Invalid argument. Valid keys: tail, head, center"},
        RangeCase{"mesh.order_view_parameters", "palette", "'gray'",
                  "ValueError: Invalid argument. Valid keys: vosmek, jet, copper, hot, bone, "
                  "pink, spring, summer, autumn, winter, hsv, bw_ascending, bw_descending"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// An assignment paired with a separate expression to read, so a case can write through one view
// object and look through another.
struct StoreCase {
    // May hold several statements separated by line breaks; all of them have to succeed.
    const char* statement;
    const char* readBack; // expression
    // The repr of the result; an expression with commas yields a tuple, so the parentheses are
    // part of the text.
    const char* value;
};

class ScriptViewStore : public ScriptView, public ::testing::WithParamInterface<StoreCase>
{
};

// Runs without silent mode, as the values must really be stored here.
TEST_P(ScriptViewStore, StoresAndReadsBack)
{
    solve();
    // Fatal, because reading back after a refused statement would only report the previous value.
    ASSERT_EQ(py(GetParam().statement), "None") << GetParam().statement;
    EXPECT_EQ(pyValue(GetParam().readBack), GetParam().value);
}

// Several rows check the conversion to the entry's own type: width = 5 reads back as 5.0, label =
// 1 as True and 3d_angle = 90 as 90.0. Others check shared state: decimal_place is written through
// post2d and read through post3d, and the steps set on post2d are read from the mesh view.
INSTANTIATE_TEST_SUITE_P(
    Stores, ScriptViewStore,
    ::testing::Values(
        StoreCase{"zarvo2d.view.post2d.vector_view_parameters['scale'] = 1.5",
                  "zarvo2d.view.post2d.vector_view_parameters['scale']", "1.5"},
        StoreCase{"zarvo2d.view.post2d.contour_view_parameters['width'] = 5",
                  "zarvo2d.view.post2d.contour_view_parameters['width']", "5.0"},
        StoreCase{"zarvo2d.view.post2d.scalar_view_parameters['decimal_place'] = 7",
                  "zarvo2d.view.post3d.scalar_view_parameters['decimal_place']", "7"},
        StoreCase{"zarvo2d.view.post2d.scalar_view_parameters['log_scale_base'] = 2.5",
                  "zarvo2d.view.post2d.scalar_view_parameters['log_scale_base']", "2.5"},
        StoreCase{"zarvo2d.view.post2d.scalar_view_parameters['palette'] = 'jet'",
                  "zarvo2d.view.post2d.scalar_view_parameters['palette']", "'jet'"},
        StoreCase{"zarvo2d.view.post2d.vector_view_parameters['type'] = 'cone'",
                  "zarvo2d.view.post2d.vector_view_parameters['type']", "'cone'"},
        StoreCase{"zarvo2d.view.mesh.order_view_parameters['label'] = 1",
                  "zarvo2d.view.mesh.order_view_parameters['label']", "True"},
        StoreCase{"zarvo2d.view.config.workspace_parameters['scalar_view_deform'] = False",
                  "zarvo2d.view.config.workspace_parameters['scalar_view_deform']", "False"},
        StoreCase{"zarvo2d.view.config.workspace_parameters['3d_angle'] = 90",
                  "zarvo2d.view.config.workspace_parameters['3d_angle']", "90.0"},
        StoreCase{"zarvo2d.view.post2d.scalar = False\nzarvo2d.view.post2d.vectors = 1",
                  "zarvo2d.view.post2d.scalar, zarvo2d.view.post2d.vectors", "(False, True)"},
        StoreCase{"zarvo2d.view.mesh.disable()",
                  "zarvo2d.view.mesh.initial_mesh, zarvo2d.view.mesh.solution_mesh, "
                  "zarvo2d.view.mesh.order",
                  "(False, False, False)"},
        StoreCase{"zarvo2d.view.mesh.component = 1", "zarvo2d.view.mesh.component", "1"},
        StoreCase{"zarvo2d.view.post3d.mode = 'scalarsolid'", "zarvo2d.view.post3d.mode",
                  "'scalarsolid'"},
        StoreCase{"zarvo2d.view.post2d.time_step = 0\nzarvo2d.view.post2d.adaptivity_step = 0",
                  "zarvo2d.view.mesh.time_step, zarvo2d.view.mesh.adaptivity_step, "
                  "zarvo2d.view.post2d.solution_type",
                  "(0, 0, 'normal')"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// One Python dictionary is backed by two stores. The angle, node size and deformation flags go to
// the problem's setting, while the grid and the font sizes go to the configuration, so the test
// reads both sides directly in C++.
TEST_F(ScriptView, ValuesLandInTheProblemOrTheConfiguration)
{
    solve();
    Config* config = Zarvo2D::configComputer();
    ASSERT_EQ(py("w = zarvo2d.view.config.workspace_parameters\n"
                 "w['3d_angle'] = 90\n"
                 "w['grid'] = False\n"
                 "w['post_font_size'] = 20\n"
                 "w['node_size'] = 12\n"
                 "w['contour_view_deform'] = False\n"
                 "zarvo2d.view.post2d.scalar_view_parameters['steps'] = 12\n"),
              "None");
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarView3DAngle), QVariant(90.0));
    EXPECT_EQ(setting()->value(ProblemSetting::View_NodeSize), QVariant(12));
    // The script assigns False, and the setting holds it as the number 0.0.
    EXPECT_EQ(setting()->value(ProblemSetting::View_DeformContour), QVariant(0.0));
    // The setting keeps the step count as a double although scripts see an integer; the default
    // prints as 30, not 30.0.
    EXPECT_EQ(setting()->value(ProblemSetting::View_PaletteSteps), QVariant(12.0));
    EXPECT_EQ(config->value(Config::Config_ShowGrid), QVariant(false));
    EXPECT_EQ(config->value(Config::Config_PostFontPointSize), QVariant(20));
    // Reads the two configuration values and the problem value through the same dictionary; w is
    // still bound from the earlier call.
    EXPECT_EQ(pyValue("w['grid'], w['post_font_size'], w['node_size']"), "(False, 20, 12)");

    // Fonts are the base names of the data folder's font files.
    EXPECT_EQ(py("w['rulers_font_family'] = 'Droid'"), "None");
    // The name with its extension is refused, which proves that the list holds names without the
    // suffix.
    EXPECT_EQ(py("w['post_font_family'] = 'Droid.ttf'"),
              "ValueError: Invalid argument. Valid keys: Droid");
    EXPECT_EQ(config->value(Config::Config_PostFontFamily), QVariant(QString("Droid")));

    // In silent mode nothing is stored.
    setSilentMode(true);
    // Both assignments differ from the stored values, 90.0 and False, so either one would be
    // noticed below if it were kept.
    EXPECT_EQ(py("w['3d_angle'] = 100\nw['grid'] = True"), "None");
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarView3DAngle), QVariant(90.0));
    EXPECT_EQ(config->value(Config::Config_ShowGrid), QVariant(false));
    setSilentMode(false);
    // Grid and font size are configuration values, so they are put back by hand; otherwise later
    // tests would start with the values assigned above.
    config->setValue(Config::Config_ShowGrid, true);
    config->setValue(Config::Config_PostFontPointSize, 16);
}

// The steady-state field is solved once without adaptivity, so step 0 is the only one for both
// time and adaptivity. Steps count from 0, while components count from 1.
TEST_F(ScriptView, StepsTypesAndFieldsOfTheShownSolution)
{
    solve();
    // The two solution_type rows fix the order of the checks: the unknown word 'finer' gets a
    // ValueError and the known word 'normal' gets the complaint about adaptivity. With the order
    // reversed, both would report the missing adaptivity.
    const std::pair<const char*, const char*> cases[] = {
        {"zarvo2d.view.post2d.time_step = 1",
         "IndexError: Time step must be in the range from 0 to 0."},
        {"zarvo2d.view.mesh.time_step = -1",
         "IndexError: Time step must be in the range from 0 to 0."},
        {"zarvo2d.view.post2d.adaptivity_step = 1",
         "IndexError: Adaptivity step for active field (magnetic) must be in the range from 0 "
         "to 0."},
        {"zarvo2d.view.post2d.solution_type = 'normal'",
         "RuntimeError: Field 'magnetic' was not solved with space adaptivity."},
        {"zarvo2d.view.post2d.solution_type = 'finer'",
         "ValueError: Invalid argument. Valid keys: normal, reference"},
        {"zarvo2d.view.mesh.component = 0",
         "IndexError: Component must be in the range from 1 to 1."},
        {"zarvo2d.view.mesh.component = 2",
         "IndexError: Component must be in the range from 1 to 1."},
        {"zarvo2d.view.post2d.field = 'heat'",
         "ValueError: Invalid argument. Valid keys: magnetic"},
        {"zarvo2d.view.mesh.field = 'heat'", "ValueError: Invalid argument. Valid keys: magnetic"},
        {"zarvo2d.view.post2d.scalar_view_parameters['variable'] = 'nothing'",
         "ValueError: Invalid argument. Valid keys: "},
        {"zarvo2d.view.post2d.vector_view_parameters['variable'] = 'nothing'",
         "ValueError: Invalid argument. Valid keys: "},
    };
    // Only the beginning is compared, as long as the expected text. This lets the two variable
    // rows stop after "Valid keys: " without listing the field's variables. An answer shorter than
    // expected stays short in substr() and so fails.
    for (const auto& [statement, failure] : cases)
        EXPECT_EQ(py(statement).substr(0, std::string(failure).size()), failure) << statement;

    // The field's own variables are the defaults once the post-processor shows it.
    EXPECT_EQ(py("p = zarvo2d.view.post2d.scalar_view_parameters\n"
                 "p['variable'] = p['variable']\n"
                 "c = zarvo2d.view.post2d.vector_view_parameters\n"
                 "c['variable'] = c['variable']\n"),
              "None");
    // A cleared problem has '' here, so a non-empty name shows that displaying the solved field
    // filled it in. The assignment above adds that the name is among the valid keys.
    EXPECT_NE(pyValue("p['variable']"), "''");
    EXPECT_NE(pyValue("c['variable']"), "''");
}

TEST_F(ScriptView, ChecksOutsideAScript)
{
    // Only builds the problem: no mesh and no solution exist for the rest of this test.
    ASSERT_EQ(py(uniformFieldScript), "None");
    // The exception types are part of the contract: time_step raises a ValueError and
    // adaptivity_step a RuntimeError with the same message. The 'model' mode of the 3D view is the
    // one statement accepted without a solution.
    const std::pair<const char*, const char*> cases[] = {
        {"zarvo2d.view.mesh.order_view_parameters['palette'] = 'jet'",
         "RuntimeError: Problem is not meshed."},
        {"zarvo2d.view.mesh.disable()", "RuntimeError: Problem is not meshed."},
        {"zarvo2d.view.mesh.activate()", "RuntimeError: Problem is not meshed."},
        {"zarvo2d.view.post2d.scalar = False", "RuntimeError: Problem is not solved."},
        {"zarvo2d.view.post2d.activate()", "RuntimeError: Problem is not solved."},
        {"zarvo2d.view.post3d.activate()", "RuntimeError: Problem is not solved."},
        {"zarvo2d.view.particle_tracing.activate()", "RuntimeError: Problem is not solved."},
        {"zarvo2d.view.post2d.time_step = 0", "ValueError: Problem is not solved."},
        {"zarvo2d.view.post2d.adaptivity_step = 0", "RuntimeError: Problem is not solved."},
        {"zarvo2d.view.mesh.field", "RuntimeError: No field is active."},
        {"zarvo2d.view.post3d.mode = 'model'", "None"},
    };
    for (const auto& [statement, failure] : cases)
        EXPECT_EQ(py(statement), failure) << statement;
    // The refused disable() must not have switched the initial mesh off before it raised.
    EXPECT_TRUE(setting()->value(ProblemSetting::View_ShowInitialMeshView).toBool());
    EXPECT_EQ(pyValue("zarvo2d.view.post3d.mode"), "'model'");

    // A running script passes the mesh and solution checks, not those of the steps.
    ASSERT_TRUE(
        ScriptEnvironment::engine()->runScript("zarvo2d.view.mesh.disable()\n"
                                               "zarvo2d.view.post2d.vectors = True\n"
                                               "try:\n"
                                               "    zarvo2d.view.post2d.adaptivity_step = 0\n"
                                               "except RuntimeError as e:\n"
                                               "    refused = str(e)\n"));
    // The same disable() that was refused above takes effect inside the script, although there is
    // still no mesh.
    EXPECT_FALSE(setting()->value(ProblemSetting::View_ShowInitialMeshView).toBool());
    EXPECT_TRUE(setting()->value(ProblemSetting::View_ShowVectorView).toBool());
    EXPECT_EQ(pyValue("refused"), "'Problem is not solved.'");
}

// Silent mode turns valid calls into no-ops but still checks their arguments: a missing coordinate
// or a text as the width raises as usual.
TEST_F(ScriptView, ArgumentsAndDeletion)
{
    setSilentMode(true);
    // The dictionaries can be changed entry by entry, but the attribute that holds one cannot be
    // replaced. Deletion is refused with the same answer for a flag and for a step.
    const std::pair<const char*, const char*> cases[] = {
        {"del zarvo2d.view.mesh.order", "NotImplementedError: __del__"},
        {"del zarvo2d.view.post2d.time_step", "NotImplementedError: __del__"},
        {"zarvo2d.view.mesh.order_view_parameters = {}",
         "AttributeError: attribute 'order_view_parameters' of 'zarvo2d.__ViewMesh__' objects "
         "is not writable"},
        {"zarvo2d.view.zoom_region(0, 0, 1)",
         "TypeError: zoom_region() takes exactly 4 positional arguments (3 given)"},
        {"zarvo2d.view.zoom_region(0, 0, 1, 1)", "None"},
        {"zarvo2d.view.zoom_region(x1 = 0, y1 = 0, x2 = 1.5, y2 = 1)", "None"},
        {"zarvo2d.view.save_image('never.png')", "None"},
        {"zarvo2d.view.save_image('never.png', width = 'wide')",
         "TypeError: width must be an integer, not 'wide' (str)"},
    };
    for (const auto& [statement, answer] : cases)
        EXPECT_EQ(py(statement), answer) << statement;
    // The valid save_image() call above answered "None", so only the missing file shows that it
    // drew nothing.
    EXPECT_FALSE(QFile::exists("never.png"));
}

} // namespace
