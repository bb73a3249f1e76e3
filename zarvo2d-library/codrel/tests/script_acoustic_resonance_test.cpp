// A frequency sweep from a script: a closed duct of length L driven by a piston, built, meshed and
// solved by the script at every frequency, answers most strongly at its first resonance c / (2 L).
#include "script_environment.h"

#include <cstdio>

namespace
{

const char* const sweepScript = R"(
def closed_duct_response(f, L = 1.0, H = 0.1):
    problem = zarvo2d.problem(clear = True)
    problem.frequency = f
    acoustic = zarvo2d.field("acoustic")
    acoustic.analysis_type = "harmonic"
    acoustic.polynomial_order = 3
    acoustic.number_of_refinements = 0
    acoustic.add_boundary("Piston", "acoustic_normal_acceleration",
                          {"acoustic_normal_acceleration_real": 1,
                           "acoustic_normal_acceleration_imag": 0})
    acoustic.add_boundary("Wall", "acoustic_normal_acceleration",
                          {"acoustic_normal_acceleration_real": 0,
                           "acoustic_normal_acceleration_imag": 0})
    acoustic.add_material("Air", {"acoustic_density": 1.25, "acoustic_speed": 343})
    g = zarvo2d.geometry
    g.add_edge(0, 0, L, 0, boundaries = {"acoustic": "Wall"})
    g.add_edge(L, 0, L, H, boundaries = {"acoustic": "Wall"})
    g.add_edge(L, H, 0, H, boundaries = {"acoustic": "Wall"})
    g.add_edge(0, H, 0, 0, boundaries = {"acoustic": "Piston"})
    g.add_label(L / 2, H / 2, area = 0.002, materials = {"acoustic": "Air"})
    problem.solve()
    return acoustic.local_values(L - 1e-6, H / 2)["p"]

sweep = [168.0 + 0.5 * k for k in range(15)]
responses = [closed_duct_response(f) for f in sweep]
peak = sweep[responses.index(max(responses))]
)";

TEST(ScriptAcousticSweep, ClosedDuctPeaksAtItsFirstResonance)
{
    ASSERT_EQ(py(sweepScript), "None");
    const double peak = pyNumber("peak"), resonance = 343.0 / 2.0;
    std::printf("  response peaks at %.2f Hz (c / 2L = %.2f Hz)\n", peak, resonance);
    EXPECT_NEAR(peak, resonance, 0.005 * resonance);
    py("zarvo2d.problem(clear = True)");
}

} // namespace
