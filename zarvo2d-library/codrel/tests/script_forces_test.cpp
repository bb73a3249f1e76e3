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

namespace
{

// A dielectric slab (relative permittivity er, length 10 mm) half inside a plate capacitor (gap d,
// plates 10 mm long and 0.5 mm thick at 0 V and V, their faces at y = 0 and y = d), in air whose
// outer edges are free of charge. `slab(shift, gap, order, refinements)` solves it with the slab
// moved by `shift` to the right (further in), `gap` of air between it and each plate, and returns
// the volume integrals of the slab and the energy of the whole; `air_edges` are the slab's edges
// with air on a side (its two ends where it touches the plates, its whole outline in the gap).
const char* const slabInCapacitor = R"(
d, t, L, V, er = 1e-3, 0.5e-3, 10e-3, 1000.0, 4.0

def slab(shift = 0.0, gap = 0.0, order = 2, refinements = 0):
    problem = zarvo2d.problem(clear = True)
    problem.coordinate_type = "planar"
    problem.mesh_type = "triangle"
    e = zarvo2d.field("electrostatic")
    e.analysis_type = "steadystate"
    e.polynomial_order = order
    e.number_of_refinements = refinements
    e.add_boundary("0 V", "electrostatic_potential", {"electrostatic_potential": 0})
    e.add_boundary("V", "electrostatic_potential", {"electrostatic_potential": V})
    e.add_boundary("Free", "electrostatic_surface_charge_density",
                   {"electrostatic_surface_charge_density": 0})
    e.add_material("Air", {"electrostatic_permittivity": 1})
    e.add_material("Slab", {"electrostatic_permittivity": er})
    g = zarvo2d.geometry
    global air_edges
    def edge(p, q, boundary = None):
        return g.add_edge(p[0], p[1], q[0], q[1],
                          boundaries = {"electrostatic": boundary} if boundary else {})
    def polygon(points, boundary = None):
        return [edge(points[k], points[(k + 1) % len(points)], boundary)
                for k in range(len(points))]
    polygon([(-15e-3, -8e-3), (25e-3, -8e-3), (25e-3, 9e-3), (-15e-3, 9e-3)], "Free")
    a, b = -5e-3 + shift, 5e-3 + shift
    if gap == 0:
        # The slab's faces on the plates are parts of the plates' faces.
        for (y, outer, plate) in ((0, -t, "0 V"), (d, d + t, "V")):
            edge((0, y), (b, y), plate)
            edge((b, y), (L, y), plate)
            edge((L, y), (L, outer), plate)
            edge((L, outer), (0, outer), plate)
            edge((0, outer), (0, y), plate)
            edge((a, y), (0, y))
        air_edges = [edge((a, 0), (a, d)), edge((b, 0), (b, d))]
    else:
        polygon([(0, -t), (L, -t), (L, 0), (0, 0)], "0 V")
        polygon([(0, d), (L, d), (L, d + t), (0, d + t)], "V")
        air_edges = polygon([(a, gap), (b, gap), (b, d - gap), (a, d - gap)])
    body = g.add_label((a + b) / 2, d / 2, materials = {"electrostatic": "Slab"})
    g.add_label(-10e-3, 5e-3, materials = {"electrostatic": "Air"})
    g.add_label(L / 2, -t / 2, materials = {"electrostatic": "none"})
    g.add_label(L / 2, d + t / 2, materials = {"electrostatic": "none"})
    problem.solve()
    return e.volume_integrals([body]), e.volume_integrals()["We"]

def work(gap, order, refinements, step = 1e-4):
    return (slab(step, gap, order, refinements)[1] -
            slab(-step, gap, order, refinements)[1]) / (2 * step)
)";

class ScriptSlabForces : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(py(slabInCapacitor), "None"); }
    static void TearDownTestSuite() { py("zarvo2d.problem(clear = True)"); }
};

constexpr double eps0 = 8.8541878128e-12;
constexpr double d = 1e-3, V = 1000.0, er = 4.0;

// Pressed against both plates the slab is drawn in by (er - 1) eps0 V^2 / (2 d), as the energy
// says; the shell around it cannot give that force (the plates' ends meet the slab, where the
// plates hold it and the field is singular), so neither component is a number: asking for one
// raises with the reason, and the energy is still there. The stress over the slab's two ends in
// air is no force on it either: reading it warns that the edges do not close around it.
TEST_F(ScriptSlabForces, SlabTouchingThePlatesHasNoShellForceAndSaysWhy)
{
    ASSERT_EQ(py("body, energy = slab()"), "None");
    for (const std::string key : {"Ftx", "Fty"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(pyValue("'" + key + "' in body"), "False");
        const std::string raised = pyValue("body['" + key + "']");
        EXPECT_EQ(raised.rfind("RuntimeError: " + key + " cannot be computed. The force along " +
                                   (key == "Ftx" ? "x" : "y") + " on the selected areas",
                               0),
                  0u)
            << raised;
        EXPECT_NE(raised.find("change of the energy"), std::string::npos) << raised;
    }
    EXPECT_GT(pyNumber("body['We']"), 0.0);

    const double closed = (er - 1) * eps0 * V * V / (2 * d);
    const double energy = pyNumber("work(0.0, 2, 0)");
    std::printf("  touching: energy derivative %.6g N/m, closed form %.6g N/m\n", energy, closed);
    EXPECT_NEAR(energy, closed, 0.02 * closed);

    ASSERT_EQ(py("body, energy = slab()\n"
                 "import io, contextlib\n"
                 "ends = zarvo2d.field('electrostatic').surface_integrals(air_edges)\n"
                 "out = io.StringIO()\n"
                 "with contextlib.redirect_stdout(out):\n"
                 "    stress = ends['Ftx']\n"
                 "    again = ends['Ftx']\n"),
              "None");
    const std::string printed = pyValue("out.getvalue()");
    EXPECT_EQ(printed.rfind("'Warning: Ftx: The Maxwell force of the selected edges is the force "
                            "on a body only where they close around it",
                            0),
              0u)
        << printed;
    EXPECT_NE(printed.find("they do not close (open ends at"), std::string::npos) << printed;
    // Once per result.
    EXPECT_EQ(pyValue("out.getvalue().count('Warning')"), "1");
}

// With 0.05 mm of air on either side the slab lies in the field: the shell's force meets the
// closed form of the layered gap, eps0 V^2 (1 / d_eff - 1 / d) / 2 with d_eff = (d - 2 g) / er +
// 2 g, and the energy derivative.
TEST_F(ScriptSlabForces, SlabInAThinGapHasTheShellForceOfTheEnergy)
{
    const double gap = 0.05e-3;
    ASSERT_EQ(py("body, energy = slab(0.0, 0.05e-3, 3, 1)"), "None");
    const double effective = (d - 2 * gap) / er + 2 * gap;
    const double closed = 0.5 * eps0 * V * V * (1 / effective - 1 / d);
    const double shell = pyNumber("body['Ftx']");
    std::printf("  gap of 0.05 mm: shell force %.6g N/m, closed form %.6g N/m\n", shell, closed);
    EXPECT_NEAR(shell, closed, 0.01 * closed);
    EXPECT_NEAR(pyNumber("body['Fty']"), 0.0, 0.01 * closed);

    // The slab's outline lies in air all round: its stress needs no warning.
    ASSERT_EQ(
        py("import io, contextlib\n"
           "out = io.StringIO()\n"
           "with contextlib.redirect_stdout(out):\n"
           "    outline = zarvo2d.field('electrostatic').surface_integrals(air_edges)['Ftx']\n"),
        "None");
    EXPECT_EQ(pyValue("out.getvalue()"), "''");
    const double outline = pyNumber("outline");
    std::printf("  gap of 0.05 mm: stress over the outline %.6g N/m\n", outline);
    EXPECT_NEAR(outline, closed, 0.03 * closed);
}

} // namespace
