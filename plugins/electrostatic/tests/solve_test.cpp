// Electrostatic problems opened from problem files and solved through the problem's solve road
// (meshing, the block's weak form with the plug-in's forms, the linear solver), against closed
// forms: the potential (also of a charge density in the coordinates), the energy, the charge, and
// the Maxwell force by the egg shell and on edges. The plates' dimensions are binary fractions:
// the problem file keeps coordinates in single precision.
#include "solved_problem.h"
#include "weakform/func.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

constexpr double eps0 = 8.8541878128e-12;

class ElectrostaticSolve : public SolvedProblem
{
protected:
    /// The largest difference to the exact potential over a grid of the rectangle.
    double largestError(double x0, double x1, double y0, double y1,
                        const std::function<double(double, double)>& exact)
    {
        const auto phi = solution();
        // Just inside the edges, where every point lies in an element.
        const double inset = 1e-4;
        double error = 0.0;
        for (int i = 0; i <= 20; i++)
            for (int j = 0; j <= 10; j++) {
                const double s = std::clamp(i / 20.0, inset, 1.0 - inset);
                const double r = std::clamp(j / 10.0, inset, 1.0 - inset);
                const double x = x0 + (x1 - x0) * s, y = y0 + (y1 - y0) * r;
                const auto value = phi->get_pt_value(x, y);
                if (!value) {
                    ADD_FAILURE() << "no value at (" << x << ", " << y << ")";
                    return 1e300;
                }
                error = std::max(error, std::abs(value->val[0] - exact(x, y)));
            }
        return error;
    }
};

void report(const char* name, double computed, double exact)
{
    std::printf("  %-32s %.12e  closed form %.12e  relative error %.1e\n", name, computed, exact,
                std::abs(computed - exact) / std::abs(exact));
}

// The plate capacitor of plate_capacitor.z2d: uniform field V / d in the gap.
TEST_F(ElectrostaticSolve, PlateCapacitor)
{
    ASSERT_NE(solve("plate_capacitor.z2d", "electrostatic"), nullptr);
    const double w = 0.125, d = 0.015625, V = 100.0;
    EXPECT_LT(largestError(0, w, 0, d, [&](double, double y) { return V * y / d; }), 1e-10 * V);

    const double C = eps0 * w / d;
    selectLabels({0, 1});
    const double energy = volumeIntegrals()["electrostatic_energy"];
    report("energy", energy, 0.5 * C * V * V);
    EXPECT_NEAR(energy, 0.5 * C * V * V, 1e-8 * 0.5 * C * V * V);

    // The charge of the lower plate (the body across its edge) and of what lies above the
    // inner edge at d / 2 (the upper plate): -C V and C V.
    selectEdges({0});
    EXPECT_NEAR(surfaceIntegrals()["electrostatic_charge"], -C * V, 1e-8 * C * V);
    selectEdges({6});
    EXPECT_NEAR(surfaceIntegrals()["electrostatic_charge"], C * V, 1e-8 * C * V);
}

// The force on the upper plate, eps0 V^2 w / (2 d^2) downwards: the same on its face (a boundary
// edge of the field with air on its one side) and on the inner edge in the air at d / 2 (air on
// both sides: the force on what lies to its left, above); the lower plate feels the opposite
// force. The torque about the origin is x F_y - y F_x.
TEST_F(ElectrostaticSolve, ForceOnThePlatesFromTheirEdges)
{
    ASSERT_NE(solve("plate_capacitor.z2d", "electrostatic"), nullptr);
    const double w = 0.125, d = 0.015625, V = 100.0;
    const double pull = -eps0 * V * V * w / (2 * d * d);
    struct Case {
        int edge;
        double forceY;
    };
    for (const Case& c : {Case{3, pull}, Case{6, pull}, Case{0, -pull}}) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        selectEdges({c.edge});
        const QMap<QString, double> values = surfaceIntegrals();
        EXPECT_NEAR(values["electrostatic_tensor_y"], c.forceY, 1e-8 * std::abs(pull));
        EXPECT_NEAR(values["electrostatic_tensor_x"], 0.0, 1e-8 * std::abs(pull));
        EXPECT_NEAR(values["electrostatic_tensor_torque"], 0.5 * w * c.forceY,
                    1e-8 * std::abs(w * pull));
    }
}

// The upper plate as an area of its own: the egg shell around it gives the force between the
// plates within 1 %, the same as its lower face does (an inner edge with air on one side only);
// the torque of the downward pull about the origin is clockwise, x F_y.
TEST_F(ElectrostaticSolve, EggShellForceBetweenThePlates)
{
    ASSERT_NE(solve("plate_force.z2d", "electrostatic"), nullptr);
    const double w = 0.125, d = 0.015625, V = 100.0;
    const double pull = -eps0 * V * V * w / (2 * d * d);

    selectLabels({2});
    const QMap<QString, double> shell = volumeIntegrals();
    ASSERT_TRUE(shell.contains("electrostatic_tensor_force_y"));
    report("egg-shell force y", shell["electrostatic_tensor_force_y"], pull);
    EXPECT_NEAR(shell["electrostatic_tensor_force_y"], pull, 0.01 * std::abs(pull));
    EXPECT_NEAR(shell["electrostatic_tensor_force_x"], 0.0, 0.01 * std::abs(pull));
    EXPECT_NEAR(shell["electrostatic_tensor_torque"], 0.5 * w * pull, 0.01 * std::abs(w * pull));

    selectEdges({3});
    const double face = surfaceIntegrals()["electrostatic_tensor_y"];
    report("force on the face", face, pull);
    EXPECT_NEAR(face, shell["electrostatic_tensor_force_y"], 1e-3 * std::abs(pull));
    // All labels selected: nothing around them, no force.
    selectLabels({0, 1, 2});
    EXPECT_FALSE(volumeIntegrals().contains("electrostatic_tensor_force_y"));
}

// About the axis: phi = V ln(r / b) / ln(a / b) at p = 4, energy per length
// pi eps0 eps_r V^2 / ln(b / a).
TEST_F(ElectrostaticSolve, CoaxialCapacitor)
{
    ASSERT_NE(solve("coax.z2d", "electrostatic"), nullptr);
    const double a = 0.01, b = 0.03, h = 0.01, V = 100.0, epsr = 3.0;
    const double error = largestError(
        a, b, 0, h, [&](double r, double) { return V * std::log(r / b) / std::log(a / b); });
    std::printf("  largest potential error %.3e V\n", error);
    EXPECT_LT(error, 1e-6 * V);
    selectLabels({0});
    const double perLength = volumeIntegrals()["electrostatic_energy"] / h;
    const double exact = M_PI * eps0 * epsr * V * V / std::log(b / a);
    report("energy per length", perLength, exact);
    EXPECT_NEAR(perLength, exact, 1e-6 * exact);
}

// A charge density in the coordinates is evaluated at every integration point: rho = 12000 eps0 x
// in a dielectric of eps_r = 2 under the outline held at phi = 10 - 2 x - 3 y - 1000 x^3 (a
// Dirichlet value in x and y) gives that cubic potential, which a cubic space holds. Coordinates
// reach Python with six significant digits, which the tolerance allows for. A point value of the
// charge density gives its number there.
// A potential given to edges between two areas of the field is not held there (the spaces hold
// prescribed values on the outer boundary only): the solve says so and names the edges, and says
// nothing of edges on the outer boundary.
TEST_F(ElectrostaticSolve, PotentialOnEdgesBetweenAreasIsReportedAsNotHeld)
{
    QStringList warnings;
    const auto connection = QObject::connect(
        Zarvo2D::log(), &Log::warningMsg, [&warnings](const QString& module, const QString& text) {
            warnings << module + ": " + text;
        });

    ASSERT_NE(solve("plate_capacitor.z2d", "electrostatic"), nullptr);
    EXPECT_EQ(warnings, QStringList());

    ASSERT_NE(solve("inner_electrode.z2d", "electrostatic"), nullptr);
    EXPECT_EQ(warnings,
              QStringList{"Mesh: The edges '4, 5, 6, 7' lie between two areas of the field "
                          "'electrostatic': the values that their boundary conditions prescribe "
                          "are held on the outer boundary only, not there."});
    QObject::disconnect(connection);
}

TEST_F(ElectrostaticSolve, ChargeDensityInTheCoordinates)
{
    ASSERT_NE(solve("charge_in_x.z2d", "electrostatic"), nullptr);
    const double error = largestError(
        0, 2, 0, 1, [](double x, double y) { return 10 - 2 * x - 3 * y - 1000 * x * x * x; });
    std::printf("  largest potential error %.3e V (phi down to -8000 V)\n", error);
    EXPECT_LT(error, 1e-6 * 8000);
    EXPECT_NEAR(pointValues(1.5, 0.5)["electrostatic_charge_density"].scalar, 12000 * eps0 * 1.5,
                1e-6 * 12000 * eps0 * 1.5);
}

} // namespace
