// The magnetic volume and surface integrals of potentials given in closed form: areas, volumes
// and lengths, the Lorentz force and its torque, the energy and losses, and the force between two
// parallel wires from the Lorentz force, from the Maxwell stress over an egg shell and over edges.
#include "app_environment.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
#include "formula_solution.h"
#include "magnetic/magnetic_surfaceintegral.h"
#include "magnetic/magnetic_volumeintegral.h"
#include "magnetic_grid.h"
#include "thread_count.h"
#include "vosmek2d/problem_config.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;
using Formula = Vosmek::Vosmek2D::Testing::GradientFormula<20>;
using Solutions = std::vector<MeshFunctionSharedPtr<double>>;

/// The potential (value, d/dx, d/dy) at a point.
using Potential = std::function<void(double, double, double&, double&, double&)>;

Solutions solutions(const MagneticGrid& grid, const std::vector<Potential>& components)
{
    Solutions result;
    for (const Potential& p : components)
        result.push_back(std::make_shared<Formula>(grid.scene.field->initialMesh(), p));
    return result;
}

Potential linear(double a, double b, double c = 0.0)
{
    return [=](double x, double y, double& v, double& dx, double& dy) {
        v = a * x + b * y + c;
        dx = a;
        dy = b;
    };
}

struct CoordinateGuard {
    explicit CoordinateGuard(CoordinateType type)
    {
        Zarvo2D::problem()->config()->setCoordinateType(type);
    }
    ~CoordinateGuard() { Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar); }
};

QMap<QString, double> volume(MagneticGrid& grid, const Solutions& sln)
{
    const auto mesh = sln.front()->get_mesh();
    return MagneticVolumeIntegralValue::integrals(
        grid.scene.field, sln, Kit::labelNames(mesh, true), Kit::labelNames(mesh, false));
}

QMap<QString, double> surface(MagneticGrid& grid, const Solutions& sln)
{
    return MagneticSurfaceIntegralValue::integrals(grid.scene.field, sln,
                                                   Kit::selectedEdges(sln.front()->get_mesh()));
}

/// [1, 2] x [0, 1] in 4 x 4 squares of one label carrying a current density.
std::unique_ptr<MagneticGrid> unitLabel(AnalysisType analysis, const QMap<QString, Value>& values)
{
    auto grid = std::make_unique<MagneticGrid>(
        analysis, 1.0, 2.0, 4, 0.0, 1.0, 4, 1, [](double, double) { return 0; }, 4,
        [](double xa, double ya, double xb, double yb) {
            if (xa == 1.0 && xb == 1.0)
                return 0;
            if (ya == 0.0 && yb == 0.0)
                return 1;
            if (xa == 2.0 && xb == 2.0)
                return 2;
            return ya == 1.0 && yb == 1.0 ? 3 : -1;
        });
    grid->scene.labels = {grid->scene.makeMaterial("copper", values)};
    grid->link();
    grid->selectLabels({0});
    return grid;
}

TEST(MagneticVolumeIntegrals, VolumeAndCrossSectionOfALabel)
{
    struct Case {
        AnalysisType analysis;
        int components;
        int keys;
    };
    const double J = 3e5;
    for (const Case& c :
         {Case{AnalysisType_SteadyState, 1, 10}, Case{AnalysisType_Transient, 2, 11},
          Case{AnalysisType_Harmonic, 4, 14}}) {
        for (CoordinateType coordinate : {CoordinateType_Planar, CoordinateType_Axisymmetric}) {
            SCOPED_TRACE(testing::Message()
                         << "analysis " << c.analysis << ", coordinates " << coordinate);
            CoordinateGuard guard(coordinate);
            auto grid = unitLabel(c.analysis, {{"magnetic_current_density_external_real", J}});
            const auto values =
                volume(*grid, solutions(*grid, std::vector<Potential>(c.components, linear(0, 0))));
            EXPECT_EQ(values.size(), c.keys);
            EXPECT_NEAR(values["magnetic_volume"],
                        coordinate == CoordinateType_Planar ? 1.0 : 9.42477796076938, 1e-12);
            EXPECT_NEAR(values["magnetic_cross_section"], 1.0, 1e-13);
            EXPECT_NEAR(values["magnetic_current_external_real"], J, 1e-13 * J);
            EXPECT_NEAR(values["magnetic_current_total_real"], J, 1e-13 * J);
            if (coordinate == CoordinateType_Axisymmetric) {
                EXPECT_EQ(values["magnetic_lorentz_torque"], 0.0);
            }
        }
    }
}

// A = a x + b y in a label [1, 2] x [0, 1] of current density J: B = (b, -a), the force density
// J x B = J grad A and its torque about the origin J (x b - y a); the energy |B|^2 / (2 mu).
TEST(MagneticVolumeIntegrals, LorentzForceTorqueEnergyAndLossesOfAUniformField)
{
    const double J = 2e5, a = 0.3, b = -0.7, sigma = 5e6, mur = 4.0;
    const double mu = Kit::permeability(mur);
    {
        auto grid =
            unitLabel(AnalysisType_SteadyState, {{"magnetic_current_density_external_real", J},
                                                 {"magnetic_permeability", mur},
                                                 {"magnetic_conductivity", sigma}});
        const auto values = volume(*grid, solutions(*grid, {linear(a, b)}));
        EXPECT_NEAR(values["magnetic_lorentz_force_x"], J * a, 1e-12 * J);
        EXPECT_NEAR(values["magnetic_lorentz_force_y"], J * b, 1e-12 * J);
        EXPECT_NEAR(values["magnetic_lorentz_torque"], J * (1.5 * b - 0.5 * a), 1e-12 * J);
        EXPECT_NEAR(values["magnetic_energy"], (a * a + b * b) / (2 * mu), 1e-9);
        EXPECT_NEAR(values["magnetic_losses"], J * J / sigma, 1e-12 * J * J / sigma);
        EXPECT_EQ(values["magnetic_current_velocity_real"], 0.0);
    }
    // In time, u2 = dA/dt = c induces -sigma c; the current that flows is J - sigma c in every
    // integral that uses it.
    {
        const double c = 0.01;
        auto grid =
            unitLabel(AnalysisType_Transient, {{"magnetic_current_density_external_real", J},
                                               {"magnetic_conductivity", sigma}});
        const auto values = volume(*grid, solutions(*grid, {linear(a, b), linear(0, 0, c)}));
        const double flowing = J - sigma * c;
        EXPECT_NEAR(values["magnetic_current_induced_transform_real"], -sigma * c, 1e-6);
        EXPECT_NEAR(values["magnetic_current_total_real"], flowing, 1e-6);
        EXPECT_EQ(values["magnetic_current_velocity_real"], 0.0);
        EXPECT_NEAR(values["magnetic_losses"], flowing * flowing / sigma, 1e-9);
        EXPECT_NEAR(values["magnetic_lorentz_force_y"], flowing * b, 1e-6);
        EXPECT_NEAR(values["magnetic_lorentz_torque"], flowing * (1.5 * b - 0.5 * a), 1e-6);
    }
    // Harmonic amplitudes, no conductor: the time averages of the force, Re(J conj(grad A)) / 2,
    // and of the energy, |B|^2 / (4 mu) summed over both parts.
    {
        const double Ji = -1e5;
        auto grid =
            unitLabel(AnalysisType_Harmonic, {{"magnetic_current_density_external_real", J},
                                              {"magnetic_current_density_external_imag", Ji}});
        const auto values = volume(
            *grid, solutions(*grid, {linear(a, 0), linear(0, b), linear(0, 0), linear(0, 0)}));
        EXPECT_NEAR(values["magnetic_lorentz_force_x"], 0.5 * J * a, 1e-12 * J);
        EXPECT_NEAR(values["magnetic_lorentz_force_y"], 0.5 * Ji * b, 1e-12 * J);
        EXPECT_NEAR(values["magnetic_current_total_imag"], Ji, 1e-12 * J);
        EXPECT_NEAR(values["magnetic_energy"], (a * a + b * b) / (4 * Kit::mu0), 1e-9);
    }
}

// [1, 2] x [0, 1] split at x = 1.5 into two labels: the scene edges are the four sides and the
// line between the labels (4). Every selected edge counts once, with or without a condition.
TEST(MagneticSurfaceIntegrals, LengthsAndSurfacesOfEdges)
{
    struct Case {
        std::vector<int> edges;
        double length;
        double surface; // of revolution about the y axis
    };
    const double pi = Kit::pi;
    const Case cases[] = {
        {{}, 0.0, 0.0},        {{0}, 1.0, 2 * pi},
        {{4}, 1.0, 3 * pi},    {{1}, 1.0, 3 * pi},
        {{0, 4}, 2.0, 5 * pi}, {{0, 1, 2, 3, 4}, 5.0, 2 * pi + 3 * pi + 4 * pi + 3 * pi + 3 * pi}};
    for (AnalysisType analysis :
         {AnalysisType_SteadyState, AnalysisType_Transient, AnalysisType_Harmonic})
        for (CoordinateType coordinate : {CoordinateType_Planar, CoordinateType_Axisymmetric}) {
            CoordinateGuard guard(coordinate);
            MagneticGrid grid(
                analysis, 1.0, 2.0, 4, 0.0, 1.0, 2, 2,
                [](double cx, double) { return cx < 1.5 ? 0 : 1; }, 5,
                [](double xa, double ya, double xb, double yb) {
                    if (xa == 1.5 && xb == 1.5)
                        return 4;
                    if (xa == 1.0 && xb == 1.0)
                        return 0;
                    if (ya == 0.0 && yb == 0.0)
                        return 1;
                    if (xa == 2.0 && xb == 2.0)
                        return 2;
                    return ya == 1.0 && yb == 1.0 ? 3 : -1;
                });
            Marker* zero = grid.scene.makeBoundary("zero", "magnetic_potential",
                                                   {{"magnetic_potential_real", 0.0}});
            grid.scene.labels = {
                grid.scene.makeMaterial("air", {}),
                grid.scene.makeMaterial("iron", {{"magnetic_permeability", 100.0}})};
            grid.scene.edges = {zero, grid.scene.none, zero, grid.scene.none, zero};
            grid.link();
            const Solutions sln = solutions(
                grid, std::vector<Potential>(grid.scene.field->numberOfSolutions(), linear(1, 0)));
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << "analysis " << analysis << ", coordinates " << coordinate << ", "
                             << c.edges.size() << " edges, length " << c.length);
                grid.selectEdges(c.edges);
                const auto values = surface(grid, sln);
                if (c.edges.empty()) {
                    EXPECT_TRUE(values.isEmpty());
                    continue;
                }
                EXPECT_EQ(values.size(), analysis == AnalysisType_Harmonic ? 2 : 5);
                EXPECT_NEAR(values["magnetic_length"], c.length, 1e-13);
                EXPECT_NEAR(values["magnetic_surface"],
                            coordinate == CoordinateType_Planar ? c.length : c.surface, 1e-12);
            }
        }
}

// Two long parallel wires, I1 in a square conductor of side s around the origin and I2 along
// x = d, y = 0, with the potential of two line currents, A = -mu0 / (2 pi) (I1 ln r1 + I2 ln r2):
// the force on the first is mu0 I1 I2 / (2 pi d) towards the second.
class TwoWires : public ::testing::Test
{
protected:
    static constexpr double s = 0.1, d = 1.0, I1 = 800.0, I2 = 1500.0;

    void build(double bodyPermeability, AnalysisType analysis = AnalysisType_SteadyState)
    {
        grid = std::make_unique<MagneticGrid>(
            analysis, -0.5, 0.5, 20, -0.5, 0.5, 20, 2,
            [](double cx, double cy) {
                return std::abs(cx) < s / 2 && std::abs(cy) < s / 2 ? 1 : 0;
            },
            8,
            [](double xa, double ya, double xb, double yb) {
                const double h = s / 2 + 1e-12;
                auto on = [](double u, double v) { return std::abs(u - v) < 1e-12; };
                // The conductor's sides: bottom, right, top, left.
                if (on(ya, -s / 2) && on(yb, -s / 2) && std::abs(xa) < h && std::abs(xb) < h)
                    return 0;
                if (on(xa, s / 2) && on(xb, s / 2) && std::abs(ya) < h && std::abs(yb) < h)
                    return 1;
                if (on(ya, s / 2) && on(yb, s / 2) && std::abs(xa) < h && std::abs(xb) < h)
                    return 2;
                if (on(xa, -s / 2) && on(xb, -s / 2) && std::abs(ya) < h && std::abs(yb) < h)
                    return 3;
                if (on(ya, -0.5) && on(yb, -0.5))
                    return 4;
                if (on(xa, 0.5) && on(xb, 0.5))
                    return 5;
                if (on(ya, 0.5) && on(yb, 0.5))
                    return 6;
                return on(xa, -0.5) && on(xb, -0.5) ? 7 : -1;
            });
        grid->scene.labels = {grid->scene.makeMaterial("air", {}),
                              grid->scene.makeMaterial(
                                  "wire", {{"magnetic_current_density_external_real", I1 / (s * s)},
                                           {"magnetic_permeability", bodyPermeability}})};
        grid->link();
        sln = solutions(*grid, {[](double x, double y, double& v, double& dx, double& dy) {
            const double c = -Kit::mu0 / (2 * Kit::pi);
            const double r1 = x * x + y * y, r2 = (x - d) * (x - d) + y * y;
            v = c * (I1 * 0.5 * std::log(r1) + I2 * 0.5 * std::log(r2));
            dx = c * (I1 * x / r1 + I2 * (x - d) / r2);
            dy = c * (I1 * y / r1 + I2 * y / r2);
        }});
        if (analysis == AnalysisType_Transient)
            sln.push_back(std::make_shared<Formula>(sln.front()->get_mesh(), linear(0, 0)));
    }

    static double force() { return Kit::mu0 * I1 * I2 / (2 * Kit::pi * d); }

    std::unique_ptr<MagneticGrid> grid;
    Solutions sln;
};

TEST_F(TwoWires, LorentzForceAndMaxwellStressOverTheEggShell)
{
    build(1.0);
    grid->selectLabels({1});
    const auto values = volume(*grid, sln);
    EXPECT_NEAR(values["magnetic_lorentz_force_x"], force(), 0.01 * force());
    EXPECT_NEAR(values["magnetic_lorentz_force_y"], 0.0, 1e-6 * force());
    EXPECT_NEAR(values["magnetic_tensor_force_x"], force(), 0.02 * force());
    EXPECT_NEAR(values["magnetic_tensor_force_y"], 0.0, 0.02 * force());
    // The torque about the origin of a force along the x axis through it.
    EXPECT_NEAR(values["magnetic_tensor_torque"], 0.0, 0.02 * force() * s);
}

// In time, with the potential at rest (u2 = 0): the same force, and no torque about the origin
// from a force through it (the self-stress of the conductor's field does not turn it either).
TEST_F(TwoWires, MaxwellStressInTimeIsTheSteadyOne)
{
    build(1.0, AnalysisType_Transient);
    grid->selectLabels({1});
    const auto values = volume(*grid, sln);
    EXPECT_NEAR(values["magnetic_tensor_force_x"], force(), 0.02 * force());
    EXPECT_NEAR(values["magnetic_tensor_torque"], 0.0, 1e-6 * force() * s);
    EXPECT_NEAR(values["magnetic_lorentz_force_x"], force(), 0.01 * force());
}

// Nothing stored, nothing computed: the value objects of an unsolved problem are empty.
TEST_F(TwoWires, WithoutAStoredSolutionTheValuesAreEmpty)
{
    build(1.0);
    grid->selectLabels({1});
    grid->selectEdges({0});
    EXPECT_TRUE(MagneticVolumeIntegralValue(grid->scene.field, 0, 0, SolutionMode_Normal)
                    .values()
                    .isEmpty());
    EXPECT_TRUE(MagneticSurfaceIntegralValue(grid->scene.field, 0, 0, SolutionMode_Normal)
                    .values()
                    .isEmpty());
}

// The same field with the conductor marked as iron: the stress on its sides, taken in the air,
// gives the force on what they enclose. Its sides are inner edges without a condition.
TEST_F(TwoWires, MaxwellStressOnTheEdgesAroundAMagneticBody)
{
    build(1000.0);
    grid->selectEdges({0, 1, 2, 3});
    const auto values = surface(*grid, sln);
    EXPECT_NEAR(values["magnetic_length"], 4 * s, 1e-13);
    EXPECT_NEAR(values["magnetic_tensor_x"], force(), 0.02 * force());
    EXPECT_NEAR(values["magnetic_tensor_y"], 0.0, 0.02 * force());
}

TEST_F(TwoWires, IntegralsOnOneAndFourThreadsAgree)
{
    build(1.0);
    grid->selectLabels({1});
    grid->selectEdges({0, 1, 2, 3, 5});
    std::vector<QMap<QString, double>> results;
    for (int threads : {1, 4}) {
        Vosmek::Vosmek2D::Testing::ScopedThreadCount count(threads);
        QMap<QString, double> values = volume(*grid, sln);
        const auto edges = surface(*grid, sln);
        for (auto it = edges.begin(); it != edges.end(); ++it)
            values["surface " + it.key()] = it.value();
        results.push_back(values);
    }
    ASSERT_EQ(results[0].keys(), results[1].keys());
    EXPECT_EQ(results[0].size(), 10 + 3 + 5);
    for (const QString& key : results[0].keys())
        EXPECT_NEAR(results[0][key], results[1][key],
                    1e-12 * std::max(1.0, std::abs(results[0][key])))
            << key.toStdString();
}

} // namespace
