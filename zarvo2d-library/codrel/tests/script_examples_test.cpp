// The example problems from scripts: each opens, saves and opens again unchanged (with its
// solution too), and the script written from it rebuilds it: writing, running and writing again
// gives the same script. A script rebuilt from the planar example meshes and solves it to the
// closed-form field.
#include "script_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace
{

std::string example(const char* name)
{
    return QDir(ZARVO_TEST_PROBLEMS_DIR).filePath(name).toStdString();
}

std::string fileText(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The scripts run in the engine's dictionary, where the start-up script of the opened file left
// its names for the values that are expressions.
//
// Python that compares two generated scripts: every line after the start-up section is the
// same, except that a number typed as "5.7e7" comes back as "5.7e+07" (the same double), and
// that the geometry lines may write a coordinate as an expression of the start-up script's names
// in the first and as its number in the second; those lines are run against a recorder in the
// start-up script's names and must make the same calls.
const char* const sameModel = R"(
def geometry_calls(script, startup):
    calls = []
    class Recorder:
        def add_node(self, *args, **keywords):
            calls.append(('node', args, keywords))
        def add_edge(self, *args, **keywords):
            calls.append(('edge', args, keywords))
        def add_label(self, *args, **keywords):
            calls.append(('label', args, keywords))
    names = {}
    exec(startup, names)
    names['geometry'] = Recorder()
    for line in script.splitlines():
        if line.startswith('geometry.add_'):
            exec(line, names)
    return calls

def same_model(first, second):
    import re
    startup = first.split('# problem\n', 1)[0]
    number = re.compile(r'(?<![\w.])\d+\.?\d*(?:[eE][+-]?\d+)?')
    rest = lambda script: [number.sub(lambda m: repr(float(m.group())), line)
                           for line in script.split('# problem\n', 1)[1].splitlines()
                           if not line.startswith('geometry.add_')]
    return (rest(first) == rest(second) and
            geometry_calls(first, startup) == geometry_calls(second, startup))
)";

class ScriptExamples : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(py(sameModel), "None"); }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }
};

TEST_P(ScriptExamples, FileRoundTrip)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath("saved.z2d");
    const QString again = dir.filePath("again.z2d");
    ASSERT_EQ(py("zarvo2d.open_file('" + example(GetParam()) + "')"), "None");
    py("opened = zarvo2d.get_script_from_model()");

    ASSERT_EQ(py("zarvo2d.save_file('" + saved.toStdString() + "')"), "None");
    py("zarvo2d.problem(clear = True)");
    ASSERT_EQ(py("zarvo2d.open_file('" + saved.toStdString() + "')"), "None");
    EXPECT_EQ(pyValue("zarvo2d.get_script_from_model() == opened"), "True");
    ASSERT_EQ(py("zarvo2d.save_file('" + again.toStdString() + "')"), "None");
    EXPECT_EQ(fileText(again), fileText(saved));
}

TEST_P(ScriptExamples, SolutionRoundTrip)
{
    QTemporaryDir dir;
    const std::string saved = dir.filePath("solved.z2d").toStdString();
    ASSERT_EQ(py("zarvo2d.open_file('" + example(GetParam()) +
                 "')\n"
                 "zarvo2d.problem().solve()\n"
                 "m = zarvo2d.field('magnetic')\n"
                 "before = m.volume_integrals()\n"
                 "zarvo2d.save_file('" +
                 saved +
                 "', True)\n"
                 "zarvo2d.problem(clear = True)\n"
                 "zarvo2d.open_file('" +
                 saved + "', True)"),
              "None");
    EXPECT_EQ(pyValue("zarvo2d.field('magnetic').volume_integrals() == before"), "True");
}

TEST_P(ScriptExamples, GeneratedScriptIsAFixedPoint)
{
    ASSERT_EQ(py("zarvo2d.open_file('" + example(GetParam()) + "')"), "None");
    py("first = zarvo2d.get_script_from_model()");
    ASSERT_EQ(py("exec(first)"), "None");
    py("second = zarvo2d.get_script_from_model()");
    ASSERT_EQ(py("exec(second)"), "None");
    EXPECT_EQ(pyValue("zarvo2d.get_script_from_model() == second"), "True") << pyValue("second");
    EXPECT_EQ(pyValue("same_model(first, second)"), "True")
        << pyValue("[(a, b) for a, b in zip(first.split('# problem')[1].splitlines(), "
                   "second.split('# problem')[1].splitlines()) if a != b]");
}

INSTANTIATE_TEST_SUITE_P(Examples, ScriptExamples,
                         ::testing::Values("coil_and_iron_planar.z2d", "eddy_currents_harmonic.z2d",
                                           "solenoid_axisymmetric.z2d"));

// The coil beside iron: three strips of width a, coil, air and iron (mur 1000), the potential 0 at
// both ends. With nu dA/dx = g, g falls by J across the coil and then stays constant; the
// potential vanishing at both ends fixes g at the left end.
TEST(ScriptExample, RebuiltByItsScriptMeshesAndSolvesToTheClosedForm)
{
    ASSERT_EQ(py("zarvo2d.open_file('" + example("coil_and_iron_planar.z2d") + "')"), "None");
    ASSERT_EQ(py("script = zarvo2d.get_script_from_model()\n"
                 "zarvo2d.problem(clear = True)\n"
                 "exec(script)\n"
                 "zarvo2d.problem().mesh()\n"
                 "zarvo2d.problem().solve()"),
              "None");
    const double a = 0.01, J = 1e6, mu0 = 4e-7 * M_PI;
    const double g0 = J * a * 1001.5 / 1002.0;
    const std::pair<double, double> cases[] = {
        {0.4 * a, -mu0 * (g0 - J * 0.4 * a)},
        {1.5 * a, -mu0 * (g0 - J * a)},
        {2.5 * a, -mu0 * 1000.0 * (g0 - J * a)},
    };
    for (const auto& [x, By] : cases) {
        const double value = std::stod(pyValue("zarvo2d.field('magnetic').local_values(" +
                                               std::to_string(x) + ", 0.004)['Bry']"));
        EXPECT_NEAR(value, By, 1e-6 * std::abs(By)) << x;
    }
    py("zarvo2d.problem(clear = True)");
}

} // namespace
