// Particles pushed by the electric field of the electrostatic and the current field, solved and
// traced by a script: from rest in the uniform field E = U / d of a square of side d between a
// side held at 0 V and one at -U, x = x0 + q E t^2 / (2 m) until the particle reaches the far
// side; a particle that nothing moves stops at once and the script is told why.
#include "debug_capture.h"
#include "script_environment.h"
#include "vosmek2d/problem.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr double side = 0.01;    // m
constexpr double voltage = 10.0; // V: E = 1000 V/m along x
constexpr double field = voltage / side;
constexpr double startX = 0.001, startY = 0.005;

// The square with the potential 0 on its left side and -U on its right one, no flux through the
// others; `field` is the field id, `potential`, `flux` and `material` its names.
std::string uniformField(const std::string& id, const std::string& potential,
                         const std::string& flux, const std::string& material)
{
    return "problem = zarvo2d.problem(clear = True)\n"
           "problem.coordinate_type = 'planar'\n"
           "f = zarvo2d.field('" +
           id +
           "')\n"
           "f.analysis_type = 'steadystate'\n"
           "f.add_boundary('Zero', '" +
           potential + "', {'" + potential +
           "': 0})\n"
           "f.add_boundary('Minus', '" +
           potential + "', {'" + potential + "': -" + std::to_string(voltage) +
           "})\n"
           "f.add_boundary('Free', '" +
           flux + "', {'" + flux +
           "': 0})\n"
           "f.add_material('Medium', {'" +
           material +
           "': 1})\n"
           "g = zarvo2d.geometry\n"
           "d = " +
           std::to_string(side) +
           "\n"
           "g.add_edge(0, 0, d, 0, boundaries = {'" +
           id +
           "': 'Free'})\n"
           "g.add_edge(d, 0, d, d, boundaries = {'" +
           id +
           "': 'Minus'})\n"
           "g.add_edge(d, d, 0, d, boundaries = {'" +
           id +
           "': 'Free'})\n"
           "g.add_edge(0, d, 0, 0, boundaries = {'" +
           id +
           "': 'Zero'})\n"
           "g.add_label(d / 2, d / 2, materials = {'" +
           id +
           "': 'Medium'})\n"
           "problem.solve()\n"
           "pt = zarvo2d.particle_tracing\n"
           "pt.initial_position = [" +
           std::to_string(startX) + ", " + std::to_string(startY) + "]\n";
}

struct FieldCase {
    const char* id;
    const char* potential;
    const char* flux;
    const char* material;
};

class ScriptFieldParticles : public ::testing::TestWithParam<FieldCase>
{
protected:
    void SetUp() override
    {
        const FieldCase& c = GetParam();
        ASSERT_EQ(py(uniformField(c.id, c.potential, c.flux, c.material)), "None");
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    /// The engine's step diagnostics, kept out of the test output.
    DebugCapture debug;
};

} // namespace

// The defaults: a particle of charge 1.602e-19 C and mass 9.109e-31 kg with the relativistic
// mass; its speed stays below 2e6 m/s, so the classical motion holds within 1e-4. Without the
// correction it holds to the integrator's error.
TEST_P(ScriptFieldParticles, ParticleFromRestFollowsTheUniformAcceleration)
{
    const double q = 1.602e-19, m = 9.109e-31;
    for (const bool relativistic : {true, false}) {
        SCOPED_TRACE(relativistic ? "relativistic mass (default)" : "classical mass");
        ASSERT_EQ(py(std::string("pt.include_relativistic_correction = ") +
                     (relativistic ? "True" : "False") +
                     "\n"
                     "import io, contextlib\n"
                     "out = io.StringIO()\n"
                     "with contextlib.redirect_stdout(out):\n"
                     "    pt.solve()\n"
                     "x, y, z = pt.positions()\n"
                     "t = pt.times()\n"),
                  "None");
        // It reaches the far side, where it stops; nothing to warn of.
        EXPECT_EQ(pyValue("out.getvalue()"), "''");
        const int points = std::stoi(pyValue("len(t[0])"));
        ASSERT_GT(points, 10);
        EXPECT_NEAR(pyNumber("x[0][-1]"), side, 1e-9);
        const double tolerance = relativistic ? 1e-4 : 1e-8;
        double worst = 0.0;
        // The last point is the crossing, recorded at the end of its whole step.
        for (int i = 1; i + 1 < points; i++) {
            const std::string at = "[0][" + std::to_string(i) + "]";
            const double time = pyNumber("t" + at);
            const double moved = q * field * time * time / (2 * m);
            const double error = std::abs(pyNumber("x" + at) - startX - moved) / moved;
            worst = std::max(worst, error);
            EXPECT_LT(error, tolerance) << "point " << i << " at " << time << " s";
            EXPECT_NEAR(pyNumber("y" + at), startY, 1e-12);
        }
        // The first step moves it by a tenth of the longest one (d / 80), not by nothing.
        const double first = pyNumber("x[0][1]") - startX;
        EXPECT_NEAR(first, side / 800, 1e-3 * side / 800);
        std::printf("  %s, %s: %d points, x(t) within %.2e of x0 + qEt^2/(2m), arrives at %.4g "
                    "s (closed form %.4g s)\n",
                    GetParam().id, relativistic ? "relativistic" : "classical", points, worst,
                    pyNumber("t[0][-2]"), std::sqrt(2 * m * (side - startX) / (q * field)));
    }
}

// Without charge nothing pushes the particle at rest: it stops at its start, and the script is
// told why.
TEST_P(ScriptFieldParticles, ParticleThatNothingMovesStopsAndSaysWhy)
{
    ASSERT_EQ(py("import io, contextlib\n"
                 "out = io.StringIO()\n"
                 "with contextlib.redirect_stdout(out):\n"
                 "    pt.solve(particle_charges = [0.0])\n"),
              "None");
    EXPECT_EQ(pyValue("len(pt.times()[0])"), "1");
    EXPECT_EQ(pyValue("out.getvalue()"),
              "'Warning: Particle 1 stopped early at 0 s after 0 steps: it is at rest and no "
              "force acts on it at its start.\\n'");
}

INSTANTIATE_TEST_SUITE_P(
    ElectricFields, ScriptFieldParticles,
    ::testing::Values(FieldCase{"electrostatic", "electrostatic_potential",
                                "electrostatic_surface_charge_density",
                                "electrostatic_permittivity"},
                      FieldCase{"current", "current_potential", "current_inward_current_flow",
                                "current_conductivity"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.id); });
