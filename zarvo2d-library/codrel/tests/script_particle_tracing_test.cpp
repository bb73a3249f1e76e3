// Particle tracing from scripts: the settings with their checks and defaults, the refusals of
// solve, and an electron circling in a uniform magnetic field solved by a script, against its
// radius m v / (q B).
#include "debug_capture.h"
#include "script_environment.h"
#include "uniform_field_script.h"
#include "vosmek2d/problem.h"

#include <cmath>

namespace
{

// The mass and charge in SI units, the same figures a new problem reports as its defaults. The
// solve of the circling test sets neither, so the radius it expects holds only while these
// constants and those defaults agree.
constexpr double electronMass = 9.109e-31;
constexpr double elementaryCharge = 1.602e-19;
// The field of uniformFieldScript.
constexpr double fluxDensity = 0.01; // T, along y
constexpr double side = 0.004;       // m

// The tests talk to the interpreter through two helpers: py runs statements and answers "None" or
// the exception's text, pyValue answers the repr of an expression or the exception's text.
// Variables made in one call can be read in a later one.
class ScriptParticleTracing : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs on a
    // problem that could not be cleared.
    void SetUp() override { ASSERT_EQ(py("zarvo2d.problem(clear = True)"), "None"); }

    /// The engine's step diagnostics, kept out of the test output.
    DebugCapture debug;
};

TEST_F(ScriptParticleTracing, DefaultsOfANewProblem)
{
    // The answer is a repr, hence the inner quotes around the type's name.
    EXPECT_EQ(pyValue("type(zarvo2d.particle_tracing).__name__"), "'__ParticleTracing__'");
    // The second entry is the repr, so the kind of number is checked along with its value: a count
    // must read "1" and a real setting "0.0"; a count handed back as "1.0" would fail.
    const std::pair<const char*, const char*> cases[] = {
        {"number_of_particles", "1"},
        {"mass", "9.109e-31"},
        {"charge", "1.602e-19"},
        {"initial_position", "[0.0, 0.0]"},
        {"initial_velocity", "[0.0, 0.0]"},
        {"custom_force", "[0.0, 0.0, 0.0]"},
        {"butcher_table_type", "'fehlberg'"},
        {"maximum_relative_error", "0.01"},
        {"maximum_number_of_steps", "500"},
        {"maximum_step", "0.0"},
        {"drag_force_density", "1.2041"},
        {"include_relativistic_correction", "True"},
        {"collor_by_velocity", "True"},
        {"blended_faces", "True"},
        {"show_points", "False"},
        {"multiple_show_particles", "1"},
    };
    for (const auto& [property, value] : cases)
        EXPECT_EQ(pyValue(std::string("zarvo2d.particle_tracing.") + property), value) << property;
}

// One assignment and what must come of it. The property's name is repeated apart from the
// assignment because the test also reads the property before the assignment and after a refusal.
struct SettingCase {
    const char* assignment; // of zarvo2d.particle_tracing
    const char* property;
    const char* answer; // the value read back, or the failure
};

// Deriving from the fixture runs its SetUp before each case, so a value stored by one case is
// cleared before the next and the cases do not depend on their order.
class ScriptParticleSetting : public ScriptParticleTracing,
                              public ::testing::WithParamInterface<SettingCase>
{
};

TEST_P(ScriptParticleSetting, StoresOrRefusesAndKeepsTheValue)
{
    const std::string property = std::string("zarvo2d.particle_tracing.") + GetParam().property;
    // Read before the assignment, since only a comparison with this value can show that a refused
    // one left no trace.
    const std::string before = pyValue(property);
    // "None" means the statement raised nothing, and the answer is then replaced by the value read
    // back. For "coefficient_of_restitution = 1" that is "1.0", which shows the conversion to a
    // real number; "mass = -1" keeps the text of its IndexError instead.
    std::string answer = py(std::string("zarvo2d.particle_tracing.") + GetParam().assignment);
    if (answer == "None")
        answer = pyValue(property);
    else
        EXPECT_EQ(pyValue(property), before) << "a refused value changes nothing";
    EXPECT_EQ(answer, GetParam().answer);
}

// Several ranges are tried at their edges: 200 particles are taken, 0 and 201 refused. The
// position (0.6, 0.6) is wrong in both coordinates and reports x, so x is checked first. Cases are
// named by their index, because a test name may not hold the spaces and signs of an assignment; a
// case inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScriptParticleSetting,
    ::testing::Values(
        SettingCase{"number_of_particles = 200", "number_of_particles", "200"},
        SettingCase{"number_of_particles = 0", "number_of_particles",
                    "IndexError: Number of particles is out of range (1 - 200)."},
        SettingCase{"number_of_particles = 201", "number_of_particles",
                    "IndexError: Number of particles is out of range (1 - 200)."},
        SettingCase{"maximum_number_of_steps = 10", "maximum_number_of_steps", "10"},
        SettingCase{"maximum_number_of_steps = 100001", "maximum_number_of_steps",
                    "IndexError: Maximum number of steps is out of range (10 - 1e5)."},
        SettingCase{"multiple_show_particles = 501", "multiple_show_particles",
                    "IndexError: Number of multiple show particles is out of range (1 - 500)."},
        SettingCase{"coefficient_of_restitution = 1", "coefficient_of_restitution", "1.0"},
        SettingCase{"coefficient_of_restitution = 1.5", "coefficient_of_restitution",
                    "IndexError: Coefficient of restitution must be between 0 (collide "
                    "inelastically) and 1 (collide elastically)."},
        SettingCase{"mass = -1", "mass", "IndexError: Particle mass cannot be negative."},
        SettingCase{"charge = -1.602e-19", "charge", "-1.602e-19"},
        SettingCase{"particles_dispersion = -0.1", "particles_dispersion",
                    "IndexError: Particles dispersion cannot be negative."},
        SettingCase{"drag_force_density = -1", "drag_force_density",
                    "IndexError: Drag force density cannot be negative."},
        SettingCase{"drag_force_reference_area = -1", "drag_force_reference_area",
                    "IndexError: Drag force area cannot be negative."},
        SettingCase{"drag_force_coefficient = -1", "drag_force_coefficient",
                    "IndexError: Drag force coefficient cannot be negative."},
        SettingCase{"maximum_relative_error = -1", "maximum_relative_error",
                    "IndexError: Maximum relative error cannot be negative."},
        SettingCase{"maximum_step = 0.001", "maximum_step", "0.001"},
        SettingCase{"maximum_step = -0.001", "maximum_step",
                    "IndexError: Maximum step cannot be negative."},
        SettingCase{"collor_by_velocity = 0", "collor_by_velocity", "False"},
        SettingCase{"butcher_table_type = 'dormand-prince'", "butcher_table_type",
                    "'dormand-prince'"},
        SettingCase{"butcher_table_type = 'euler'", "butcher_table_type",
                    "ValueError: Invalid argument. Valid keys: heun-euler, bogacki-shampine, "
                    "fehlberg, cash-karp, dormand-prince"},
        // The empty scene's box is (-0.5, -0.5) to (0.5, 0.5); its edge belongs to it.
        SettingCase{"initial_position = (0.5, -0.5)", "initial_position", "[0.5, -0.5]"},
        SettingCase{"initial_position = (0.6, 0)", "initial_position",
                    "IndexError: The x coordinate is out of range."},
        SettingCase{"initial_position = (0.6, 0.6)", "initial_position",
                    "IndexError: The x coordinate is out of range."},
        SettingCase{"initial_position = [0, -0.7]", "initial_position",
                    "IndexError: The y coordinate is out of range."},
        SettingCase{"initial_position = (0.1,)", "initial_position",
                    "ValueError: Value of position is not defined."},
        SettingCase{"initial_velocity = (1, 2, 3)", "initial_velocity",
                    "ValueError: initial_velocity must hold 2 numbers (vx, vy), not 3"},
        SettingCase{"initial_velocity = [5]", "initial_velocity",
                    "ValueError: Value of velocity is not defined."},
        SettingCase{"custom_force = (1, 2, 3, 4)", "custom_force",
                    "ValueError: custom_force must hold 3 numbers (Fx, Fy, Fz), not 4"},
        SettingCase{"custom_force = []", "custom_force",
                    "ValueError: Value of force is not defined."},
        SettingCase{"custom_force = (1, 2)", "custom_force",
                    "ValueError: Value of force is not defined."},
        SettingCase{"custom_force = 5", "custom_force",
                    "TypeError: custom_force must be a list of numbers, not 5 (int)"},
        SettingCase{"mass = 'heavy'", "mass",
                    "TypeError: mass must be a number, not 'heavy' (str)"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// One numeric and one boolean property are tried, and both must refuse deletion with the same
// exception.
TEST_F(ScriptParticleTracing, PropertiesRefuseDeletion)
{
    EXPECT_EQ(py("del zarvo2d.particle_tracing.mass"), "NotImplementedError: __del__");
    EXPECT_EQ(py("del zarvo2d.particle_tracing.collor_by_velocity"),
              "NotImplementedError: __del__");
}

TEST_F(ScriptParticleTracing, SolveRefusals)
{
    // A new object is made directly from the type. SetUp has just cleared the problem, so there is
    // no solution to trace in.
    EXPECT_EQ(py("zarvo2d.__ParticleTracing__().solve()"), "ValueError: Problem is not solved.");
    // Without trajectories positions answers three empty lists, one per coordinate, whereas times
    // raises.
    EXPECT_EQ(pyValue("zarvo2d.__ParticleTracing__().positions()"), "[[], [], []]");
    EXPECT_EQ(py("zarvo2d.__ParticleTracing__().times()"),
              "RuntimeError: Trajectories of particles are not solved.");
    // The problem is unsolved here as well, yet the answer is the TypeError: the argument's type
    // is checked before the state of the problem.
    EXPECT_EQ(py("zarvo2d.particle_tracing.solve(5)"),
              "TypeError: initial_positions must be a list of points, not 5 (int)");
}

TEST_F(ScriptParticleTracing, ElectronCirclesWithTheRadiusOfItsMomentum)
{
    // The name pt stays defined in the interpreter and is used by the later calls of this test.
    ASSERT_EQ(py(uniformFieldScript + "problem.solve()\npt = zarvo2d.particle_tracing"), "None");
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    // The formula for the radius takes a constant mass, so the relativistic correction is off. Two
    // particles are needed for the list lengths below to be right or wrong, and 300 steps fix the
    // length of the trajectories.
    ASSERT_EQ(py("pt.include_relativistic_correction = False\n"
                 "pt.maximum_number_of_steps = 300\n"
                 "pt.number_of_particles = 2\n"),
              "None");

    // Lists of the wrong length are refused and keep nothing.
    const std::pair<const char*, const char*> refusals[] = {
        {"pt.solve([[0.002, 0.002]])",
         "ValueError: Number of initial positions is not equal to number of particles."},
        {"pt.solve([], [[1e6, 0]])",
         "ValueError: Number of initial velocities is not equal to number of particles."},
        {"pt.solve(particle_charges = [1.602e-19])",
         "ValueError: Number of particle charges is not equal to number of particles."},
        {"pt.solve(particle_masses = [1, 2, 3])",
         "ValueError: Number of partical masses is not equal to number of particles."},
        {"pt.solve([[0.002], [0.002, 0.002]])",
         "ValueError: initial_positions[0] must hold 2 numbers (x, y), not 1"},
    };
    // The answer is cut to the length of the expected text, so anything the message adds after it
    // is ignored.
    for (const auto& [call, answer] : refusals)
        EXPECT_EQ(py(call).substr(0, std::string(answer).size()), answer) << call;
    // Had one of the refused calls started tracing, times would now answer lists instead of
    // raising.
    EXPECT_EQ(py("zarvo2d.particle_tracing.times()"),
              "RuntimeError: Trajectories of particles are not solved.");

    // Two electrons of the settings' start and speed, by keyword; the lists given stay as they
    // were.
    ASSERT_EQ(py("start = [[0.002, 0.002], [0.002, 0.002]]\n"
                 "pt.solve(initial_positions = start, initial_velocities = [(1e6, 0), (1e6, 0)])\n"
                 "x, y, z = pt.positions()\n"
                 "vx, vy, vz = pt.velocities()\n"
                 "t = pt.times()\n"),
              "None");
    // The caller's list must come back unchanged after solve has read it.
    EXPECT_EQ(pyValue("start"), "[[0.002, 0.002], [0.002, 0.002]]");
    // The outer lists hold one entry per particle, here two.
    EXPECT_EQ(pyValue("len(x), len(y), len(z), len(vx), len(t)"), "(2, 2, 2, 2, 2)");
    // 300 steps have 301 end points. A trajectory that stopped early would be shorter and might
    // not close the circle that the widths below are taken from.
    EXPECT_EQ(pyValue("len(x[0]) == len(z[0]) == len(t[0]) == 301"), "True");

    // B along y turns a particle starting along x in the x-z plane about (x0, 0, r).
    const double radius = electronMass * 1e6 / (elementaryCharge * fluxDensity);
    // The expected radius is 9.109e-31 * 1e6 / (1.602e-19 * 0.01), about 5.69e-4 m. Both particles
    // start alike, so both must match it.
    for (const std::string particle : {"0", "1"}) {
        SCOPED_TRACE("particle " + particle);
        const std::string x = "x[" + particle + "]", z = "z[" + particle + "]";
        // Half the extent in x is the radius only if the path reaches both sides of the circle,
        // which takes a full turn.
        const double fromWidth = std::stod(pyValue("(max(" + x + ") - min(" + x + ")) / 2"));
        // The path starts at z = 0 and bends towards positive z, so its highest point lies one
        // diameter up.
        const double fromHeight = std::stod(pyValue("max(" + z + ") / 2"));
        EXPECT_NEAR(fromWidth, radius, 0.01 * radius);
        EXPECT_NEAR(fromHeight, radius, 0.01 * radius);
        RecordProperty("radius_from_width_" + particle, ::testing::PrintToString(fromWidth));
        RecordProperty("radius_from_height_" + particle, ::testing::PrintToString(fromHeight));
        // The radius goes into a Python expression as text. std::to_string would keep six
        // decimals, 0.000569 here, and lose digits.
        const std::string r = ::testing::PrintToString(radius);
        // The largest distance of a point from the circle with its centre at x = 0.002 and z = r.
        // The two extents alone would also fit a path of another shape with the same width and
        // height.
        const double worst =
            std::stod(pyValue("max(abs(((xi - 0.002)**2 + (zi - " + r + ")**2)**0.5 - " + r +
                              ") for xi, zi in zip(" + x + ", " + z + "))"));
        EXPECT_LT(worst, 0.01 * radius);
        // The force is at right angles to the field, so nothing pushes the particle along y and
        // the coordinate keeps its start value up to rounding.
        EXPECT_EQ(pyValue("all(abs(yi - 0.002) < 1e-15 for yi in y[" + particle + "])"), "True");
        // The magnetic force does no work.
        EXPECT_EQ(pyValue("all(abs((a*a + c*c)**0.5 - 1e6) < 1e4 for a, c in zip(vx[" + particle +
                          "], vz[" + particle + "]))"),
                  "True");
    }
    // Keeps the width of the circle, about 0.00114 m, below half of the side, 0.002 m. A weaker
    // field or a faster particle would break this first.
    EXPECT_LT(radius, side / 4);

    // A refused solve keeps the trajectories of the last one.
    EXPECT_EQ(py("pt.solve([[0, 0]])").rfind("ValueError", 0), 0u);
    EXPECT_EQ(pyValue("len(pt.times())"), "2");
}

} // namespace
