// The magnetic field's post-processing at points: every local variable of a stored solution in
// two labels of different materials, in each analysis and coordinate type, against the physics
// worked out independently (complex phasors for harmonic fields); the view filter at the vertices
// of the mesh against the point values; and the force on a moving particle, v x B.
#include "../../../vosmek/vosmek2d/tests/formula_solution.h"
#include "app_environment.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "filter_points.h"
#include "function/solution.h"
#include "magnetic_scene.h"
#include "mesh/refmap.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "views/linearizer_point_set.h"
#include "vosmek2d/block.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace Vosmek::Vosmek2D;
using Complex = std::complex<double>;

constexpr double tolerance = 1e-10;
constexpr double frequency = 50.0;

// Component k of the stored solution: a quadratic that an H1 space of order 2 holds exactly.
struct Quadratic {
    double c, cx, cy, cxx, cxy, cyy;
    double value(double x, double y) const
    {
        return c + cx * x + cy * y + cxx * x * x + cxy * x * y + cyy * y * y;
    }
    double dx(double x, double y) const { return cx + 2 * cxx * x + cxy * y; }
    double dy(double x, double y) const { return cy + cxy * x + 2 * cyy * y; }
};
const Quadratic components[4] = {{0.3, -1.2, 0.7, 0.9, -0.4, 0.25},
                                 {-0.2, 0.5, 1.1, -0.6, 0.35, 0.8},
                                 {0.15, 0.4, -0.3, 0.2, 0.1, -0.5},
                                 {-0.1, -0.7, 0.2, 0.45, -0.25, 0.3}};

// Label 0 ([0, 1] x [0, 1]): a moving magnetised conductor with a prescribed total current (which
// harmonic fields solve for: their source is the external density, steady fields spread the total
// current over the label). Label 1 ([1, 2] x [0, 1]): a coil of prescribed total current in a
// non-conductor (its density 5 A/m^2 over the 1 m^2 label in every analysis but the transient).
struct MaterialData {
    double mur, sigma, Br, alpha, vx, vy, omega, Jer, Jei, prescribed, Itr, Iti;
};
const MaterialData materials[2] = {{2.5, 3.0, 1.2, 30.0, 0.5, -0.25, 0.1, 7.0, -2.0, 1.0, 2.0, 0.5},
                                   {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 4.0, 1.5, 1.0, 5.0, -3.0}};

// A magnetic field on the two labels with the quadratics stored as its solution: at time step 1
// (of length 0.1) for transient fields, else at step 0.
class StoredField
{
public:
    StoredField(AnalysisType analysis, CoordinateType coordinate)
        : scene(analysis, 2.0, 1.0, 2, {0, 1})
    {
        problem()->config()->setCoordinateType(coordinate);
        problem()->config()->setValue(ProblemConfig::Frequency, frequency);
        problem()->config()->setValue(ProblemConfig::TimeTotal, 1.0);
        for (int label = 0; label < 2; ++label) {
            const MaterialData& m = materials[label];
            scene.labels[label] =
                scene.makeMaterial(QString("material %1").arg(label),
                                   {{"magnetic_permeability", m.mur},
                                    {"magnetic_conductivity", m.sigma},
                                    {"magnetic_remanence", m.Br},
                                    {"magnetic_remanence_angle", m.alpha},
                                    {"magnetic_velocity_x", m.vx},
                                    {"magnetic_velocity_y", m.vy},
                                    {"magnetic_velocity_angular", m.omega},
                                    {"magnetic_current_density_external_real", m.Jer},
                                    {"magnetic_current_density_external_imag", m.Jei},
                                    {"magnetic_total_current_prescribed", m.prescribed},
                                    {"magnetic_total_current_real", m.Itr},
                                    {"magnetic_total_current_imag", m.Iti}});
        }
        scene.linkScene();
        scene.field->setInitialMesh(scene.mesh(1));
        scene.field->setValue(FieldInfo::TransientInitialCondition, 0.75);
        problem()->createStructure();

        MultiArray<double> solution;
        for (int k = 0; k < scene.field->numberOfSolutions(); ++k) {
            auto space = std::make_shared<H1Space<double>>(scene.field->initialMesh(), nullptr, 2);
            const Quadratic q = components[k];
            MeshFunctionSharedPtr<double> exact = std::make_shared<Testing::GradientFormula<4>>(
                scene.field->initialMesh(),
                [q](double x, double y, double& v, double& dx, double& dy) {
                    v = q.value(x, y);
                    dx = q.dx(x, y);
                    dy = q.dy(x, y);
                });
            MeshFunctionSharedPtr<double> projected = std::make_shared<Solution<double>>();
            OGProjection<double>::project_global(space, exact, projected);
            solution.append(space, projected);
        }
        if (analysis == AnalysisType_Transient) {
            problem()->defineActualTimeStepLength(0.1);
            step = 1;
        }
        Block* block = problem()->blocks().first();
        Zarvo2D::solutionStore()->addSolution(BlockSolutionID(block, 0, 0, SolutionMode_Normal),
                                              solution, SolutionStore::SolutionRunTimeDetails());
        if (step != 0)
            Zarvo2D::solutionStore()->addSolution(
                BlockSolutionID(block, step, 0, SolutionMode_Normal), solution,
                SolutionStore::SolutionRunTimeDetails());
    }
    ~StoredField()
    {
        Zarvo2D::solutionStore()->clearAll();
        problem()->clearSolution();
        problem()->config()->setCoordinateType(CoordinateType_Planar);
    }

    static Problem* problem() { return Zarvo2D::problem(); }

    QMap<QString, LocalPointValue> valuesAt(double x, double y, int timeStep = -1) const
    {
        std::unique_ptr<LocalValue> value(scene.field->plugin()->localValue(
            scene.field, timeStep < 0 ? step : timeStep, 0, SolutionMode_Normal, Point(x, y)));
        return value->values();
    }

    MagneticScene scene;
    int step = 0;
};

// What a user should read at a point, from the physics of the field: B = curl A, H = B / mu,
// J = J_source + sigma (v x B) - dA/dt (as the phasor -j omega A of a harmonic field), the Lorentz
// force J x B, the losses J^2 / sigma (time-averaged for phasors). Scalars as (value, 0, 0),
// vectors as (nan, x, y).
struct Expected {
    double scalar = std::nan("");
    double x = 0.0;
    double y = 0.0;
};
QMap<QString, Expected> physics(AnalysisType analysis, bool axisymmetric, int label, double x,
                                double y)
{
    const MaterialData& m = materials[label];
    const double mu = m.mur * 4e-7 * M_PI;
    const double omega = 2 * M_PI * frequency;
    auto scalar = [](double v) { return Expected{v, 0.0, 0.0}; };
    auto vector = [](double vx, double vy) { return Expected{std::nan(""), vx, vy}; };
    const Quadratic* q = components;
    // The radial term A / r, replaced by dA/dr on the axis where A / r -> dA/dr.
    auto overRadius = [&](double a, double dadr) { return x > 1e-5 ? a / x : dadr; };
    // B = curl A of a component (planar: (dA/dy, -dA/dx); axisymmetric (-dA/dz, A/r + dA/dr)).
    auto curl = [&](int k) {
        const double a = q[k].value(x, y), ax = q[k].dx(x, y), ay = q[k].dy(x, y);
        return axisymmetric ? std::pair(-ay, ax + overRadius(a, ax)) : std::pair(ay, -ax);
    };
    // v . grad A: the induced density is sigma (v x B) = -sigma v . grad A.
    auto motion = [&](int k) {
        if (axisymmetric)
            return m.vy * q[k].dy(x, y);
        return (m.vx - m.omega * y) * q[k].dx(x, y) + (m.vy + m.omega * x) * q[k].dy(x, y);
    };
    const double area = 1.0;
    const bool variable = m.prescribed > 0 && m.sigma > 0;
    const double completeReal = m.prescribed > 0 ? m.Itr / area : m.Jer;
    const double completeImag = m.prescribed > 0 ? m.Iti / area : m.Jei;
    const double angle = m.alpha * M_PI / 180;

    QMap<QString, Expected> e;
    const double a0 = q[0].value(x, y);
    e["magnetic_potential_real"] = scalar(a0);
    e["magnetic_potential_lines_real"] = scalar(axisymmetric ? x * a0 : a0);
    const auto [bx, by] = curl(0);
    e["magnetic_flux_density_real"] = vector(bx, by);
    e["magnetic_magnetic_field_real"] = vector(bx / mu, by / mu);
    e["magnetic_permeability"] = scalar(m.mur);
    e["magnetic_conductivity"] = scalar(m.sigma);
    e["magnetic_remanence"] = vector(m.Br * std::cos(angle), m.Br * std::sin(angle));
    e["magnetic_velocity"] =
        axisymmetric ? vector(0, m.vy) : vector(m.vx - m.omega * y, m.vy + m.omega * x);
    e["magnetic_current_density_induced_velocity_real"] = scalar(-m.sigma * motion(0));
    auto torque = [&](double fx, double fy) {
        e["magnetic_lorentz_torque"] = scalar(axisymmetric ? 0.0 : y * fx - x * fy);
    };

    if (analysis != AnalysisType_Harmonic) {
        e["magnetic_energy_density"] = scalar(0.5 * (bx * bx + by * by) / mu);
        e["magnetic_current_density_external"] = scalar(m.Jer);
        double J = completeReal - m.sigma * motion(0);
        if (analysis == AnalysisType_Transient) {
            // The second component is dA/dt.
            const double dAdt = q[1].value(x, y);
            e["magnetic_current_density_induced_transform_real"] = scalar(-m.sigma * dAdt);
            J = m.Jer - m.sigma * motion(0) - m.sigma * dAdt;
        } else {
            e["magnetic_current_density_total"] = scalar(J);
        }
        e["magnetic_current_density_total_real"] = scalar(J);
        e["magnetic_losses_density"] = scalar(m.sigma > 0 ? J * J / m.sigma : 0.0);
        // J x B with J along z (along phi: z x r = phi, phi x r = -z, so F = (J Bz, -J Br)).
        const double fx = axisymmetric ? J * by : -J * by;
        const double fy = axisymmetric ? -J * bx : J * bx;
        e["magnetic_lorentz_force"] = vector(fx, fy);
        torque(fx, fy);
        return e;
    }

    const Complex A(a0, q[1].value(x, y));
    const Complex dAdx(q[0].dx(x, y), q[1].dx(x, y)), dAdy(q[0].dy(x, y), q[1].dy(x, y));
    // The further components enter the densities as a phasor too (over 2 pi r in axisymmetric
    // problems).
    const double scale = axisymmetric ? 1.0 / ((x + 1e-12) * 2 * M_PI) : 1.0;
    const Complex further(q[2].value(x, y) * scale, q[3].value(x, y) * scale);
    const Complex source = variable ? Complex(m.Jer, m.Jei) : Complex(completeReal, completeImag);
    const Complex induced = -m.sigma * Complex(motion(0), motion(1));
    const Complex transform = -Complex(0, omega) * m.sigma * A;
    const Complex external = source - Complex(0, omega) * m.sigma * further;
    const Complex total = source + induced + transform - Complex(0, omega) * m.sigma * further;
    const auto [bxi, byi] = curl(1);
    const double b2 = bx * bx + by * by + bxi * bxi + byi * byi;

    e["magnetic_potential"] = scalar(std::abs(A));
    e["magnetic_potential_imag"] = scalar(A.imag());
    e["magnetic_potential_lines"] = scalar((axisymmetric ? x : 1.0) * std::abs(A));
    e["magnetic_potential_lines_imag"] = scalar((axisymmetric ? x : 1.0) * A.imag());
    e["magnetic_flux_density"] = scalar(std::sqrt(b2));
    e["magnetic_flux_density_imag"] = vector(bxi, byi);
    e["magnetic_magnetic_field"] = scalar(std::sqrt(b2) / mu);
    e["magnetic_magnetic_field_imag"] = vector(bxi / mu, byi / mu);
    e["magnetic_energy_density"] = scalar(0.25 * b2 / mu);
    e["magnetic_current_density_external"] = scalar(std::abs(external));
    e["magnetic_current_density_external_real"] = scalar(external.real());
    e["magnetic_current_density_external_imag"] = scalar(external.imag());
    e["magnetic_current_density_induced_velocity"] = scalar(std::abs(induced));
    e["magnetic_current_density_induced_velocity_imag"] = scalar(induced.imag());
    e["magnetic_current_density_induced_transform"] = scalar(std::abs(transform));
    e["magnetic_current_density_induced_transform_real"] = scalar(transform.real());
    e["magnetic_current_density_induced_transform_imag"] = scalar(transform.imag());
    e["magnetic_current_density_total"] = scalar(std::abs(total));
    e["magnetic_current_density_total_real"] = scalar(total.real());
    e["magnetic_current_density_total_imag"] = scalar(total.imag());
    e["magnetic_losses_density"] = scalar(m.sigma > 0 ? 0.5 * std::norm(total) / m.sigma : 0.0);
    // The time average 1/2 Re(J conj(dA)) of J x B; the radial term of the axisymmetric force
    // includes the further component as the densities do.
    const Complex radial = axisymmetric ? (x > 1e-5 ? (A + further) / x : dAdx) + dAdx : dAdx;
    const double fx = 0.5 * (total * std::conj(radial)).real();
    const double fy = 0.5 * (total * std::conj(dAdy)).real();
    e["magnetic_lorentz_force"] = vector(fx, fy);
    torque(fx, fy);
    return e;
}

const QStringList vectorVariables = {"magnetic_flux_density_real",   "magnetic_flux_density_imag",
                                     "magnetic_magnetic_field_real", "magnetic_magnetic_field_imag",
                                     "magnetic_remanence",           "magnetic_velocity",
                                     "magnetic_lorentz_force"};

struct Case {
    AnalysisType analysis;
    CoordinateType coordinate;
};

class MagneticLocalValues : public ::testing::TestWithParam<Case>
{
};

TEST_P(MagneticLocalValues, EveryVariableIsThePhysicsAtThePoint)
{
    const Case c = GetParam();
    StoredField field(c.analysis, c.coordinate);
    const bool axisymmetric = c.coordinate == CoordinateType_Axisymmetric;
    // On and next to the axis (the radial term switches at 1e-5), inside both labels.
    const QList<std::pair<double, double>> points = {{0.0, 0.4}, {1e-5, 0.5}, {2e-5, 0.6},
                                                     {0.3, 0.8}, {1.7, 0.2},  {1.25, 0.55}};
    for (const auto& [x, y] : points) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        const int label = x < 1.0 ? 0 : 1;
        const QMap<QString, LocalPointValue> values = field.valuesAt(x, y);
        const QMap<QString, Expected> expected = physics(c.analysis, axisymmetric, label, x, y);
        EXPECT_EQ(values.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const LocalPointValue value = values.value(it.key());
            const double scale = 1.0 + std::abs(it->x) + std::abs(it->y) +
                                 (std::isnan(it->scalar) ? 0.0 : std::abs(it->scalar));
            if (std::isnan(it->scalar)) {
                EXPECT_NEAR(value.vector.x, it->x, tolerance * scale);
                EXPECT_NEAR(value.vector.y, it->y, tolerance * scale);
                EXPECT_EQ(value.scalar, 0.0);
            } else {
                EXPECT_NEAR(value.scalar, it->scalar, tolerance * scale);
                EXPECT_EQ(value.vector.x, 0.0);
                EXPECT_EQ(value.vector.y, 0.0);
            }
            EXPECT_EQ(value.material, field.scene.labels[label]);
        }
    }
}

// Points outside the geometry or in a label without a material of the field, and steps that are
// not stored, have no values.
TEST_P(MagneticLocalValues, OutsideTheFieldTheMapIsEmpty)
{
    const Case c = GetParam();
    StoredField field(c.analysis, c.coordinate);
    EXPECT_TRUE(field.valuesAt(2.5, 0.5).isEmpty());
    EXPECT_TRUE(field.valuesAt(0.5, -0.1).isEmpty());
    // A label without a material of the field.
    field.scene.labels[1] = field.scene.none;
    field.scene.linkScene();
    EXPECT_TRUE(field.valuesAt(1.5, 0.5).isEmpty());
    EXPECT_FALSE(field.valuesAt(0.5, 0.5).isEmpty());
    // A step that is not stored.
    EXPECT_TRUE(field.valuesAt(0.5, 0.5, 7).isEmpty());
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const std::string analyses[] = {"", "Steady", "Transient", "Harmonic"};
    return analyses[info.param.analysis] +
           (info.param.coordinate == CoordinateType_Planar ? "Planar" : "Axisymmetric");
}

INSTANTIATE_TEST_SUITE_P(
    AnalysesAndCoordinates, MagneticLocalValues,
    ::testing::Values(Case{AnalysisType_SteadyState, CoordinateType_Planar},
                      Case{AnalysisType_SteadyState, CoordinateType_Axisymmetric},
                      Case{AnalysisType_Transient, CoordinateType_Planar},
                      Case{AnalysisType_Transient, CoordinateType_Axisymmetric},
                      Case{AnalysisType_Harmonic, CoordinateType_Planar},
                      Case{AnalysisType_Harmonic, CoordinateType_Axisymmetric}),
    caseName);

// At the first step of a transient field the potential is the initial condition everywhere.
TEST(MagneticLocalValuesTransient, FirstStepShowsTheInitialCondition)
{
    StoredField field(AnalysisType_Transient, CoordinateType_Planar);
    const QMap<QString, LocalPointValue> values = field.valuesAt(0.3, 0.4, 0);
    EXPECT_EQ(values.value("magnetic_potential_real").scalar, 0.75);
    EXPECT_EQ(values.value("magnetic_flux_density_real").vector.x, 0.0);
    EXPECT_EQ(values.value("magnetic_flux_density_real").vector.y, 0.0);
}

// A failing query (here: the field's tables are gone, so its derived functions cannot be made)
// leaves the problem free to mesh and solve again.
TEST(MagneticLocalValuesGuard, PostprocessingFlagIsResetWhenAQueryFails)
{
    StoredField field(AnalysisType_SteadyState, CoordinateType_Planar);
    field.scene.field->deleteValuePointerTable();
    EXPECT_ANY_THROW(field.valuesAt(0.3, 0.4));
    EXPECT_FALSE(StoredField::problem()->isPostprocessingRunning());
    // A flag set by someone else stays set.
    StoredField::problem()->setIsPostprocessingRunning(true);
    EXPECT_ANY_THROW(field.valuesAt(0.3, 0.4));
    EXPECT_TRUE(StoredField::problem()->isPostprocessingRunning());
    StoredField::problem()->setIsPostprocessingRunning(false);
}

// The view filter of every variable and component, at the vertices of every element, equals the
// point values there; a variable the analysis lacks and elements outside the field show 0.
TEST(MagneticViewFilter, AtTheVerticesItEqualsThePointValues)
{
    for (Case c : {Case{AnalysisType_SteadyState, CoordinateType_Axisymmetric},
                   Case{AnalysisType_Transient, CoordinateType_Planar},
                   Case{AnalysisType_Harmonic, CoordinateType_Axisymmetric},
                   Case{AnalysisType_Harmonic, CoordinateType_Planar}}) {
        SCOPED_TRACE(testing::Message() << c.analysis << " " << c.coordinate);
        StoredField field(c.analysis, c.coordinate);
        FieldInfo* info = field.scene.field;
        const MultiArray<double> solution = Zarvo2D::solutionStore()->multiArray(
            FieldSolutionID(info, field.step, 0, SolutionMode_Normal));
        const QMap<QString, LocalPointValue> sample = field.valuesAt(0.5, 0.5);
        QMap<std::pair<double, double>, QMap<QString, LocalPointValue>> atVertex;
        for (const QString& variable : sample.keys() + QStringList{"magnetic_unknown"}) {
            const bool vector = vectorVariables.contains(variable);
            for (int comp : {0, 1, 2, 3}) {
                const MeshFunctionSharedPtr<double> filter = info->plugin()->filter(
                    info, field.step, 0, SolutionMode_Normal, solution.solutions(), variable,
                    static_cast<PhysicFieldVariableComp>(comp));
                std::unique_ptr<MeshFunction<double>> copy = filter->clone();
                for (MeshFunction<double>* f : {filter.get(), copy.get()}) {
                    f->set_quad_2d(&Views::linearizer_point_set);
                    EXPECT_EQ(f->get_pt_value(0.5, 0.5), nullptr);
                    forEachVertexValue(*f, [&](const Element&, double x, double y, double value) {
                        // The interface between the labels belongs to both.
                        if (std::abs(x - 1.0) < 1e-12)
                            return;
                        SCOPED_TRACE(testing::Message() << variable.toStdString() << " " << comp
                                                        << " (" << x << ", " << y << ")");
                        if (!atVertex.contains({x, y}))
                            atVertex[{x, y}] = field.valuesAt(x, y);
                        const LocalPointValue point = atVertex[{x, y}].value(variable);
                        double want = 0.0;
                        if (!vector && comp == 0)
                            want = point.scalar;
                        else if (vector && comp == 1)
                            want = std::hypot(point.vector.x, point.vector.y);
                        else if (vector && comp == 2)
                            want = point.vector.x;
                        else if (vector && comp == 3)
                            want = point.vector.y;
                        EXPECT_NEAR(value, want, tolerance * (1.0 + std::abs(want)));
                    });
                }
            }
        }
    }
}

// Elements of a label without a material of the field show 0, also right after an element that
// showed something; markers that name no label of the field have no material.
TEST(MagneticViewFilter, ElementsOutsideTheFieldShowZero)
{
    StoredField field(AnalysisType_SteadyState, CoordinateType_Planar);
    FieldInfo* info = field.scene.field;
    EXPECT_EQ(Kit::materialOfLabel(*info, 0), field.scene.labels[0]);
    for (int label : {-1, 2, 99})
        EXPECT_EQ(Kit::materialOfLabel(*info, label), nullptr);
    EXPECT_EQ(Kit::labelOfElementMarker(*info, 12345), -1);
    EXPECT_EQ(Kit::materialOfElement(*info, 12345), nullptr);

    field.scene.labels[1] = field.scene.none;
    field.scene.linkScene();
    const MultiArray<double> solution =
        Zarvo2D::solutionStore()->multiArray(FieldSolutionID(info, 0, 0, SolutionMode_Normal));
    const MeshFunctionSharedPtr<double> filter =
        info->plugin()->filter(info, 0, 0, SolutionMode_Normal, solution.solutions(),
                               "magnetic_conductivity", PhysicFieldVariableComp_Scalar);
    int inside = 0, outside = 0;
    const Element* previous = nullptr;
    forEachVertexValue(*filter, [&](const Element& e, double, double, double value) {
        const bool inField = Kit::materialOfElement(*info, e.marker) != nullptr;
        if (&e != previous)
            (inField ? inside : outside)++;
        previous = &e;
        EXPECT_EQ(value, inField ? materials[0].sigma : 0.0);
    });
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

// The force on a particle moving with v is v x B (no charge), B the flux density the point values
// show; it needs a steady field, and a point outside the mesh is an error.
TEST(MagneticParticleForce, IsVelocityCrossFluxDensity)
{
    for (CoordinateType coordinate : {CoordinateType_Planar, CoordinateType_Axisymmetric}) {
        StoredField field(AnalysisType_SteadyState, coordinate);
        FieldInfo* info = field.scene.field;
        for (const auto& [x, y] : QList<std::pair<double, double>>{{0.3, 0.7}, {1.6, 0.2}}) {
            const Point b = field.valuesAt(x, y).value("magnetic_flux_density_real").vector;
            const double r = coordinate == CoordinateType_Axisymmetric ? x : 1.0;
            for (const Point3& v : {Point3{1.0, 0.0, 0.0}, Point3{0.0, 1.0, 0.0},
                                    Point3{0.0, 0.0, 1.0}, Point3{0.3, -2.0, 0.7}}) {
                // (vx, vy, r vz) x (Bx, By, 0).
                const Point3 want{-r * v.z * b.y, r * v.z * b.x, v.x * b.y - v.y * b.x};
                const Point3 f = info->plugin()->force(info, 0, 0, SolutionMode_Normal, nullptr,
                                                       nullptr, Point3{x, y, 0.0}, v);
                EXPECT_NEAR(f.x, want.x, tolerance);
                EXPECT_NEAR(f.y, want.y, tolerance);
                EXPECT_NEAR(f.z, want.z, tolerance);
            }
        }
        EXPECT_THROW(info->plugin()->force(info, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                                           Point3{3.0, 0.5, 0.0}, Point3{1.0, 0.0, 0.0}),
                     ZarvoException);
    }
    // Transient and harmonic fields exert none, but still look for the point.
    for (AnalysisType analysis : {AnalysisType_Transient, AnalysisType_Harmonic}) {
        StoredField field(analysis, CoordinateType_Planar);
        FieldInfo* info = field.scene.field;
        const Point3 f =
            info->plugin()->force(info, field.step, 0, SolutionMode_Normal, nullptr, nullptr,
                                  Point3{0.3, 0.7, 0.0}, Point3{1.0, 2.0, 3.0});
        EXPECT_EQ(f.x, 0.0);
        EXPECT_EQ(f.y, 0.0);
        EXPECT_EQ(f.z, 0.0);
        EXPECT_THROW(info->plugin()->force(info, field.step, 0, SolutionMode_Normal, nullptr,
                                           nullptr, Point3{-1.0, 0.5, 0.0}, Point3{}),
                     ZarvoException);
    }
}

} // namespace
