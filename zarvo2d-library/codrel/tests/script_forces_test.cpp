// Magnetic forces through scripts: the Maxwell-stress force over a region, integrated over the
// egg shell of elements around it, against the Lorentz force on a coil in air and against the
// virtual work (the change of co-energy as the part moves) on an iron plunger in front of a coil.
#include "script_environment.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// A square coil (side 2 c, current density J) at the origin and a block of iron (relative
// permeability 1000) 1.4 c to its right, each inside a box of finely meshed air, all in a large box
// of air with the potential held at 0 on its outside. `forces(shift, order)` solves it with the
// iron moved by `shift` to the right and returns the integrals of the coil and of the iron and
// the energy of the whole.
const char* const coilAndPlunger = R"(
c, J, h = 0.005, 1e7, 0.05

def box(g, x1, y1, x2, y2, boundary = None):
    boundaries = {"magnetic": boundary} if boundary else {}
    for xa, ya, xb, yb in ((x1, y1, x2, y1), (x2, y1, x2, y2), (x2, y2, x1, y2), (x1, y2, x1, y1)):
        g.add_edge(xa, ya, xb, yb, boundaries = boundaries)

def forces(shift, order = 3, fine = 2e-7):
    problem = zarvo2d.problem(clear = True)
    problem.coordinate_type = "planar"
    problem.mesh_type = "triangle"
    m = zarvo2d.field("magnetic")
    m.analysis_type = "steadystate"
    m.polynomial_order = order
    m.add_boundary("A = 0", "magnetic_potential", {"magnetic_potential_real": 0})
    m.add_material("Air", {"magnetic_permeability": 1})
    m.add_material("Coil", {"magnetic_permeability": 1,
                            "magnetic_current_density_external_real": J})
    m.add_material("Iron", {"magnetic_permeability": 1000})
    g = zarvo2d.geometry
    box(g, -h, -h, h, h, "A = 0")
    box(g, -c, -c, c, c)
    box(g, -1.6 * c, -1.6 * c, 1.6 * c, 1.6 * c)
    x1, x2 = 2.4 * c + shift, 4.4 * c + shift
    box(g, x1, -c, x2, c)
    box(g, x1 - 0.4 * c, -1.4 * c, x2 + 0.4 * c, 1.4 * c)
    coil = g.add_label(0, 0, area = fine, materials = {"magnetic": "Coil"})
    g.add_label(0, 1.3 * c, area = fine, materials = {"magnetic": "Air"})
    iron = g.add_label((x1 + x2) / 2, 0, area = fine, materials = {"magnetic": "Iron"})
    g.add_label((x1 + x2) / 2, 1.2 * c, area = fine, materials = {"magnetic": "Air"})
    g.add_label(0.8 * h, 0.8 * h, materials = {"magnetic": "Air"})
    problem.solve()
    return m.volume_integrals([coil]), m.volume_integrals([iron]), m.volume_integrals()["Wm"]
)";

class ScriptForces : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(py(coilAndPlunger), "None"); }
    static void TearDownTestSuite() { py("zarvo2d.problem(clear = True)"); }
};

} // namespace

// The shell around the coil lies in air: the stress across it is the Lorentz force J x B on the
// coil, pulled towards the iron.
TEST_F(ScriptForces, MaxwellForceOnACoilInAirIsItsLorentzForce)
{
    ASSERT_EQ(py("coil, iron, energy = forces(0)"), "None");
    const double lorentz = pyNumber("coil['FLx']");
    EXPECT_GT(lorentz, 0.0);
    EXPECT_NEAR(pyNumber("coil['Ftx']"), lorentz, 0.01 * lorentz);
    EXPECT_NEAR(pyNumber("coil['Fty']"), pyNumber("coil['FLy']"), 0.01 * lorentz);
}

// The force on the iron is the change of co-energy as it moves at constant current; in a linear
// problem the co-energy is the energy. As the polynomial order rises the Maxwell-stress force
// converges to it: the difference falls with each order and ends within 2 %.
TEST_F(ScriptForces, MaxwellForceOnAnIronPlungerConvergesToTheVirtualWork)
{
    double previous = INFINITY;
    for (int order = 1; order <= 3; order++) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        ASSERT_EQ(py("order, step = " + std::to_string(order) +
                     ", 2e-4\n"
                     "coil, iron, energy = forces(0, order)\n"
                     "work = (forces(step, order)[2] - forces(-step, order)[2]) / (2 * step)"),
                  "None");
        const double work = pyNumber("work");
        // Drawn towards the coil.
        EXPECT_LT(work, 0.0);
        const double difference = std::abs(pyNumber("iron['Ftx']") / work - 1);
        std::printf("  order %d: Maxwell force %.6g N, virtual work %.6g N, off by %.2e\n", order,
                    pyNumber("iron['Ftx']"), work, difference);
        EXPECT_LT(difference, previous);
        previous = difference;
        EXPECT_NEAR(pyNumber("iron['Fty']"), 0.0, 0.02 * std::abs(work));
    }
    EXPECT_LT(previous, 0.02);
}
