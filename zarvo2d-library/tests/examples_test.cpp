// The example problems. Those shipped in resources/examples each open, mesh to some thousand
// elements and solve, have the page and picture the examples browser shows, and give the physics
// they are about (a force, an inductance, a gap's flux density, skin effect, an energy balance,
// lumped cooling). The small strip problems of the tests open with the magnetic field, its
// geometry and its values made through their own start-up scripts and mesh into their labelled
// areas; each solves to the closed form of its potential, read through the plug-in's point values
// and its volume and surface integrals; a solution saved into an archive comes back with its
// meshes.
#include "app_environment.h"
#include "meshgenerator/meshgenerator_triangle.h"
#include "scene.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <mesh/mesh.h>

namespace
{

// The area of the active elements of a mesh by their label (the element marker is the label's
// index as text).
QMap<QString, double> labelAreas(const Vosmek::Vosmek2D::Mesh& mesh)
{
    QMap<QString, double> areas;
    for (int id = 0; id < mesh.get_max_element_id(); ++id) {
        const Vosmek::Vosmek2D::Element* e = mesh.get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        double twice = 0.0;
        for (unsigned k = 0; k < e->nvert; ++k) {
            const auto* a = e->vn[k];
            const auto* b = e->vn[(k + 1) % e->nvert];
            twice += a->x * b->y - a->y * b->x;
        }
        areas[QString::fromStdString(
            mesh.get_element_markers_conversion().get_user_marker(e->marker).marker)] +=
            twice / 2.0;
    }
    return areas;
}

struct Example {
    const char* file;
    CoordinateType coordinates;
    AnalysisType analysis;
    int labels;
    int edges;
    int innerEdges;       ///< edges without a boundary condition
    const char* material; ///< of the first label
    const char* quantity; ///< one of its values
    double value;         ///< what the start-up script makes of it
    double labelArea;     ///< of every label, from the dimensions in the start-up script
};

class ExampleProblems : public ::testing::TestWithParam<Example>
{
};

TEST_P(ExampleProblems, OpenWithTheirFieldAndValues)
{
    const Example example = GetParam();
    Zarvo2D::scene()->clear();
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    Zarvo2D::scene()->readFromFileChecked(datadir() + "/tests/problems/" + example.file);
    EXPECT_EQ(errors.count(), 0);

    Scene* scene = Zarvo2D::scene();
    EXPECT_EQ(Zarvo2D::problem()->config()->coordinateType(), example.coordinates);
    ASSERT_EQ(scene->labels->count(), example.labels);
    ASSERT_EQ(scene->edges->count(), example.edges);
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(magnetic, nullptr);
    EXPECT_EQ(magnetic->analysisType(), example.analysis);
    const SceneMaterial* material = scene->labels->at(0)->marker(magnetic);
    EXPECT_EQ(material->name(), example.material);
    EXPECT_DOUBLE_EQ(material->value(example.quantity)->number(), example.value);
    int innerEdges = 0;
    for (const SceneEdge* edge : scene->edges->items())
        innerEdges += edge->marker(magnetic)->isNone();
    EXPECT_EQ(innerEdges, example.innerEdges);
    // Every geometry check before meshing passes.
    EXPECT_NO_THROW(scene->checkGeometryResult());
    EXPECT_NO_THROW(scene->checkGeometryAssignement());

    // The mesh covers every labelled area exactly.
    MeshGeneratorTriangle generator;
    ASSERT_TRUE(generator.mesh());
    ASSERT_EQ(generator.meshes().size(), 1u);
    const QMap<QString, double> areas = labelAreas(*generator.meshes()[0]);
    ASSERT_EQ(areas.count(), example.labels);
    for (auto it = areas.cbegin(); it != areas.cend(); ++it)
        EXPECT_NEAR(it.value(), example.labelArea, 1e-12 * example.labelArea)
            << it.key().toStdString();
    scene->clear();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExampleProblems,
    ::testing::Values(
        Example{"coil_and_iron_planar.z2d", CoordinateType_Planar, AnalysisType_SteadyState, 3, 10,
                2, "Coil", "magnetic_current_density_external_real", 1e6, 1e-4},
        Example{"solenoid_axisymmetric.z2d", CoordinateType_Axisymmetric, AnalysisType_SteadyState,
                3, 10, 2, "Air", "magnetic_permeability", 1.0, 1e-4},
        Example{"eddy_currents_harmonic.z2d", CoordinateType_Planar, AnalysisType_Harmonic, 1, 4, 0,
                "Copper", "magnetic_conductivity", 5.7e7, 1e-4}),
    [](const ::testing::TestParamInfo<Example>& info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('_'));
    });

// ---------------------------------------------------------------------------------------------
// Solved

constexpr double mu0 = 4e-7 * M_PI;

/// Prints an integral beside its closed form.
void report(const char* name, double computed, double exact)
{
    std::printf("  %-28s %.12e  closed form %.12e  relative error %.1e\n", name, computed, exact,
                std::abs(computed - exact) / std::abs(exact));
}

/// An example problem opened and solved through the problem's own steps on the calling thread,
/// with the magnetic plug-in's point values and integrals of the stored solution.
class SolvedExample : public ::testing::Test
{
public:
    void SetUp() override
    {
        connection = QObject::connect(
            Zarvo2D::log(), &Log::errorMsg,
            [this](const QString& module, const QString& text) { errors << module + ": " + text; });
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        Zarvo2D::problem()->clearSolution();
        Zarvo2D::scene()->clear();
    }

    void open(const QString& file, const QString& fieldId = "magnetic")
    {
        const QString folder =
            QFileInfo(file).isAbsolute() ? QString() : datadir() + "/tests/problems/";
        Zarvo2D::scene()->readFromFileChecked(folder + file);
        field = Zarvo2D::problem()->fieldInfo(fieldId);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->plugin(), nullptr);
    }

    void solve()
    {
        Zarvo2D::problem()->solve(/* silent = */ false);
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    }

    /// The volume integrals over the labels of the given indices.
    QMap<QString, double> volume(const QList<int>& labels, int timeStep = 0)
    {
        select(labels, {});
        std::unique_ptr<IntegralValue> value(
            field->plugin()->volumeIntegral(field, timeStep, 0, SolutionMode_Normal));
        Zarvo2D::scene()->selectNone();
        return value->values();
    }

    /// The surface integrals over the edges of the given indices.
    QMap<QString, double> surface(const QList<int>& edges)
    {
        select({}, edges);
        std::unique_ptr<IntegralValue> value(
            field->plugin()->surfaceIntegral(field, 0, 0, SolutionMode_Normal));
        Zarvo2D::scene()->selectNone();
        return value->values();
    }

    QMap<QString, LocalPointValue> local(double x, double y, int timeStep = 0)
    {
        std::unique_ptr<LocalValue> value(
            field->plugin()->localValue(field, timeStep, 0, SolutionMode_Normal, Point(x, y)));
        return value->values();
    }

    FieldInfo* field = nullptr;
    QStringList errors;

    /// The indices of the edges carrying the named boundary condition of the field.
    QList<int> edgesOf(const QString& boundary) const
    {
        QList<int> edges;
        const Scene* scene = Zarvo2D::scene();
        for (int i = 0; i < scene->edges->count(); ++i)
            if (scene->edges->at(i)->marker(field)->name() == boundary)
                edges.append(i);
        return edges;
    }

private:
    static void select(const QList<int>& labels, const QList<int>& edges)
    {
        Scene* scene = Zarvo2D::scene();
        scene->selectNone();
        for (int i : labels)
            scene->labels->at(i)->setSelected(true);
        for (int i : edges)
            scene->edges->at(i)->setSelected(true);
    }

    QMetaObject::Connection connection;
};

// Coil (0 < x < a), air and iron (relative permeability mu_r) in strips of height h, A = 0 at
// x = 0 and x = 3a. With H = dA/dx / mu, dH/dx = -J in the coil and 0 elsewhere: H = H0 - J x in
// the coil and H1 = H0 - J a beyond it, and A(3a) = 0 gives H0 = J a (mu_r + 1.5) / (mu_r + 2).
// The potential is piecewise quadratic in x, so second-order elements reproduce it: every value
// holds to round-off.
TEST_F(SolvedExample, PlanarCoilBesideIronHasItsPiecewiseQuadraticPotential)
{
    open("coil_and_iron_planar.z2d");
    solve();
    const double a = 0.01, h = 0.01, J = 1e6, mur = 1000.0;
    const double H0 = J * a * (mur + 1.5) / (mur + 2.0);
    const double H1 = H0 - J * a;
    const auto A = [&](double x) { return mu0 * (H0 * x - J * x * x / 2.0); }; // in the coil
    constexpr double tolerance = 1e-9;

    // Point values in the coil: B = (dA/dy, -dA/dx).
    const QMap<QString, LocalPointValue> coil = local(a / 2, h / 3);
    EXPECT_NEAR(coil["magnetic_potential_real"].scalar, A(a / 2), tolerance * A(a / 2));
    EXPECT_NEAR(coil["magnetic_flux_density_real"].vector.x, 0.0, tolerance * mu0 * H0);
    EXPECT_NEAR(coil["magnetic_flux_density_real"].vector.y, -mu0 * (H0 - J * a / 2),
                tolerance * mu0 * H0);
    // In the iron H is the air's, B is mu_r times the air's.
    const QMap<QString, LocalPointValue> iron = local(2.5 * a, h / 2);
    EXPECT_NEAR(iron["magnetic_magnetic_field_real"].vector.y, -H1, tolerance * std::abs(H1));
    EXPECT_NEAR(iron["magnetic_flux_density_real"].vector.y, -mur * mu0 * H1,
                tolerance * mur * mu0 * std::abs(H1));

    // The energy of the three strips, per metre of depth: h mu H^2 / 2 integrated over x.
    const double energy =
        h * mu0 / 2.0 * ((H0 * H0 * H0 - H1 * H1 * H1) / (3.0 * J) + (1.0 + mur) * a * H1 * H1);
    const QMap<QString, double> all = volume({0, 1, 2});
    report("coil and iron: energy", all["magnetic_energy"], energy);
    EXPECT_NEAR(all["magnetic_energy"], energy, tolerance * energy);
    EXPECT_NEAR(all["magnetic_volume"], 3 * a * h, 1e-12 * a * h);

    // The coil: its current, and the Lorentz force J dA/dx pulling it towards the iron.
    const QMap<QString, double> coilIntegrals = volume({0});
    EXPECT_NEAR(coilIntegrals["magnetic_current_external_real"], J * a * h, 1e-12 * J * a * h);
    const double force = J * h * A(a);
    EXPECT_GT(force, 0.0);
    EXPECT_NEAR(coilIntegrals["magnetic_lorentz_force_x"], force, tolerance * force);
    EXPECT_NEAR(coilIntegrals["magnetic_lorentz_force_y"], 0.0, tolerance * force);

    // The face of the iron: the Maxwell stress of the air side, whose flux runs along the face,
    // presses on the iron with B^2 / (2 mu0) per unit area.
    const QMap<QString, double> face = surface({9});
    EXPECT_NEAR(face["magnetic_length"], h, 1e-12 * h);
    const double pressure = h * mu0 * H1 * H1 / 2.0;
    EXPECT_NEAR(face["magnetic_tensor_x"], pressure, 1e-6 * pressure);
    EXPECT_NEAR(face["magnetic_tensor_y"], 0.0, 1e-6 * pressure);
}

// A slice of a long solenoid: B_z = mu0 J (r2 - r1) in the core, mu0 J (r2 - r) in the winding and
// 0 outside it. With L = r2 - r1, the energy of the slice is
//   B0^2 / (2 mu0) pi r1^2 h + pi mu0 J^2 h (r2 L^3 / 3 - L^4 / 4),
// and the radial Lorentz force on the winding, J B_z over its volume, 2 pi mu0 J^2 h (r2 L^2 / 2 -
// L^3 / 3). The potential in the winding has a 1/r part that the elements only approach.
TEST_F(SolvedExample, AxisymmetricSolenoidSliceHasTheFieldOfALongSolenoid)
{
    open("solenoid_axisymmetric.z2d");
    solve();
    const double r1 = 0.01, r2 = 0.02, h = 0.01, J = 1e6;
    const double L = r2 - r1;
    const double B0 = mu0 * J * L;

    // Point values: the core's field, the winding's falling off, nothing outside. Where the
    // potential is not a polynomial the flux density, a derivative, is the least accurate.
    EXPECT_NEAR(local(r1 / 2, h / 2)["magnetic_flux_density_real"].vector.y, B0, 1e-6 * B0);
    EXPECT_NEAR(local(0.0, h / 2)["magnetic_flux_density_real"].vector.y, B0, 1e-6 * B0);
    EXPECT_NEAR(local(r1 + L / 4, h / 3)["magnetic_flux_density_real"].vector.y, mu0 * J * 0.75 * L,
                1e-4 * B0);
    EXPECT_NEAR(local(0.025, h / 2)["magnetic_flux_density_real"].vector.y, 0.0, 1e-4 * B0);
    EXPECT_NEAR(local(r1 / 2, h / 2)["magnetic_flux_density_real"].vector.x, 0.0, 1e-6 * B0);

    const double coreEnergy = B0 * B0 / (2.0 * mu0) * M_PI * r1 * r1 * h;
    const double windingEnergy =
        M_PI * mu0 * J * J * h * (r2 * std::pow(L, 3) / 3.0 - std::pow(L, 4) / 4.0);
    const QMap<QString, double> all = volume({0, 1, 2});
    report("solenoid: energy", all["magnetic_energy"], coreEnergy + windingEnergy);
    EXPECT_NEAR(all["magnetic_energy"], coreEnergy + windingEnergy,
                1e-7 * (coreEnergy + windingEnergy));
    EXPECT_NEAR(all["magnetic_volume"], M_PI * 0.03 * 0.03 * h, 1e-12 * h);

    const QMap<QString, double> winding = volume({1});
    EXPECT_NEAR(winding["magnetic_energy"], windingEnergy, 1e-7 * windingEnergy);
    EXPECT_NEAR(winding["magnetic_current_external_real"], J * L * h, 1e-12 * J * L * h);
    const double radial = 2.0 * M_PI * mu0 * J * J * h * (r2 * L * L / 2.0 - L * L * L / 3.0);
    EXPECT_NEAR(winding["magnetic_lorentz_force_x"], radial, 1e-6 * radial);
    EXPECT_NEAR(winding["magnetic_lorentz_force_y"], 0.0, 1e-6 * radial);
}

// Eddy currents in a slab 0 < x < d held at A0 on its face x = 0: with k = (1 + j) / delta and the
// skin depth delta = sqrt(2 / (omega mu0 sigma)), A = A0 cosh(k (d - x)) / cosh(k d). Over the
// slab, with s = 2 d / delta and |cosh k d|^2 = (cosh s + cos s) / 2:
//   int |A|^2 dx = |A0|^2 delta (sinh s + sin s) / (4 |cosh k d|^2),
//   int |dA/dx|^2 dx = |A0|^2 (sinh s - sin s) / (2 delta |cosh k d|^2),
//   int A dx = A0 tanh(k d) / k,
// which give the losses sigma omega^2 / 2 int |A|^2, the mean energy 1 / (4 mu0) int |B|^2 and the
// induced current -j omega sigma int A (amplitudes, per metre of depth and times the height h).
TEST_F(SolvedExample, HarmonicSlabHasTheSkinEffectOfTheOneDimensionalSolution)
{
    open("eddy_currents_harmonic.z2d");
    solve();
    using Complex = std::complex<double>;
    const double d = 0.02, h = 0.005, A0 = 1e-3, sigma = 5.7e7;
    const double omega = 2.0 * M_PI * 50.0;
    const double delta = std::sqrt(2.0 / (omega * mu0 * sigma));
    const Complex k = Complex(1.0, 1.0) / delta;
    const auto A = [&](double x) { return A0 * std::cosh(k * (d - x)) / std::cosh(k * d); };
    const double s = 2.0 * d / delta;
    const double coshSquared = (std::cosh(s) + std::cos(s)) / 2.0;

    for (double x : {0.0, 0.3 * d, d}) {
        const QMap<QString, LocalPointValue> values = local(x, h / 2);
        EXPECT_NEAR(values["magnetic_potential_real"].scalar, A(x).real(), 1e-6 * A0) << x;
        EXPECT_NEAR(values["magnetic_potential_imag"].scalar, A(x).imag(), 1e-6 * A0) << x;
    }

    const QMap<QString, double> slab = volume({0});
    const double losses = h * sigma * omega * omega / 2.0 * A0 * A0 * delta *
                          (std::sinh(s) + std::sin(s)) / (4.0 * coshSquared);
    report("slab: losses", slab["magnetic_losses"], losses);
    EXPECT_NEAR(slab["magnetic_losses"], losses, 1e-6 * losses);
    const double energy =
        h / (4.0 * mu0) * A0 * A0 * (std::sinh(s) - std::sin(s)) / (2.0 * delta * coshSquared);
    EXPECT_NEAR(slab["magnetic_energy"], energy, 1e-6 * energy);
    const Complex current = Complex(0.0, -omega * sigma * h) * A0 * std::tanh(k * d) / k;
    EXPECT_NEAR(slab["magnetic_current_induced_transform_real"], current.real(),
                1e-6 * std::abs(current));
    EXPECT_NEAR(slab["magnetic_current_induced_transform_imag"], current.imag(),
                1e-6 * std::abs(current));
    EXPECT_NEAR(slab["magnetic_current_total_real"], current.real(), 1e-6 * std::abs(current));
}

// The solution saved with the problem comes back from its archive onto the meshes it was
// computed on: opening the file drops meshes and solutions, reading the archive restores both.
TEST_F(SolvedExample, ArchivedSolutionReturnsWithItsMeshes)
{
    open("coil_and_iron_planar.z2d");
    solve();
    const QMap<QString, double> solved = volume({0, 1, 2});
    const int elements = field->initialMesh()->get_num_active_elements();
    QTemporaryDir folder;
    const QString problemFile = folder.filePath("coil.z2d");
    Zarvo2D::scene()->writeSolutionToFile(problemFile);

    open("coil_and_iron_planar.z2d");
    ASSERT_FALSE(Zarvo2D::problem()->isMeshed());
    ASSERT_FALSE(Zarvo2D::problem()->isSolved());
    Zarvo2D::scene()->readSolutionFromFile(problemFile);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_TRUE(Zarvo2D::problem()->isMeshed());
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    EXPECT_EQ(field->initialMesh()->get_num_active_elements(), elements);
    const QMap<QString, double> restored = volume({0, 1, 2});
    EXPECT_EQ(restored.keys(), solved.keys());
    for (const QString& key : solved.keys())
        EXPECT_DOUBLE_EQ(restored[key], solved[key]) << key.toStdString();
}

// A damaged mesh in the archive leaves the opened problem without meshes and solutions, said in
// the log; the problem itself stays as the file gave it.
TEST_F(SolvedExample, DamagedMeshInTheArchiveLeavesNoSolution)
{
    open("coil_and_iron_planar.z2d");
    solve();
    QTemporaryDir folder;
    const QString problemFile = folder.filePath("coil.z2d");
    QFile mesh(cacheProblemDir() + "/initial.msh");
    ASSERT_TRUE(mesh.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mesh.write("<mesh>not a mesh");
    mesh.close();
    Zarvo2D::scene()->writeSolutionToFile(problemFile);

    open("coil_and_iron_planar.z2d");
    Zarvo2D::scene()->readSolutionFromFile(problemFile);
    ASSERT_EQ(errors.count(), 1) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors[0].startsWith("Mesh: Initial mesh is corrupted ("))
        << errors[0].toStdString();
    EXPECT_FALSE(Zarvo2D::problem()->isMeshed());
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    EXPECT_EQ(Zarvo2D::scene()->labels->count(), 3);
}

// ---------------------------------------------------------------------------------------------
/// The folder of the shipped examples, one sub-folder per field.
QString examplesDir()
{
    return datadir() + "/resources/examples";
}

// The examples of the other physics plug-ins: each meshes to about a thousand elements and solves
// to a field whose integrals balance.

/// The active elements of the field's mesh.
int elementCount(const FieldInfo* field)
{
    return field->initialMesh() ? field->initialMesh()->get_num_active_elements() : 0;
}

// The charge Q on the upper plate (its four edges) and the field's energy W: W = Q V / 2 with the
// lower plate at 0 V, so that C = Q / V = 2 W / V^2, within 0.1 % on the example's mesh, whose
// plate edges are refined for the field's singularities at the plates' corners (without that
// refinement the flux through the edges is 3.5 % low at p = 2); the fringing field makes Q
// larger than the parallel-plate value.
TEST_F(SolvedExample, CapacitorWithADielectricLayerBalancesItsEnergy)
{
    open(examplesDir() + "/Electrostatic field/capacitor_dielectric.z2d", "electrostatic");
    solve();
    EXPECT_GT(elementCount(field), 500);
    EXPECT_LT(elementCount(field), 20000);
    const double V = 100.0;
    const double charge = surface({8, 9, 10, 11})["electrostatic_charge"];
    const double energy = volume({0, 1, 2})["electrostatic_energy"];
    // Two layers in series: eps0 w / (h / 2 + h / (2 * 4)) per metre.
    const double parallel = 8.8541878128e-12 * 0.04 / (0.005 + 0.005 / 4.0);
    report("charge of the upper plate", charge, parallel * V);
    EXPECT_GT(charge, parallel * V);
    report("capacitance Q / V", charge / V, 2 * energy / (V * V));
    EXPECT_NEAR(charge / V, 2 * energy / (V * V), 1e-3 * 2 * energy / (V * V));
    // Air is pulled into the gap and the plates attract: the upper plate is pulled down.
    EXPECT_LT(surface({8, 9, 10, 11})["electrostatic_tensor_y"], 0.0);
    // Inside a plate (a label without a material of the field) there are no point values.
    EXPECT_TRUE(local(0.0, 0.006).isEmpty());
    EXPECT_EQ(local(0.0, 0.0025).size(), 6);
}

// The losses in the bar equal the power its feed delivers, V I, and the current leaving at the
// return equals the current fed in.
TEST_F(SolvedExample, BusbarWithABendDissipatesWhatItsFeedDelivers)
{
    open(examplesDir() + "/Current field/busbar_bend.z2d", "current");
    solve();
    EXPECT_GT(elementCount(field), 500);
    EXPECT_LT(elementCount(field), 5000);
    const double V = 0.01;
    const double fed = -surface({5})["current_current_conductive_real"];
    const double returned = surface({2})["current_current_conductive_real"];
    const double losses = volume({0})["current_joule_losses"];
    // The straight bar of the same mean length, 0.2 m, and cross section 0.01 m per metre.
    report("current fed in", fed, 57e6 * 0.01 * V / 0.2);
    EXPECT_NEAR(returned, fed, 1e-3 * fed);
    EXPECT_NEAR(losses, V * fed, 1e-3 * losses);
}

// Behind the iris, past the modes it excites that do not propagate (the TE3 mode decays by
// exp(-70 x / m)), the wave travels out of the matched outlet: |E| on the guide's centre line
// stays the same; before it the reflected wave beats with the incident one: |E| swings along the
// guide.
TEST_F(SolvedExample, WaveguideIrisReflectsBeforeAndTransmitsBehindIt)
{
    open(examplesDir() + "/TE waves/waveguide_iris.z2d", "rf_te");
    solve();
    auto magnitude = [&](double x) { return local(x, 0.05)["rf_te_electric_field"].scalar; };
    double before[2] = {1e300, 0.0}, behind[2] = {1e300, 0.0};
    for (int k = 0; k <= 40; ++k) {
        const double x = 0.02 + 0.08 * k / 40.0;
        before[0] = std::min(before[0], magnitude(x));
        before[1] = std::max(before[1], magnitude(x));
        behind[0] = std::min(behind[0], magnitude(x + 0.28));
        behind[1] = std::max(behind[1], magnitude(x + 0.28));
    }
    std::printf("  waveguide iris: |E| before %.3f to %.3f, behind %.4f to %.4f\n", before[0],
                before[1], behind[0], behind[1]);
    EXPECT_LT(behind[1] / behind[0] - 1.0, 0.01);
    EXPECT_GT(before[1] / before[0], 1.5);
    EXPECT_GT(behind[0], 0.05);
}

// Damaged solution, space or mesh files of an archive show when it is read, not when a view
// first draws the solution: the problem is then not solved.
TEST_F(SolvedExample, DamagedSolutionFilesInTheArchiveLeaveNoSolution)
{
    for (const char* suffix : {"sln", "spc", "mbs"}) {
        SCOPED_TRACE(suffix);
        errors.clear();
        open("coil_and_iron_planar.z2d");
        solve();
        QTemporaryDir folder;
        const QString problemFile = folder.filePath("coil.z2d");
        const QStringList files =
            QDir(cacheProblemDir()).entryList({QString("*.") + suffix}, QDir::Files);
        ASSERT_FALSE(files.isEmpty());
        for (const QString& name : files) {
            QFile file(cacheProblemDir() + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const QByteArray content = file.readAll();
            file.resize(0);
            file.seek(0);
            file.write(content.left(content.size() / 2));
        }
        Zarvo2D::scene()->writeSolutionToFile(problemFile);

        open("coil_and_iron_planar.z2d");
        errors.clear();
        Zarvo2D::scene()->readSolutionFromFile(problemFile);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.last().startsWith("Mesh: ")) << errors.join("\n").toStdString();
        EXPECT_FALSE(Zarvo2D::problem()->isSolved());
        EXPECT_EQ(Zarvo2D::scene()->labels->count(), 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Shipped examples

struct Shipped {
    const char* group;
    const char* name;
    const char* field;
    /// The flow past the cylinder resolves its boundary layer, and the capacitor the corners of
    /// its plates, which takes more elements.
    int mostElements = 8000;
};

class ShippedExample : public SolvedExample, public ::testing::WithParamInterface<Shipped>
{
};

// Each example the examples browser lists has its page (a description and a picture that
// exists), opens without a message, meshes to some thousand elements and solves.
TEST_P(ShippedExample, HasItsPageMeshesAndSolves)
{
    const Shipped example = GetParam();
    const QString folder = examplesDir() + "/" + example.group;
    const QString file = folder + "/" + example.name + ".z2d";
    const QString page = folder + "/" + example.name + "/index.html";
    QFile details(page);
    ASSERT_TRUE(details.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString text = QString::fromUtf8(details.readAll());
    EXPECT_TRUE(text.contains("<p>"));
    const QRegularExpressionMatch picture =
        QRegularExpression("src=\"\\{\\{DIR\\}\\}/([^\"]+)\"").match(text);
    ASSERT_TRUE(picture.hasMatch()) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + example.name + "/" + picture.captured(1)));
    // The page in German, with the same picture.
    QFile german(folder + "/" + example.name + "/index.de.html");
    ASSERT_TRUE(german.open(QIODevice::ReadOnly)) << german.fileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(german.readAll()).contains(picture.captured(0)));

    open(file, example.field);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    Zarvo2D::problem()->mesh(/* emitMeshed = */ true);
    ASSERT_TRUE(Zarvo2D::problem()->isMeshed());
    const int elements = field->initialMesh()->get_num_active_elements();
    std::printf("  %-24s %d elements\n", example.name, elements);
    EXPECT_GE(elements, 500);
    EXPECT_LE(elements, example.mostElements);
    solve();
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ShippedExample,
    ::testing::Values(Shipped{"Magnetic field", "solenoid_actuator", "magnetic"},
                      Shipped{"Magnetic field", "inductor_iron_core", "magnetic"},
                      Shipped{"Magnetic field", "permanent_magnet_yoke", "magnetic"},
                      Shipped{"Magnetic field", "eddy_currents_plate", "magnetic"},
                      Shipped{"Heat transfer", "heat_sink", "heat"},
                      Shipped{"Heat transfer", "transient_cooling", "heat"},
                      Shipped{"Electrostatic field", "capacitor_dielectric", "electrostatic",
                              15000},
                      Shipped{"Current field", "busbar_bend", "current"},
                      Shipped{"Structural analysis", "plate_with_hole", "elasticity"},
                      Shipped{"Acoustics", "expansion_muffler", "acoustic"},
                      Shipped{"Incompressible flow", "cylinder_channel", "flow", 25000},
                      Shipped{"TE waves", "waveguide_iris", "rf_te"},
                      Shipped{"Richard's equation", "ditch_infiltration", "richards"},
                      Shipped{"Heat transfer", "induction_heating_billet", "magnetic"},
                      Shipped{"Structural analysis", "thermal_stress_plate", "elasticity"},
                      Shipped{"TM waves", "dielectric_window", "rf_tm"},
                      Shipped{"Heat transfer", "fuse_heating", "current"},
                      Shipped{"Heat transfer", "heated_channel", "flow"}),
    [](const ::testing::TestParamInfo<Shipped>& info) { return std::string(info.param.name); });

// The examples folder holds one group per field, and every problem in it is one of the examples
// above.
TEST(ShippedExamples, EveryProblemOfTheFolderIsChecked)
{
    EXPECT_EQ(QDir(examplesDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"Acoustics", "Current field", "Electrostatic field", "Heat transfer",
                           "Incompressible flow", "Magnetic field", "Richard's equation",
                           "Structural analysis", "TE waves", "TM waves"}));
    QStringList files;
    QDirIterator it(examplesDir(), {"*.z2d"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(examplesDir()).relativeFilePath(it.next()));
    files.sort();
    EXPECT_EQ(
        files,
        QStringList(
            {"Acoustics/expansion_muffler.z2d", "Current field/busbar_bend.z2d",
             "Electrostatic field/capacitor_dielectric.z2d", "Heat transfer/fuse_heating.z2d",
             "Heat transfer/heat_sink.z2d", "Heat transfer/heated_channel.z2d",
             "Heat transfer/induction_heating_billet.z2d", "Heat transfer/transient_cooling.z2d",
             "Incompressible flow/cylinder_channel.z2d", "Magnetic field/eddy_currents_plate.z2d",
             "Magnetic field/inductor_iron_core.z2d", "Magnetic field/permanent_magnet_yoke.z2d",
             "Magnetic field/solenoid_actuator.z2d", "Richard's equation/ditch_infiltration.z2d",
             "Structural analysis/plate_with_hole.z2d",
             "Structural analysis/thermal_stress_plate.z2d", "TE waves/waveguide_iris.z2d",
             "TM waves/dielectric_window.z2d"}));
}

// The window reflects: before it |H| swings along the guide, behind it the wave travels out of
// the matched outlet with a constant |H|; the guide is lossless, so the same power crosses the
// guide before the window and behind it.
TEST_F(SolvedExample, DielectricWindowReflectsAndPassesThePowerOn)
{
    open(examplesDir() + "/TM waves/dielectric_window.z2d", "rf_tm");
    solve();
    auto magnitude = [&](double x) { return local(x, 0.02)["rf_tm_magnetic_field"].scalar; };
    double before[2] = {1e300, 0.0}, behind[2] = {1e300, 0.0};
    for (int k = 0; k <= 40; ++k) {
        const double x = 0.03 + 0.12 * k / 40.0;
        before[0] = std::min(before[0], magnitude(x));
        before[1] = std::max(before[1], magnitude(x));
        behind[0] = std::min(behind[0], magnitude(x + 0.22));
        behind[1] = std::max(behind[1], magnitude(x + 0.22));
    }
    std::printf("  dielectric window: |H| before %.3f to %.3f, behind %.4f to %.4f\n", before[0],
                before[1], behind[0], behind[1]);
    EXPECT_LT(behind[1] / behind[0] - 1.0, 0.01);
    EXPECT_GT(before[1] / before[0], 1.2);
    // The Poynting vector's flux through a cross-section, per metre of depth.
    auto power = [&](double x) {
        constexpr int n = 40;
        double sum = 0.0;
        for (int k = 0; k <= n; ++k) {
            const double y = 0.1 * k / n;
            const double weight = (k == 0 || k == n) ? 0.5 : 1.0;
            sum += weight *
                   local(x, std::clamp(y, 1e-6, 0.1 - 1e-6))["rf_tm_poynting_vector"].vector.x;
        }
        return sum * 0.1 / n;
    };
    report("power behind the window", power(0.32), power(0.1));
    EXPECT_GT(power(0.1), 0.0);
    EXPECT_NEAR(power(0.32), power(0.1), 0.01 * power(0.1));
}

// In one second the strip stores nearly all of its Joule losses as heat (convection takes
// little), and the neck, where the current crowds, is the hottest place.
TEST_F(SolvedExample, FuseLinkStoresItsJouleLossesAndHeatsInItsNeck)
{
    open(examplesDir() + "/Heat transfer/fuse_heating.z2d", "current");
    solve();
    const double losses = volume({0})["current_joule_losses"];
    const double neckDensity =
        local(0.02, 0.005)["current_current_density_conductive_real"].vector.x;
    field = Zarvo2D::problem()->fieldInfo("heat");
    const int last = Zarvo2D::problem()->timeStepLengths().count();
    const QMap<QString, double> strip = volume({0}, last);
    const double stored =
        8960.0 * 385.0 * (strip["heat_temperature"] - 293.15 * strip["heat_volume"]);
    report("fuse link: heat stored in 1 s", stored, losses * 1.0);
    std::printf("  fuse link: current density in the neck %.3e A/m2\n", neckDensity);
    EXPECT_GT(losses, 1e4);
    EXPECT_NEAR(stored, losses, 0.02 * losses);
    EXPECT_LT(stored, losses);
    const double neck = local(0.02, 0.005, last)["heat_temperature"].scalar;
    const double pad = local(0.005, 0.005, last)["heat_temperature"].scalar;
    EXPECT_GT(neck, pad + 1.0);
    EXPECT_GT(pad, 293.15);
}

// All the heater's power leaves with the water: at the outlet the flux of rho c_p v (T - T_in)
// across the channel is the heater's 5000 W/m2 over 30 mm, and the flow keeps its mean velocity.
TEST_F(SolvedExample, HeatedChannelCarriesTheHeatersPowerToTheOutlet)
{
    open(examplesDir() + "/Heat transfer/heated_channel.z2d", "flow");
    solve();
    FieldInfo* flow = field;
    FieldInfo* heat = Zarvo2D::problem()->fieldInfo("heat");
    constexpr int n = 40;
    const double x = 0.099;
    double carried = 0.0, flux = 0.0;
    for (int k = 0; k <= n; ++k) {
        const double y = std::clamp(0.01 * k / n, 1e-7, 0.01 - 1e-7);
        const double weight = (k == 0 || k == n) ? 0.5 : 1.0;
        field = flow;
        const double v = local(x, y)["flow_velocity"].vector.x;
        field = heat;
        const double T = local(x, y)["heat_temperature"].scalar;
        carried += weight * 998.2 * 4182.0 * v * (T - 293.15);
        flux += weight * v;
    }
    carried *= 0.01 / n;
    flux *= 0.01 / n;
    report("heated channel: flow per metre", flux, 1e-5);
    report("heated channel: heat carried out", carried, 5000.0 * 0.03);
    EXPECT_NEAR(flux, 1e-5, 0.01e-5);
    EXPECT_NEAR(carried, 150.0, 0.03 * 150.0);
}

// The plunger (label 2) is pulled up into the coil, towards the stop: a positive axial Maxwell
// force. The coil's inductance from the energy, 2 W / I^2 with I = 1 A.
TEST_F(SolvedExample, SolenoidActuatorPullsItsPlungerIn)
{
    open(examplesDir() + "/Magnetic field/solenoid_actuator.z2d");
    solve();
    const double force = volume({2})["magnetic_tensor_force_y"];
    const double inductance = 2.0 * volume({0, 1, 2, 3, 4, 5, 6})["magnetic_energy"];
    std::printf("  solenoid actuator: force on the plunger %.4f N, inductance %.4f mH\n", force,
                1e3 * inductance);
    EXPECT_GT(force, 0.1);
    EXPECT_LT(force, 100.0);
    // Gap-dominated: mu0 N^2 pi r^2 / g = 25 mH for the 8 mm plunger and the 4 mm gap, with the
    // frame's two radial gaps and the leakage making it less.
    EXPECT_GT(inductance, 2e-3);
    EXPECT_LT(inductance, 30e-3);
    // In the gap the flux runs axially.
    const Point B = local(0.002, 0.002)["magnetic_flux_density_real"].vector;
    EXPECT_GT(std::abs(B.y), 5.0 * std::abs(B.x));
}

// The gap carries most of the reluctance: L = N^2 / (g / (mu0 w F) + l_core / (mu_r mu0 t)) per
// metre of depth, with the 10 mm centre leg (w), the 0.5 mm gap (g), the core's mean path of
// about 80 mm through 5 mm legs and the fringing factor F = 1 + (g / w) ln(2 h / g) = 1.18 of the
// gap between poles 10 mm high: 62 mH/m. The windings' own leakage adds a little.
TEST_F(SolvedExample, InductorHasTheInductanceOfItsGap)
{
    open(examplesDir() + "/Magnetic field/inductor_iron_core.z2d");
    solve();
    QList<int> all;
    for (int i = 0; i < Zarvo2D::scene()->labels->count(); ++i)
        all.append(i);
    const double inductance = 2.0 * volume(all)["magnetic_energy"];
    const double gap = 0.0005 / (mu0 * 0.01 * (1.0 + 0.05 * std::log(2.0 * 0.01 / 0.0005)));
    const double core = 0.08 / (2000.0 * mu0 * 0.005);
    const double closedForm = 50.0 * 50.0 / (gap + core);
    report("inductor: inductance (H/m)", inductance, closedForm);
    EXPECT_NEAR(inductance, closedForm, 0.1 * closedForm);
}

// The simple magnetic circuit gives B = Br / (1 + mu_r g / l_m) = 0.99 T in the gap; the flux
// that leaks between the yoke's arms, across the wide window beside the magnet, takes about half
// of it. The flux crosses the gap downwards.
TEST_F(SolvedExample, PermanentMagnetDrivesItsFluxAcrossTheGap)
{
    open(examplesDir() + "/Magnetic field/permanent_magnet_yoke.z2d");
    solve();
    const Point B = local(0.005, 0.0)["magnetic_flux_density_real"].vector;
    std::printf("  permanent magnet: gap flux density (%.4f, %.4f) T\n", B.x, B.y);
    EXPECT_LT(B.y, -0.3);
    EXPECT_GT(B.y, -0.99);
    EXPECT_LT(std::abs(B.x), 0.1 * std::abs(B.y));
}

// The expansion chamber (area ratio m = 4, length L = 0.4 m) passes the fraction
// 1 / sqrt(1 + (m - 1/m)^2 sin^2(k L) / 4) of the wave that comes in by plane-wave theory, which
// the evanescent fields at the chamber's ends shift by some per cent; behind it only that
// travelling wave remains. The incoming and the reflected wave are read off the standing wave of
// the inlet pipe: without losses they carry the power of the transmitted one between them.
TEST_F(SolvedExample, MufflerPassesWhatPlaneWaveTheoryPredicts)
{
    open(examplesDir() + "/Acoustics/expansion_muffler.z2d", "acoustic");
    solve();
    using C = std::complex<double>;
    const double k = 2 * M_PI * 500 / 343.0, y = 0.0125;
    auto pressure = [&](double x) {
        const auto values = local(x, y);
        return C(values["acoustic_pressure_real"].scalar, values["acoustic_pressure_imag"].scalar);
    };
    // p = A exp(-j k x) + B exp(j k x) in the inlet pipe, from two points of it.
    const double x1 = 0.05, x2 = 0.15;
    const C e11 = std::polar(1.0, -k * x1), e12 = std::polar(1.0, k * x1);
    const C e21 = std::polar(1.0, -k * x2), e22 = std::polar(1.0, k * x2);
    const C det = e11 * e22 - e12 * e21;
    const C incoming = (pressure(x1) * e22 - pressure(x2) * e12) / det;
    const C reflected = (e11 * pressure(x2) - e21 * pressure(x1)) / det;
    const double transmitted = std::abs(pressure(0.85));
    const double m = 4.0, sine = std::sin(k * 0.4);
    const double theory = 1.0 / std::sqrt(1.0 + 0.25 * (m - 1.0 / m) * (m - 1.0 / m) * sine * sine);
    report("muffler: transmitted fraction", transmitted / std::abs(incoming), theory);
    EXPECT_NEAR(transmitted / std::abs(incoming), theory, 0.1 * theory);
    const double in = std::norm(incoming), out = std::norm(reflected) + transmitted * transmitted;
    report("muffler: power out / in", out / in, 1.0);
    EXPECT_NEAR(out / in, 1.0, 1e-3);
    EXPECT_NEAR(std::abs(pressure(0.999)), transmitted, 1e-3 * transmitted);
}

// Skin effect: the induced current density is largest on the plate's face towards the bars and
// falls across the plate (skin depth 12 mm against 10 mm of plate); the plate takes losses.
TEST_F(SolvedExample, EddyCurrentsCrowdToThePlatesFaceTowardsTheBars)
{
    open(examplesDir() + "/Magnetic field/eddy_currents_plate.z2d");
    solve();
    const double lower = local(-0.015, 0.0105)["magnetic_current_density_induced_transform"].scalar;
    const double upper = local(-0.015, 0.0195)["magnetic_current_density_induced_transform"].scalar;
    const double losses = volume({1})["magnetic_losses"];
    std::printf("  eddy currents: |J| %.4e A/m2 below, %.4e A/m2 above, losses %.4f W/m\n", lower,
                upper, losses);
    EXPECT_GT(lower, 1.3 * upper);
    EXPECT_GT(losses, 0.0);
}

// What the transistor puts in (2 kW/m2 over 20 mm, 40 W/m) leaves through the cooled edges: the
// convection h (T - Text) integrated over them, from the temperature itself; the flux computed
// from the temperature's gradient agrees within a few per cent. With fins of high efficiency the
// rise is about the power over h and the wetted length (0.37 m): 10.8 K.
TEST_F(SolvedExample, HeatSinkGivesOffWhatTheTransistorPutsIn)
{
    open(examplesDir() + "/Heat transfer/heat_sink.z2d", "heat");
    solve();
    const QMap<QString, double> cooled = surface(edgesOf("Air"));
    const double out = 10.0 * (cooled["heat_temperature"] - 293.15 * cooled["heat_length"]);
    report("heat sink: heat given off", out, 40.0);
    EXPECT_NEAR(out, 40.0, 1e-3 * 40.0);
    EXPECT_NEAR(std::abs(cooled["heat_heat_flux"]), 40.0, 0.05 * 40.0);
    EXPECT_NEAR(std::abs(surface(edgesOf("Transistor"))["heat_heat_flux"]), 40.0, 0.05 * 40.0);
    const QMap<QString, double> part = volume({0});
    const double rise = part["heat_temperature"] / part["heat_volume"] - 293.15;
    std::printf("  heat sink: mean temperature rise %.3f K\n", rise);
    EXPECT_GT(rise, 9.0);
    EXPECT_LT(rise, 13.0);
}

// Biot number 0.007: the part cools as one lump, T = Text + (T0 - Text) exp(-t / tau) with
// tau = rho c V / (h A) (V / A = r h / (2 (r + h)) for the cylinder).
TEST_F(SolvedExample, TransientCoolingFollowsTheLumpedDecay)
{
    open(examplesDir() + "/Heat transfer/transient_cooling.z2d", "heat");
    solve();
    const int last = Zarvo2D::problem()->actualTimeStep();
    const double r = 0.02, h = 0.04;
    const double tau = 7850.0 * 461.0 * (r * h / (2.0 * (r + h))) / 50.0;
    const double lumped = 293.15 + (773.15 - 293.15) * std::exp(-600.0 / tau);
    const QMap<QString, double> part = volume({0}, last);
    const double mean = part["heat_temperature"] / part["heat_volume"];
    report("cooling: mean temperature at 600 s", mean, lumped);
    EXPECT_NEAR(mean, lumped, 0.01 * (773.15 - lumped));
    // Nearly uniform: centre and corner within 3 % of the fall.
    EXPECT_NEAR(local(0.0, 0.02, last)["heat_temperature"].scalar,
                local(0.02, 0.04, last)["heat_temperature"].scalar, 0.03 * (773.15 - lumped));
}

// The eddy-current losses of the billet, integrated by the magnetic field, are what heats it:
// after one minute its heat content rho c (T - T0) holds the losses times the time but for what
// the air took (some tenths of a per cent at 20 W/m2.K).
TEST_F(SolvedExample, InductionHeatingBilletStoresItsEddyLosses)
{
    open(examplesDir() + "/Heat transfer/induction_heating_billet.z2d", "magnetic");
    solve();
    const double losses = volume({1})["magnetic_losses"];
    field = Zarvo2D::problem()->fieldInfo("heat");
    const int last = Zarvo2D::problem()->timeStepLengths().count();
    const QMap<QString, double> billet = volume({1}, last);
    const double stored =
        7800.0 * 600.0 * (billet["heat_temperature"] - 293.15 * billet["heat_volume"]);
    report("induction billet: heat stored in 60 s", stored, losses * 60.0);
    EXPECT_GT(losses, 100.0);
    EXPECT_NEAR(stored, losses * 60.0, 0.02 * losses * 60.0);
    EXPECT_LT(stored, losses * 60.0);
}

// The heater's temperature, carried into the elasticity field, expands the plate: its free end
// moves out by about (1 + nu) alpha times the mean rise and the length (the clamp holds the
// left end back), and the hottest point is the heater's. The von Mises stress the example shows
// is E alpha dT at the free corners, which carry no in-plane stress while the plane strain holds
// the plate in z (s_zz = -E alpha dT), and larger where the clamp holds the plate.
TEST_F(SolvedExample, ThermalStressPlateExpandsAndIsStressedByItsTemperature)
{
    open(examplesDir() + "/Structural analysis/thermal_stress_plate.z2d", "heat");
    solve();
    const QMap<QString, double> plate = volume({0, 1});
    const double rise = plate["heat_temperature"] / plate["heat_volume"] - 293.15;
    const double heater = local(0.1, 0.05)["heat_temperature"].scalar - 293.15;
    const double edge = local(0.199, 0.05)["heat_temperature"].scalar - 293.15;
    EXPECT_GT(heater, edge);
    EXPECT_GT(edge, 0.0);
    field = Zarvo2D::problem()->fieldInfo("elasticity");
    const double end = local(0.2, 0.05)["elasticity_displacement"].vector.x;
    const double free = (1 + 0.3) * 1.2e-5 * rise * 0.2;
    report("thermal stress plate: free end's displacement", end, free);
    EXPECT_GT(end, 0.5 * free);
    EXPECT_LT(end, 1.2 * free);

    const double clamped = local(1e-4, 0.1 - 1e-4)["elasticity_von_mises_stress"].scalar;
    for (const auto& [x, y] : {std::pair{0.2, 0.0}, std::pair{0.2, 0.1}}) {
        field = Zarvo2D::problem()->fieldInfo("heat");
        const double corner = 2.1e11 * 1.2e-5 * (local(x, y)["heat_temperature"].scalar - 293.15);
        field = Zarvo2D::problem()->fieldInfo("elasticity");
        const double vonMises = local(x, y)["elasticity_von_mises_stress"].scalar;
        report("thermal stress plate: von Mises stress at a free corner", vonMises, corner);
        EXPECT_NEAR(vonMises, corner, 1e-4 * corner);
        EXPECT_GT(clamped, vonMises);
    }
}

} // namespace
