// Arcs after meshing, through scripts: every element edge on an arc lies on the arc, whatever
// the number of segments the arc is drawn with and however fine the mesh, so that areas, net
// currents and energies come out as the closed forms give them.
#include "script_environment.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// Builds a planar magnetic problem of circles drawn as four quarter arcs of `segments` segments
// each; `curved(segments, area, hole)` meshes and solves a disc (or an annulus around a hole)
// of radius R with the area limit and returns the relative error of its cross section.
const char* const circles = R"(
import math
R = 0.01

def circle(g, r, segments, boundary = None):
    points = [(r, 0), (0, r), (-r, 0), (0, -r)]
    for k in range(4):
        (x1, y1), (x2, y2) = points[k], points[(k + 1) % 4]
        boundaries = {"magnetic": boundary} if boundary else {}
        g.add_edge(x1, y1, x2, y2, angle = 90, segments = segments, boundaries = boundaries)

def new_problem():
    problem = zarvo2d.problem(clear = True)
    problem.coordinate_type = "planar"
    problem.mesh_type = "triangle"
    m = zarvo2d.field("magnetic")
    m.analysis_type = "steadystate"
    m.add_boundary("A = 0", "magnetic_potential", {"magnetic_potential_real": 0})
    return problem, m

def curved(segments, area, hole):
    problem, m = new_problem()
    m.polynomial_order = 1
    m.add_material("Air", {"magnetic_permeability": 1})
    g = zarvo2d.geometry
    circle(g, R, segments, "A = 0")
    exact = math.pi * R * R
    if hole:
        circle(g, R / 2, segments, "A = 0")
        g.add_label(0, 0, materials = {"magnetic": "none"})
        exact = exact * 3 / 4
    label = g.add_label(0.75 * R, 0, area = area, materials = {"magnetic": "Air"})
    problem.solve()
    return m.volume_integrals([label])["S"] / exact - 1

# A round wire of radius R in a square box of air, the wire meshed with the area limit; returns
# the relative error of the wire's cross section.
def wire(segments, area, mesh_type = "triangle"):
    label, m = wire_field(segments, area, mesh_type)
    return m.volume_integrals([label])["S"] / (math.pi * R * R) - 1

# The same, solved; returns the wire's label and the field.
def wire_field(segments, area, mesh_type = "triangle", order = 1):
    problem, m = new_problem()
    problem.mesh_type = mesh_type
    m.polynomial_order = order
    m.add_material("Air", {"magnetic_permeability": 1})
    m.add_material("Wire", {"magnetic_permeability": 1,
                            "magnetic_current_density_external_real": 1e6})
    g = zarvo2d.geometry
    s = 2 * R
    for x1, y1, x2, y2 in ((-s, -s, s, -s), (s, -s, s, s), (s, s, -s, s), (-s, s, -s, -s)):
        g.add_edge(x1, y1, x2, y2, boundaries = {"magnetic": "A = 0"})
    circle(g, R, segments)
    label = g.add_label(0, 0, area = area, materials = {"magnetic": "Wire"})
    g.add_label(1.5 * R, 1.5 * R, materials = {"magnetic": "Air"})
    problem.solve()
    return label, m

# |B| at the point of the rim at the angle (degrees) and at the points 1e-9 R away from it in
# sixteen directions.
def rim_values(m, degrees):
    mu0 = 4e-7 * math.pi
    x, y = R * math.cos(math.radians(degrees)), R * math.sin(math.radians(degrees))
    around = []
    for k in range(16):
        d = 2 * math.pi * (k + 0.5) / 16
        around.append(mu0 * m.local_values(x + 1e-9 * R * math.cos(d),
                                           y + 1e-9 * R * math.sin(d))["Hr"])
    return mu0 * m.local_values(x, y)["Hr"], around
)";

// A coaxial cable in the plane drawn with the defaults (three segments per arc, no area limit):
// the inner conductor up to a carries the current I, the outer one from b to c carries it back,
// the potential is held at 0 on the outside. Its energy per metre has a closed form.
const char* const coax = R"(
a, b, c, I = 0.001, 0.003, 0.004, 10.0

def coax_energy():
    mu0 = 4e-7 * math.pi
    outer = (c**4 * math.log(c / b) - c**2 * (c**2 - b**2) + (c**4 - b**4) / 4) / (c**2 - b**2)**2
    return mu0 * I * I / (4 * math.pi) * (0.25 + math.log(b / a) + outer)

def coax():
    problem, m = new_problem()
    m.add_material("Inner", {"magnetic_permeability": 1,
                             "magnetic_current_density_external_real": I / (math.pi * a * a)})
    m.add_material("Gap", {"magnetic_permeability": 1})
    m.add_material("Outer", {"magnetic_permeability": 1,
                             "magnetic_current_density_external_real":
                                 -I / (math.pi * (c * c - b * b))})
    g = zarvo2d.geometry
    circle(g, a, 3)
    circle(g, b, 3)
    circle(g, c, 3, "A = 0")
    g.add_label(0, 0, materials = {"magnetic": "Inner"})
    g.add_label((a + b) / 2, 0, materials = {"magnetic": "Gap"})
    g.add_label((b + c) / 2, 0, materials = {"magnetic": "Outer"})
    return problem, m
)";

class ScriptCurvedEdges : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(py(circles), "None");
        ASSERT_EQ(py(coax), "None");
    }
    static void TearDownTestSuite() { py("zarvo2d.problem(clear = True)"); }
};

} // namespace

// The element edges that the mesher makes on an arc follow it exactly, on the convex side (a
// disc) and on the concave side (the rim of a hole), for few and many segments and down to fine
// meshes, where a circle of three segments used to fold its boundary elements.
TEST_F(ScriptCurvedEdges, AreasOfDiscsAndAnnuliAreExact)
{
    for (const char* hole : {"False", "True"})
        for (const int segments : {3, 5, 20})
            for (const char* area : {"0", "1e-5", "1e-6", "1e-7"}) {
                const std::string call =
                    "curved(" + std::to_string(segments) + ", " + area + ", " + hole + ")";
                EXPECT_NEAR(pyNumber(call), 0.0, 1e-12) << call;
            }
}

// A fine mesh inside a circle of few segments: the nodes that the mesher puts on a segment lie
// farther from the arc than the elements outside are high, and moved onto the arc they would
// fold those elements. The arcs are cut finer until nothing folds, in every mesh type.
TEST_F(ScriptCurvedEdges, FineMeshesInsideCirclesOfFewSegmentsDoNotFold)
{
    const char* const calls[] = {"wire(3, 1e-7)", "wire(5, 3e-8)", "wire(20, 1e-7)",
                                 "wire(3, 1e-7, 'triangle_quad_fine_division')"};
    for (const char* call : calls)
        EXPECT_NEAR(pyNumber(call), 0.0, 1e-12) << call;
}

// A mesh that fails says why, as the log does: here two squares, one of them without a label.
TEST_F(ScriptCurvedEdges, AFailedMeshReachesTheScriptWithItsReason)
{
    EXPECT_EQ(py("problem, m = new_problem()\n"
                 "m.add_material('Air', {'magnetic_permeability': 1})\n"
                 "g = zarvo2d.geometry\n"
                 "for x0 in (0, 2):\n"
                 "    for p, q, s, t in ((0, 0, 1, 0), (1, 0, 1, 1), (1, 1, 0, 1), (0, 1, 0, 0)):\n"
                 "        g.add_edge(x0 + p, q, x0 + s, t, boundaries = {'magnetic': 'A = 0'})\n"
                 "g.add_label(0.5, 0.5, materials = {'magnetic': 'Air'})\n",
                 "problem.mesh()"),
              "RuntimeError: Problem is not meshed. Some areas do not have a marker. The area "
              "bounded by the edges 4, 5, 6, 7 has no label. Add a label inside it: one with a "
              "material, or one without any material to make the area a hole.");
}

// A local value at a mesh vertex on the rim of a round wire (the ends of the quarter arcs and of
// their segments) comes from one element that holds the vertex: it is the limit of the field
// inside that element, as a point a hair away in it shows, and near the closed form.
TEST_F(ScriptCurvedEdges, LocalValuesAtVerticesOnARimComeFromAnElementThatHoldsThem)
{
    ASSERT_EQ(py("label, m = wire_field(3, 0, order = 2)"), "None");
    const double closedForm = 4e-7 * M_PI * 1e6 * 0.01 / 2; // mu0 J R / 2
    for (const int degrees : {0, 30, 60, 90, 120}) {
        py("value, around = rim_values(m, " + std::to_string(degrees) + ")");
        const double value = pyNumber("value");
        EXPECT_NEAR(value, closedForm, 0.03 * closedForm) << degrees;
        EXPECT_LT(pyNumber("min(abs(a - value) for a in around)"), 1e-6 * closedForm)
            << degrees << ": " << pyValue("value, around");
    }
}

TEST_F(ScriptCurvedEdges, CoaxialCableCarriesNoNetCurrentAndAdaptsToItsEnergy)
{
    ASSERT_EQ(py("problem, m = coax()\nproblem.solve()"), "None");
    // Each conductor's current is its current density times its area.
    EXPECT_NEAR(pyNumber("m.volume_integrals()['Iextr'] / I"), 0.0, 1e-12);
    EXPECT_NEAR(pyNumber("m.volume_integrals([0])['Iextr'] / I"), 1.0, 1e-12);
    // A conforming solution never stores more energy than the exact field.
    EXPECT_LT(pyNumber("m.volume_integrals()['Wm'] / coax_energy() - 1"), 1e-12);

    // Each kind of adaptivity on its own converges to the exact energy, not to that of a
    // boundary off the circles: a relative error of 1e-2 % in the energy norm is 1e-8 of the
    // energy.
    for (const char* type : {"h-adaptivity", "p-adaptivity", "hp-adaptivity"}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(py(std::string("problem, m = coax()\n"
                                 "m.adaptivity_type = '") +
                     type +
                     "'\n"
                     "m.adaptivity_parameters['tolerance'] = 1e-2\n"
                     "m.adaptivity_parameters['steps'] = 30\n"
                     "problem.solve()"),
                  "None");
        const double error = pyNumber("m.volume_integrals()['Wm'] / coax_energy() - 1");
        std::printf("  %s: relative energy error %.3e after %s steps\n", type, error,
                    pyValue("len(m.adaptivity_info()['dofs'])").c_str());
        EXPECT_LT(error, 1e-7);
        EXPECT_GT(error, -1e-7);
    }
}
