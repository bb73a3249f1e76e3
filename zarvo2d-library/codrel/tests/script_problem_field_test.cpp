// The types __Problem__ and __Field__ over the application's problem: settings with their keys,
// ranges and messages, the coupling checks, the time callback, the field objects' binding to the
// problem's fields and the three parameter dictionaries. The field is the test plug-in "poisson"
// over a module with steady-state, transient and harmonic analyses.
#include "codrel/pyfield.h"
#include "scene.h"
#include "scenenode.h"
#include "script_environment.h"
#include "util/log.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <limits>
#include <tuple>

namespace
{

// One row of the tables given to checkAssignments. The statement leaves out the object and needs "
// =" after its target, since the text before it is what gets read back.
struct Case {
    std::string statement;
    std::string expected; ///< the property's repr afterwards, or the exception
};

// Runs each assignment on the object and compares what it raised or what the property reads
// afterwards.
void checkAssignments(const std::string& object, const std::vector<Case>& cases)
{
    // The rows run in order on the same object and nothing is reset between them, so a row may
    // rely on the value an earlier one stored.
    for (const Case& c : cases) {
        // Item assignments ("['key'] = ...") go to the object itself.
        const std::string target = c.statement[0] == '[' ? object : object + ".";
        // For "frequency = 1e3" this runs "zarvo2d.problem().frequency = 1e3". For "['damping'] =
        // 'fixed'" no dot is added, giving "f.solver_parameters['damping'] = 'fixed'".
        std::string answer = py(target + c.statement);
        // Only an accepted assignment is read back, under the text before the first " =":
        // "frequency = 1e3" then answers "1000.0". A refused one keeps its exception as the
        // answer.
        if (answer == "None")
            answer = pyValue(target + c.statement.substr(0, c.statement.find(" =")));
        EXPECT_EQ(answer, c.expected) << c.statement;
    }
}

// The problem belongs to the application and outlives a test, so it is cleared on both sides:
// before, against what others left, and after, so that fields and callbacks made here do not reach
// tests of other suites.
class ScriptProblem : public ::testing::Test
{
protected:
    void SetUp() override { py("zarvo2d.problem(clear = True)"); }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }
};

TEST_F(ScriptProblem, SettingsKeysAndRanges)
{
    // The beginning shared by the refusals of unknown keys; the rows append the list of valid
    // ones, so the order of that list is tested too.
    const std::string keys = "ValueError: Invalid argument. Valid keys: ";
    // Keys are compared with their case: 'Planar' is refused where 'planar' is valid. The numbers
    // are tried on both sides of their limits, such as 1 and 0 or 10001 for time_steps. An initial
    // time step may be 0 or at least 1e-15, so 1e-300 is refused though it is positive.
    checkAssignments(
        "zarvo2d.problem()",
        {
            {"coordinate_type = 'axisymmetric'", "'axisymmetric'"},
            {"coordinate_type = 'Planar'", keys + "planar, axisymmetric"},
            {"mesh_type = 'gmsh_quad'", "'gmsh_quad'"},
            {"mesh_type = 'quad'", keys + "triangle, triangle_quad_fine_division, "
                                          "triangle_quad_rough_division, "
                                          "triangle_quad_join, gmsh_triangle, "
                                          "gmsh_quad, gmsh_quad_delaunay"},
            {"time_step_method = 'adaptive'", "'adaptive'"},
            {"time_step_method = 'bdf'", keys + "fixed, adaptive, adaptive_numsteps"},
            {"frequency = 1e3", "1000.0"},
            {"frequency = 0", "ValueError: Setting 'Frequency' is 0; allowed: greater than 0."},
            {"frequency = float('nan')",
             "ValueError: Setting 'Frequency' is nan; allowed: greater than 0."},
            {"time_method_order = 3", "3"},
            {"time_method_order = 0", "ValueError: Setting 'TimeOrder' is 0; allowed: 1 - 3."},
            {"time_method_order = 4", "ValueError: Setting 'TimeOrder' is 4; allowed: 1 - 3."},
            {"time_method_tolerance = 0.01", "0.01"},
            {"time_method_tolerance = -1",
             "ValueError: Setting 'TimeMethodTolerance' is -1; allowed: greater than 0."},
            {"time_initial_time_step = 0.5", "0.5"},
            {"time_initial_time_step = 0", "0.0"},
            {"time_initial_time_step = -1",
             "ValueError: Setting 'TimeInitialStepSize' is -1; allowed: 0, or 1e-15 or more."},
            {"time_initial_time_step = 1e-300",
             "ValueError: Setting 'TimeInitialStepSize' is 1e-300; allowed: 0, or 1e-15 or more."},
            {"time_steps = 1", "1"},
            {"time_steps = 0", "ValueError: Setting 'TimeSteps' is 0; allowed: 1 - 10000."},
            {"time_steps = 10001", "ValueError: Setting 'TimeSteps' is 10001; allowed: 1 - 10000."},
            {"time_total = 1e-15", "1e-15"},
            {"time_total = 0", "ValueError: Setting 'TimeTotal' is 0; allowed: 1e-15 or more."},
            {"time_total = 1e-300",
             "ValueError: Setting 'TimeTotal' is 1e-300; allowed: 1e-15 or more."},
            {"time_total = -1", "ValueError: Setting 'TimeTotal' is -1; allowed: 1e-15 or more."},
            {"time_total = float('-inf')",
             "ValueError: Setting 'TimeTotal' is -inf; allowed: 1e-15 or more."},
            {"time_total = 'long'", "TypeError: time_total must be a number, not 'long' (str)"},
        });
    // Read from the configuration itself: the refused 'Planar' after the accepted 'axisymmetric'
    // must not have changed it.
    EXPECT_EQ(Zarvo2D::problem()->config()->coordinateType(), CoordinateType_Axisymmetric);
    // Still 1, although 0 and 10001 were tried after it.
    EXPECT_EQ(Zarvo2D::problem()->config()->value(ProblemConfig::TimeSteps).toInt(), 1);
}

TEST_F(ScriptProblem, ConstructionClearsOnlyWhenAsked)
{
    // The frequency and the field are the marks that show below whether a clear took place.
    py("zarvo2d.problem().frequency = 123\nzarvo2d.field('poisson')");
    // The three ways of not asking: no argument, a false number by keyword, and False by position.
    py("zarvo2d.__Problem__()\nzarvo2d.__Problem__(clear = 0)\nzarvo2d.problem(False)");
    // Both sides are looked at: the module's own dictionary of field objects here, the problem's
    // fields in the next check.
    EXPECT_EQ(pyValue("zarvo2d.problem().frequency, len(zarvo2d.__fields__)"), "(123.0, 1)");
    EXPECT_TRUE(Zarvo2D::problem()->hasField("poisson"));

    // A node in the scene, so that the clear can be seen to reach the geometry as well as the
    // settings and fields.
    Zarvo2D::scene()->addNode(new SceneNode(Point(0.5, 0.25)));
    py("zarvo2d.__Problem__(clear = True)");
    // 50.0 is the frequency of a cleared problem, and the module has forgotten its field object
    // along with the field.
    EXPECT_EQ(pyValue("zarvo2d.problem().frequency, len(zarvo2d.__fields__)"), "(50.0, 0)");
    EXPECT_FALSE(Zarvo2D::problem()->hasField("poisson"));
    EXPECT_TRUE(Zarvo2D::scene()->nodes->isEmpty());
}

TEST_F(ScriptProblem, FilesAreSavedAndOpenedAndTheirFailuresRaise)
{
    // The folder and the files in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    const std::string name = dir.filePath("script.z2d").toStdString();
    // A frequency other than the default of 50 and a field, so that what is read back can only
    // come from the file.
    py("zarvo2d.problem().frequency = 123\nzarvo2d.field('poisson')");
    EXPECT_EQ(py("zarvo2d.save_file('" + name + "')"), "None");
    // Saving from a script leaves the document's own file name alone.
    EXPECT_TRUE(Zarvo2D::problem()->config()->fileName().isEmpty());

    // Without this clear the checks after opening would pass on the values still in memory.
    py("zarvo2d.problem(clear = True)");
    ASSERT_FALSE(Zarvo2D::problem()->hasField("poisson"));
    EXPECT_EQ(py("zarvo2d.open_file('" + name + "')"), "None");
    EXPECT_TRUE(Zarvo2D::problem()->hasField("poisson"));
    // The file's value has replaced the 50 that the clear had restored.
    EXPECT_EQ(Zarvo2D::problem()->config()->value(ProblemConfig::Frequency).toDouble(), 123.0);
    // Opening, unlike saving, does make the file the document's own.
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName().toStdString(), name);

    // The folder exists and the file does not, so the failure comes from opening the file.
    const std::string missing = dir.filePath("missing.z2d").toStdString();
    EXPECT_EQ(py("zarvo2d.open_file('" + missing + "')"),
              "RuntimeError: File '" + missing + "' cannot be opened (No such file or directory).");
    // A file that opens but whose content fails raises too, with the reader's message.
    QFile broken(dir.filePath("broken.z2d"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Well-formed XML with a version the reader does not know. The text is 23 characters long,
    // which is the column named in the expected message; a change to the text shifts it.
    broken.write("<document version=\"1\"/>");
    // Writes out what is still buffered; before that the reader could find an empty file.
    broken.close();
    EXPECT_EQ(py("zarvo2d.open_file('" + broken.fileName().toStdString() + "')"),
              "RuntimeError: It is impossible to transform data file '" +
                  broken.fileName().toStdString() +
                  "': the element 'document' ending at line 1, column 23 gives the version '1', "
                  "which is none of 2, 2.1, 3, 3.1, 3.2.");
    // The folders on this path do not exist, and saving does not create them.
    const std::string unwritable = dir.filePath("no/folder/x.z2d").toStdString();
    EXPECT_EQ(py("zarvo2d.save_file('" + unwritable + "')"),
              "RuntimeError: File '" + unwritable + "' cannot be saved.");
}

TEST_F(ScriptProblem, RefreshAnnouncesTheChange)
{
    // The spy has to be connected before the call, since it records only signals sent after that.
    QSignalSpy invalidated(Zarvo2D::scene(), &Scene::invalidated);
    py("zarvo2d.problem().refresh()");
    // Exactly one signal: a refresh that announced itself twice would fail as well.
    EXPECT_EQ(invalidated.count(), 1);
}

TEST_F(ScriptProblem, TimeCallbackIsKeptUntilTheProblemIsCleared)
{
    EXPECT_EQ(pyValue("zarvo2d.__Problem__().time_callback"), "None");
    // The method clear() and the clear argument differ: the method leaves the callback in place,
    // as the next check shows, and only the argument drops it.
    py("zarvo2d.problem().time_callback = print\nzarvo2d.problem().clear()");
    EXPECT_EQ(pyValue("zarvo2d.problem().time_callback"), "<built-in function print>");
    py("zarvo2d.problem(True)");
    EXPECT_EQ(pyValue("zarvo2d.problem().time_callback"), "None");
}

TEST_F(ScriptProblem, CouplingChecksComeInOrder)
{
    const std::string problem = "zarvo2d.problem().";
    // The call lacks its second argument. Only the start of the answer is compared, so the wording
    // of the argument error is left open.
    EXPECT_EQ(pyValue(problem + "get_coupling_type('heat')").rfind("TypeError", 0), 0u)
        << "argument count before any check";
    // Neither name exists, but without fields the check for an empty problem answers first.
    EXPECT_EQ(pyValue(problem + "get_coupling_type('a', 'b')"),
              "RuntimeError: No fields are defined.");
    py("zarvo2d.field('poisson')");
    // With one field defined the names are looked up. Both are unknown here and the source is the
    // one reported.
    EXPECT_EQ(pyValue(problem + "get_coupling_type('heat', 'elasticity')"),
              "RuntimeError: Source field 'heat' is not defined.");
    // The source exists now, so the check gets as far as the target.
    EXPECT_EQ(pyValue(problem + "get_coupling_type('poisson', 'elasticity')"),
              "RuntimeError: Target field 'elasticity' is not defined.");
    // Both fields exist but have no coupling, and 'strong' is not a valid type either. The answer
    // names the coupling, so the type is looked at last.
    EXPECT_EQ(pyValue(problem + "set_coupling_type('poisson', 'poisson', type = 'strong')"),
              "RuntimeError: Coupling 'poisson' + 'poisson' doesn't exist.")
        << "the coupling before the type key";
}

TEST_F(ScriptProblem, CouplingTypes)
{
    const std::string problem = "zarvo2d.problem().";
    // Unlike 'poisson' with itself, these two fields have a coupling, which appears once both are
    // part of the problem.
    py("zarvo2d.field('alpha')\nzarvo2d.field('beta')");
    // The type a new coupling starts with, before any call has set one.
    EXPECT_EQ(pyValue(problem + "get_coupling_type('alpha', 'beta')"), "'weak'");
    // Coupling type keys are compared with their case, and the message lists the valid ones.
    EXPECT_EQ(pyValue(problem + "set_coupling_type('alpha', 'beta', 'Weak')"),
              "ValueError: Invalid coupling type key. Valid keys: none, weak, hard");
    EXPECT_EQ(pyValue(problem + "set_coupling_type(source_field = 'alpha', target_field = "
                                "'beta', type = 'none')"),
              "None");
    // Setting 'none' switches the coupling off but does not remove it, so it can still be asked
    // for and set again.
    EXPECT_EQ(pyValue(problem + "get_coupling_type('alpha', 'beta')"), "'none'");
    // A hard coupling answers weak, and the script's output and the log say so.
    QSignalSpy printed(ScriptEnvironment::engine(), &PythonEngine::pythonShowMessage);
    // Connected, like the spy on the output, before the hard coupling is set, so that the warning
    // is caught on both ways out.
    QSignalSpy warnings(Zarvo2D::log(), &Log::warningMsg);
    py(problem + "set_coupling_type('alpha', 'beta', 'hard')");
    const QString warning =
        "Hard coupling of 'alpha-beta' is not available yet: it is solved as a weak coupling.";
    QString output;
    // Printed text may arrive in several signals, for instance the line and its end apart, so the
    // pieces are joined before the comparison.
    for (const QList<QVariant>& call : printed)
        output += call[0].toString();
    EXPECT_EQ(output, "Warning: " + warning + "\n");
    // Stops the test if there is no warning; the lines below index the first one and would read
    // past the end of the list.
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings[0][0].toString(), "Problem");
    EXPECT_EQ(warnings[0][1].toString(), warning);
    // The earlier value was 'none', so 'weak' shows that the hard coupling was changed into a weak
    // one rather than ignored.
    EXPECT_EQ(pyValue(problem + "get_coupling_type('alpha', 'beta')"), "'weak'");
}

TEST_F(ScriptProblem, SolutionQueriesOfAnUnsolvedProblem)
{
    const std::string problem = "zarvo2d.problem().";
    // These two queries need a solution and give the same refusal without one.
    EXPECT_EQ(pyValue(problem + "clear_solution()"), "RuntimeError: Problem is not solved.");
    EXPECT_EQ(pyValue(problem + "elapsed_time()"), "RuntimeError: Problem is not solved.");
    // The reason is appended to the message: with no fields there is nothing to mesh.
    EXPECT_EQ(pyValue(problem + "mesh()"),
              "RuntimeError: Problem is not meshed. No fields defined");
    // A refused solve says why, as the log does.
    EXPECT_EQ(pyValue(problem + "solve()"),
              "RuntimeError: Problem is not solved. No fields defined");
    // A field is needed for an analysis type. With a steady one the question for time steps is
    // refused for its kind, though the problem is also unsolved.
    py("zarvo2d.field('poisson').analysis_type = 'steadystate'");
    EXPECT_EQ(pyValue(problem + "time_steps_total()"), "RuntimeError: Problem is not transient.");
    py("zarvo2d.field('poisson').analysis_type = 'transient'");
    // With a transient field the first check passes and the missing solution becomes the reason.
    EXPECT_EQ(pyValue(problem + "time_steps_length()"), "RuntimeError: Problem is not solved.");
}

TEST_F(ScriptProblem, TimeStepsTotalSumsTheLengths)
{
    // A subclass replaces the lengths, so the summing can be tested without solving a transient
    // problem. It works because time_steps_total asks for the lengths through the object and so
    // reaches this method.
    py("class Lengths(zarvo2d.__Problem__):\n"
       "    def time_steps_length(self):\n"
       "        return [0.1, 0.1, 0.2]\n");
    // The unrounded answer, kept for the failure message.
    const std::string total = pyValue("Lengths().time_steps_total()");
    // The times are running sums that begin at 0, so three lengths give four values: 0, 0.1, 0.2
    // and 0.4. Rounding to 12 digits keeps errors of binary fractions out of the comparison.
    EXPECT_EQ(pyValue("[round(t, 12) for t in Lengths().time_steps_total()]"),
              "[0.0, 0.1, 0.2, 0.4]")
        << total;
}

// ------------------------------------------------------------------------------------------------

class ScriptField : public ScriptProblem
{
protected:
    // The base clears the problem first and the field is made afterwards; the other way round the
    // clear would take the field away again. The variable f is the object that the tests below
    // work on.
    void SetUp() override
    {
        ScriptProblem::SetUp();
        py("f = zarvo2d.field('poisson')");
    }
};

TEST_F(ScriptField, ConstructionAndBinding)
{
    // The complete list of field ids in alphabetical order. Adding a module to those the tests
    // load changes this text.
    const std::string invalid = "ValueError: Invalid field id. Valid keys: acoustic, alpha, beta, "
                                "current, elasticity, electrostatic, flow, heat, magnetic, "
                                "poisson, rf_te, rf_tm, richards";
    // None, too many and the wrong type of argument are all TypeErrors; the wording after that is
    // not compared.
    EXPECT_EQ(py("zarvo2d.__Field__()").rfind("TypeError", 0), 0u);
    EXPECT_EQ(py("zarvo2d.__Field__('poisson', 'heat')").rfind("TypeError", 0), 0u);
    EXPECT_EQ(py("zarvo2d.__Field__(3)").rfind("TypeError", 0), 0u);
    // Ids are compared exactly, so a capital letter, or the trailing space in the next call, makes
    // an id unknown.
    EXPECT_EQ(py("zarvo2d.__Field__('Poisson')"), invalid);
    EXPECT_EQ(py("zarvo2d.field('poisson ')"), invalid);
    // The refused call must not leave an entry in the dictionary, or a later call would find an
    // object without a field.
    EXPECT_EQ(pyValue("'poisson ' in zarvo2d.__fields__"), "False");

    // Objects of one id share the field, its settings and its dictionaries.
    py("g = zarvo2d.__Field__(field_id = 'poisson')\n"
       "g.polynomial_order = 4\n"
       "g.solver_parameters['damping_factor'] = 0.25");
    // The function zarvo2d.field hands out the object it made before, while the type makes a new
    // one each time. So f is the function's object and g is another, although both stand for one
    // field.
    EXPECT_EQ(pyValue("f is zarvo2d.field('poisson'), f is g, f.field_id"),
              "(True, False, 'poisson')");
    // The values were written through g and are read through f.
    EXPECT_EQ(pyValue("f.polynomial_order, f.solver_parameters['damping_factor']"), "(4, 0.25)");

    // Binding to an existing field keeps its settings.
    py("h = zarvo2d.__Field__('poisson')");
    // A third object would read the default order here if binding reset the field.
    EXPECT_EQ(pyValue("h.polynomial_order"), "4");
}

TEST_F(ScriptField, ObjectsOfAGoneFieldRefuse)
{
    // The clear takes the field away, but the interpreter's variable f still holds its object.
    py("zarvo2d.problem(True)");
    // Reading, writing and asking for a dictionary are tried in turn, since each could reach the
    // vanished field by its own way.
    EXPECT_EQ(pyValue("f.solver"),
              "RuntimeError: Field 'poisson' is no longer part of the problem.");
    EXPECT_EQ(py("f.polynomial_order = 3"),
              "RuntimeError: Field 'poisson' is no longer part of the problem.");
    EXPECT_EQ(pyValue("f.solver_parameters").rfind("RuntimeError", 0), 0u);

    // The module hands out a new object, bound to a new field.
    EXPECT_EQ(pyValue("zarvo2d.field('poisson') is not f, zarvo2d.field('poisson').solver"),
              "(True, 'linear')");

    // A field taken out of the problem: the problem tells the module, which forgets the field's
    // object and hands out a new one.
    py("g = zarvo2d.field('poisson')");
    // Fetched while the field is still registered; after its removal the problem could not find it
    // by name.
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("poisson");
    // Taking the field out does not destroy it: the caller owns it from then on and deletes it.
    // The removal comes first, so that the problem and the module let go of the field while it
    // still exists.
    Zarvo2D::problem()->removeField(field);
    delete field;
    // The object g must notice that its field is gone and answer with the error.
    EXPECT_EQ(pyValue("g.analysis_type"),
              "RuntimeError: Field 'poisson' is no longer part of the problem.");
    // The default number of refinements, read through a new object bound to a new field.
    EXPECT_EQ(pyValue("zarvo2d.field('poisson') is not g, "
                      "zarvo2d.field('poisson').number_of_refinements"),
              "(True, 1)");
}

TEST_F(ScriptField, SettingsKeysAndRanges)
{
    const std::string keys = "ValueError: Invalid argument. Valid keys: ";
    // The order of the rows matters: 'steadystate' is set before the solvers, because the refusal
    // of 'newton' depends on the current analysis. 'Newton' fails earlier as an unknown key, while
    // 'newton' is a known key that this analysis cannot use. A NaN time skip needs its own row, as
    // it is not caught by a comparison with less than zero.
    checkAssignments(
        "f",
        {
            {"analysis_type = 'harmonic'", "'harmonic'"},
            {"analysis_type = 'Harmonic'", keys + "steadystate, transient, harmonic"},
            {"analysis_type = 'steadystate'", "'steadystate'"},
            {"solver = 'Newton'", keys + "linear, picard, newton"},
            {"solver = 'picard'", "'picard'"},
            // The fixture's steady analysis has no forms for Newton's method.
            {"solver = 'newton'", "ValueError: The steadystate analysis of field 'poisson' cannot "
                                  "be solved by the newton solver. Valid keys: linear, picard"},
            {"matrix_solver = 'empty'", "'empty'"},
            {"matrix_solver = 'petsc'", keys + "automatic, umfpack, paralution_iterative, "
                                               "paralution_amg, mumps, external, empty"},
            {"adaptivity_type = 'hp-adaptivity'", "'hp-adaptivity'"},
            {"adaptivity_type = 'hp'", keys + "hp-adaptivity, h-adaptivity, p-adaptivity, "
                                              "disabled"},
            {"number_of_refinements = 0", "0"},
            {"number_of_refinements = 5", "5"},
            {"number_of_refinements = 2.7",
             "TypeError: number_of_refinements must be an integer, not 2.7 (float)"},
            {"number_of_refinements = -1",
             "IndexError: Number of refinements is out of range (0 - 5)."},
            {"number_of_refinements = 6",
             "IndexError: Number of refinements is out of range (0 - 5)."},
            {"polynomial_order = 1", "1"},
            {"polynomial_order = 10", "10"},
            {"polynomial_order = 0", "IndexError: Polynomial order is out of range (1 - 10)."},
            {"polynomial_order = 11", "IndexError: Polynomial order is out of range (1 - 10)."},
            {"transient_time_skip = 0.0", "0.0"},
            {"transient_time_skip = 0.5", "0.5"},
            {"transient_time_skip = -0.5",
             "IndexError: Time skip must be greater than or equal to zero."},
            {"transient_time_skip = float('nan')",
             "IndexError: Time skip must be greater than or equal to zero."},
            {"transient_initial_condition = -3.25", "-3.25"},
            {"adaptivity_callback = print", "<built-in function print>"},
        });
    EXPECT_EQ(py("del f.solver"), "NotImplementedError: __del__");
    // The id has no setter, so an object cannot be moved to another field.
    EXPECT_EQ(py("f.field_id = 'heat'").rfind("AttributeError", 0), 0u);
    // The dictionaries change item by item and cannot be replaced as a whole.
    EXPECT_EQ(py("f.solver_parameters = {}").rfind("AttributeError", 0), 0u);

    FieldInfo* field = Zarvo2D::problem()->fieldInfo("poisson");
    // Picard was stored before the refused 'newton' and has to be still there.
    EXPECT_EQ(field->linearityType(), LinearityType_Picard);
    // The last accepted time skip, after -0.5 and NaN were refused.
    EXPECT_EQ(field->value(FieldInfo::TransientTimeSkip).toDouble(), 0.5);
}

TEST_F(ScriptField, ParameterDictionaries)
{
    // The dictionaries are kept in variables to show that later writes through f appear in the
    // same objects.
    py("s = f.solver_parameters\nm = f.matrix_solver_parameters\na = f.adaptivity_parameters");
    // The repr pins the names, their order and the starting values together, so a new parameter or
    // a changed default shows up here.
    EXPECT_EQ(pyValue("s"),
              "{'residual': 0.0, 'relative_change_of_solutions': 0.1, 'maximum_iterations': 100, "
              "'damping': 'automatic', "
              "'damping_factor': 0.25, 'damping_factor_decrease_ratio': 1.2, "
              "'damping_factor_increase_steps': 1, 'jacobian_reuse': True, "
              "'jacobian_reuse_ratio': 0.1, 'jacobian_reuse_steps': 20, "
              "'anderson_acceleration': False, 'anderson_last_vectors': 3, 'anderson_beta': 0.2}");
    EXPECT_EQ(pyValue("m"), "{'tolerance': 1e-16, 'iterations': 1000, 'method': 'bicgstab', "
                            "'preconditioner': 'ilu'}");
    // Only the names are compared, sorted, so the order of the dictionary and its starting values
    // play no part.
    EXPECT_EQ(pyValue("sorted(a)"),
              "['anisotropic_refinement', 'error_calculator', 'finer_reference_solution', "
              "'order_increase', 'space_refinement', 'steps', 'stopping_criterion', "
              "'threshold', 'tolerance', 'transient_back_steps', 'transient_redone_steps']");
    // Repeated access answers the same object, so a variable holding the dictionary does not go
    // stale.
    EXPECT_EQ(pyValue("s is f.solver_parameters"), "True");

    const std::string keys = "ValueError: Invalid argument. Valid keys: ";
    // The two switches convert differently: 'jacobian_reuse' asks for True or False and
    // 'anderson_acceleration' for an integer, but both take a number and read back as a boolean, 7
    // as True. An unknown name raises a KeyError listing the valid names in the dictionary's
    // order.
    checkAssignments("f.solver_parameters",
                     {
                         {"['residual'] = -1", "IndexError: Value of residual must be positive."},
                         {"['damping_factor'] = 1.5",
                          "IndexError: Value of 'damping_factor' is out of range (0.0 - 1.0)"},
                         {"['damping'] = 'off'", keys + "automatic, fixed, disabled"},
                         {"['damping'] = 'fixed'", "'fixed'"},
                         {"['anderson_beta'] = 0.5", "0.5"},
                         {"['jacobian_reuse'] = 'yes'",
                          "TypeError: jacobian_reuse must be True or False, not 'yes' (str)"},
                         {"['jacobian_reuse'] = 1", "True"},
                         {"['anderson_acceleration'] = 'yes'",
                          "TypeError: anderson_acceleration must be an integer, not 'yes' (str)"},
                         {"['anderson_acceleration'] = 7", "True"},
                         {"['damping_factor_increase_steps'] = 6",
                          "IndexError: Value of 'damping_factor_increase_steps' is out of "
                          "range (1 - 5)"},
                         {"['unknown'] = 1", "KeyError: \"Invalid key. Valid keys: "
                                             "['residual', 'relative_change_of_solutions', "
                                             "'maximum_iterations', 'damping', 'damping_factor', "
                                             "'damping_factor_decrease_ratio', "
                                             "'damping_factor_increase_steps', "
                                             "'jacobian_reuse', 'jacobian_reuse_ratio', "
                                             "'jacobian_reuse_steps', "
                                             "'anderson_acceleration', "
                                             "'anderson_last_vectors', 'anderson_beta']\""},
                     });
    // Read through the variable made before the writes. The residual is 0.0 again after the
    // refused -1, and the two numbers given for switches appear as True.
    EXPECT_EQ(pyValue("s['residual'], s['damping'], s['anderson_beta'], s['jacobian_reuse'], "
                      "s['anderson_acceleration']"),
              "(0.0, 'fixed', 0.5, True, True)")
        << "refused values leave the field's; read back as the field holds them";

    // One number above its limit, one unknown key and one accepted key. The accepted 'ic' is
    // looked up again further down.
    checkAssignments("f.matrix_solver_parameters",
                     {
                         {"['iterations'] = 20000",
                          "IndexError: Value of 'iterations' is out of range (1 - 10000.0)"},
                         {"['method'] = 'idr'", keys + "cg, gmres, bicgstab, cr"},
                         {"['preconditioner'] = 'ic'", "'ic'"},
                     });
    // Every write applies the whole group, the stored error calculator included: it must be one
    // that the current analysis offers ("h1" is, in transient analyses of the module).
    py("f.analysis_type = 'transient'");
    // The list of valid calculators has just 'h1' in this analysis, so 'l2' is refused although
    // steady state offers it.
    checkAssignments("f.adaptivity_parameters",
                     {
                         {"['threshold'] = 0", "IndexError: Value of 'threshold' is out of "
                                               "range (0.01 - 1.0)"},
                         {"['stopping_criterion'] = 'levels'", "'levels'"},
                         {"['error_calculator'] = 'l2'", keys + "h1"},
                         {"['error_calculator'] = 'h1'", "'h1'"},
                     });
    // Steady state offers "l2" (once per expression of the module).
    py("f.analysis_type = 'steadystate'");
    // The 'h1' accepted a moment ago is refused now, since valid keys follow the current analysis.
    // Writing 'l2' gives the group a calculator that fits again.
    checkAssignments("f.adaptivity_parameters",
                     {
                         {"['error_calculator'] = 'h1'", keys + "l2, l2"},
                         {"['error_calculator'] = 'l2'", "'l2'"},
                     });
    // The accepted values have survived the refused writes and the changes of analysis.
    EXPECT_EQ(pyValue("f.matrix_solver_parameters['preconditioner'], "
                      "f.adaptivity_parameters['stopping_criterion']"),
              "('ic', 'levels')");

    // A set method called directly applies the rows before the first missing key.
    EXPECT_EQ(pyValue("f.__set_matrix_solver_parameters__({'tolerance': 0.5})"),
              "KeyError: 'iterations'");
    // The tolerance came before the missing 'iterations', so it was stored although the call
    // raised. The group is not applied as one unit.
    EXPECT_EQ(pyValue("m['tolerance']"), "0.5");
}

// The setters the dictionaries and properties call check the number against the range that the
// problem file's reader takes from the one table of the settings: with a tolerance of NaN the
// hp-adaptivity stopped after one step and reported success, and the file saved was refused.
TEST_F(ScriptField, SettersRefuseWhatTheFileReaderRefuses)
{
    // NaN compares false with every number, so a check written as "less than the minimum" or
    // "greater than the maximum" lets it through. That is why it is tried on so many settings.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The message is the complete text of the exception, including how the refused number is
    // printed.
    struct Refused {
        const char* key;
        double value;
        const char* message;
    };
    // Binds to the field that the fixture has made. The setter is called from C++, without the
    // dictionaries and their own checks in between.
    PyField field("poisson");
    FieldInfo* info = Zarvo2D::problem()->fieldInfo("poisson");
    // Copies the settings between the two named enumerators, for the comparison after the
    // refusals. Their position in the enumeration decides what is covered, so a setting moved out
    // of that span is no longer compared.
    const QMap<FieldInfo::Type, QVariant> before = [info] {
        QMap<FieldInfo::Type, QVariant> values;
        for (int type = FieldInfo::NonlinearResidualNorm; type <= FieldInfo::NonlinearMaxIterations;
             ++type)
            values[FieldInfo::Type(type)] = info->value(FieldInfo::Type(type));
        return values;
    }();
    // The limits differ in whether they belong to the range: a tolerance of 0 is refused as not
    // greater than 0, while a reuse ratio may be 0 and fails at -1. Infinity is tried on a range
    // with an upper limit and on one without.
    for (const Refused& c : {
             Refused{"AdaptivityTolerance", nan,
                     "Setting 'AdaptivityTolerance' is nan; allowed: greater than 0."},
             Refused{"AdaptivityTolerance", 0.0,
                     "Setting 'AdaptivityTolerance' is 0; allowed: greater than 0."},
             Refused{"AdaptivityTolerance", -1.0,
                     "Setting 'AdaptivityTolerance' is -1; allowed: greater than 0."},
             Refused{"AdaptivityThreshold", nan,
                     "Setting 'AdaptivityThreshold' is nan; allowed: 0.01 - 1."},
             Refused{"NonlinearDampingCoeff", nan,
                     "Setting 'NonlinearDampingCoeff' is nan; allowed: greater than 0 and at most "
                     "1."},
             Refused{"PicardAndersonBeta", nan,
                     "Setting 'PicardAndersonBeta' is nan; allowed: 0 - 1."},
             Refused{"NewtonJacobianReuseRatio", nan,
                     "Setting 'NewtonJacobianReuseRatio' is nan; allowed: 0 - 1."},
             Refused{"NewtonJacobianReuseRatio", inf,
                     "Setting 'NewtonJacobianReuseRatio' is inf; allowed: 0 - 1."},
             Refused{"NewtonJacobianReuseRatio", -1.0,
                     "Setting 'NewtonJacobianReuseRatio' is -1; allowed: 0 - 1."},
             Refused{"NonlinearDampingFactorDecreaseRatio", nan,
                     "Setting 'NonlinearDampingFactorDecreaseRatio' is nan; allowed: greater than "
                     "0."},
             Refused{"NonlinearDampingFactorDecreaseRatio", -1.0,
                     "Setting 'NonlinearDampingFactorDecreaseRatio' is -1; allowed: greater than "
                     "0."},
             Refused{"LinearSolverIterToleranceAbsolute", nan,
                     "Setting 'LinearSolverIterToleranceAbsolute' is nan; allowed: greater than "
                     "0."},
             Refused{"LinearSolverIterToleranceAbsolute", 0.0,
                     "Setting 'LinearSolverIterToleranceAbsolute' is 0; allowed: greater than 0."},
             Refused{"NonlinearRelativeChangeOfSolutions", inf,
                     "Setting 'NonlinearRelativeChangeOfSolutions' is inf; allowed: 0 or more."},
         }) {
        SCOPED_TRACE(c.key);
        try {
            // Must throw. If it returns, the next line reports the accepted value and the loop
            // goes on to the remaining settings.
            field.setParameter(c.key, c.value);
            ADD_FAILURE() << "accepted " << c.value;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Whole-number settings have their own loop because Refused holds a double; here the value
    // reaches the setter as an int.
    for (const auto& [key, value, message] : {std::tuple{"AdaptivityOrderIncrease", 0,
                                                         "Setting 'AdaptivityOrderIncrease' is 0; "
                                                         "allowed: 1 - 10."},
                                              std::tuple{"NonlinearMaxIterations", -1,
                                                         "Setting 'NonlinearMaxIterations' is -1; "
                                                         "allowed: 1 - 10000."}}) {
        SCOPED_TRACE(key);
        try {
            field.setParameter(key, value);
            ADD_FAILURE() << "accepted " << value;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    // The initial condition may be negative, as -3.25 is accepted in another test, but it has to
    // be a finite number.
    EXPECT_THROW(field.setTransientInitialCondition(nan), std::invalid_argument);
    EXPECT_THROW(field.setTransientInitialCondition(-inf), std::invalid_argument);
    // Runs after all the refusals, so a setter that stored its value before throwing is found here
    // and named by its key.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(info->value(it.key()), it.value()) << qPrintable(info->typeToStringKey(it.key()));

    // The Python road reaches the same check; what the table allows is taken.
    EXPECT_EQ(py("f.adaptivity_parameters['tolerance'] = 0").rfind("ValueError", 0), 0u);
    // The kind of exception tells the checks apart: the dictionaries report their own ranges as an
    // IndexError, the refusal of the setter arrives as a ValueError.
    EXPECT_EQ(py("f.solver_parameters['anderson_beta'] = float('nan')").rfind("ValueError", 0), 0u);
    // A valid value at the end shows that the setter does store, so the refusals are not passing
    // on a setter that rejects everything.
    field.setParameter("AdaptivityTolerance", 1e-3);
    EXPECT_EQ(info->value(FieldInfo::AdaptivityTolerance).toDouble(), 1e-3);
}

} // namespace
