// The post-processing of a solved heat field on two areas side by side with T = 300 + 10 x
// (two_areas.z2d): point values, the view filter, volume and surface integrals over selected
// labels and edges, the error calculator, and the particle force.
#include "app_environment.h"
#include "common/table_post.h"
#include "filter_points.h"
#include "heat/heat_forms.h"
#include "plugin_requests.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

class HeatPostprocessing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zarvo2D::scene()->clear();
        try {
            Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/two_areas.z2d"));
        } catch (const ZarvoException& e) {
            FAIL() << e.toString().toStdString();
        }
        Zarvo2D::problem()->solve(/* silent = */ false);
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
        field = Zarvo2D::problem()->fieldInfo("heat");
        plugin = field->plugin();
    }
    void TearDown() override
    {
        Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar);
        Zarvo2D::scene()->clear();
    }

    QMap<QString, double> volumeIntegrals()
    {
        return std::unique_ptr<IntegralValue>(
                   plugin->volumeIntegral(field, 0, 0, SolutionMode_Normal))
            ->values();
    }
    QMap<QString, double> surfaceIntegrals()
    {
        return std::unique_ptr<IntegralValue>(
                   plugin->surfaceIntegral(field, 0, 0, SolutionMode_Normal))
            ->values();
    }
    void selectEdges(std::initializer_list<int> edges)
    {
        for (SceneEdge* edge : Zarvo2D::scene()->edges->items())
            edge->setSelected(false);
        for (int k : edges)
            Zarvo2D::scene()->edges->at(k)->setSelected(true);
    }

    /// The heat plug-in the problem loaded.
    PluginInterface* plugin = nullptr;
    FieldInfo* field = nullptr;
};

TEST_F(HeatPostprocessing, VolumeIntegralsOverTheSelectedLabel)
{
    EXPECT_TRUE(volumeIntegrals().isEmpty());
    Zarvo2D::scene()->labels->at(0)->setSelected(true);
    const QMap<QString, double> values = volumeIntegrals();
    ASSERT_EQ(values.size(), 4);
    EXPECT_NEAR(values["heat_volume"], 2.0, 1e-12);
    EXPECT_NEAR(values["heat_cross_section"], 2.0, 1e-12);
    // The integral of 300 + 10 x over [0, 2] x [0, 1], not divided by the area.
    EXPECT_NEAR(values["heat_temperature"], 620.0, 1e-8);
    EXPECT_NEAR(values["heat_temperature_degrees"], 620.0 - 2 * 273.15, 1e-8);

    // About an axis the label spans r from 0 to 2: volume 2 pi r integrated, 4 pi.
    Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    Zarvo2D::problem()->solve(/* silent = */ false);
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    const QMap<QString, double> axisymmetric = volumeIntegrals();
    EXPECT_NEAR(axisymmetric["heat_volume"], 4 * M_PI, 1e-10);
    EXPECT_NEAR(axisymmetric["heat_cross_section"], 2.0, 1e-12);
}

// Every selected edge counts once, with or without a boundary condition; the heat flux through
// the inner edge is the heat crossing it (towards -x here, against its right-hand normal), not
// the sum or the mean of the two sides' outflows.
TEST_F(HeatPostprocessing, SurfaceIntegralsOverTheSelectedEdges)
{
    selectEdges({});
    EXPECT_TRUE(surfaceIntegrals().isEmpty());
    struct Case {
        int edge;
        double length;
        double temperature;
        double flux;
    };
    for (const Case& c : {Case{0, 2.0, 620.0, 0.0}, Case{5, 1.0, 300.0, 10.0},
                          Case{2, 1.0, 330.0, -10.0}, Case{6, 1.0, 320.0, -10.0}}) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        selectEdges({c.edge});
        const QMap<QString, double> values = surfaceIntegrals();
        ASSERT_EQ(values.size(), 4);
        EXPECT_NEAR(values["heat_length"], c.length, 1e-12);
        EXPECT_NEAR(values["heat_surface"], c.length, 1e-12);
        EXPECT_NEAR(values["heat_temperature"], c.temperature, 1e-8);
        EXPECT_NEAR(values["heat_heat_flux"], c.flux, 1e-8);
    }
}

TEST_F(HeatPostprocessing, PointValues)
{
    std::unique_ptr<LocalValue> value(
        plugin->localValue(field, 0, 0, SolutionMode_Normal, Point(1.0, 0.5)));
    const QMap<QString, LocalPointValue> values = value->values();
    // A steady field: no density and specific heat.
    EXPECT_EQ(values.size(), 7);
    EXPECT_NEAR(values["heat_temperature"].scalar, 310.0, 1e-9);
    EXPECT_NEAR(values["heat_temperature_degrees"].scalar, 310.0 - 273.15, 1e-9);
    // T grows with x: the gradient variable (the negative gradient) and the flux point to -x.
    EXPECT_NEAR(values["heat_temperature_gradient"].vector.x, -10.0, 1e-8);
    EXPECT_NEAR(values["heat_heat_flux"].vector.x, -10.0, 1e-8);
    EXPECT_NEAR(values["heat_heat_flux"].vector.y, 0.0, 1e-8);
    EXPECT_EQ(values["heat_conductivity"].scalar, 1.0);
    EXPECT_FALSE(values.contains("heat_density"));

    // Area B turns about the origin at 1 rad/s: at (2.5, 0.5) it moves with (-0.5, 2.5).
    value.reset(plugin->localValue(field, 0, 0, SolutionMode_Normal, Point(2.5, 0.5)));
    EXPECT_EQ(value->values()["heat_velocity"].vector.x, -0.5);
    EXPECT_EQ(value->values()["heat_velocity"].vector.y, 2.5);
    // Outside the geometry: nothing, and no exception.
    value.reset(plugin->localValue(field, 0, 0, SolutionMode_Normal, Point(5.0, 5.0)));
    EXPECT_TRUE(value->values().isEmpty());
}

// The filter at the vertices of every element (T = 300 + 10 x, lambda = 1).
TEST_F(HeatPostprocessing, ViewFilterAtTheVertices)
{
    const MultiArray<double> solution =
        Zarvo2D::solutionStore()->multiArray(FieldSolutionID(field, 0, 0, SolutionMode_Normal));
    expectFilterCases(
        *plugin, field, solution.solutions(),
        {
            {"heat_temperature_degrees", PhysicFieldVariableComp_Scalar,
             [](double x, double) { return 300.0 + 10.0 * x - 273.15; }},
            {"heat_heat_flux", PhysicFieldVariableComp_X, [](double, double) { return -10.0; }},
            {"heat_heat_flux", PhysicFieldVariableComp_Magnitude,
             [](double, double) { return 10.0; }},
            {"heat_temperature_gradient", PhysicFieldVariableComp_Y,
             [](double, double) { return 0.0; }},
            {"heat_conductivity", PhysicFieldVariableComp_Scalar,
             [](double, double) { return 1.0; }},
            // Not a variable of a steady field, nor a component of a scalar: zeros.
            {"heat_density", PhysicFieldVariableComp_Scalar, [](double, double) { return 0.0; }},
            {"heat_temperature", PhysicFieldVariableComp_X, [](double, double) { return 0.0; }},
        },
        [](double) { return 1e-8; },
        [](Vosmek::Vosmek2D::MeshFunction<double>& filter) {
            EXPECT_EQ(filter.get_pt_value(1.5, 0.5), nullptr);
        });
}

using Calculator = Kit::ClassTableErrorCalculator<Heat::classTable>;

TEST_F(HeatPostprocessing, ErrorCalculatorForms)
{
    field->setAnalysisType(AnalysisType_Transient);
    field->setLinearityType(LinearityType_Newton);
    Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    const Calculator h1(field, "h1", Vosmek::Vosmek2D::ErrorAbsolute);
    ASSERT_EQ(h1.forms().size(), 1u);
    EXPECT_EQ(demangledName(typeid(*h1.forms()[0])),
              "HeatErrorCalculatorNorm_CoordinateType_Axisymmetric_LinearityType_Newton_"
              "AnalysisType_Transient_h1<double>");
    // Ids are compared exactly.
    EXPECT_TRUE(Calculator(field, "H1", Vosmek::Vosmek2D::ErrorAbsolute).forms().empty());

    // The norm of u = v = x on [0, 1]^2 by a tensor midpoint-free rule: one point of weight 1 at
    // x = 0.5 gives l2 0.25, h1 0.25 + 1; no factor of the radius about the axis.
    double x[1] = {0.5}, y[1] = {0.5}, w[1] = {1.0};
    Vosmek::Vosmek2D::Func<double> u(1, 1);
    u.val[0] = 0.5;
    u.dx[0] = 1.0;
    u.dy[0] = 0.0;
    Vosmek::Vosmek2D::Geom<double> e;
    e.x = x;
    e.y = y;
    EXPECT_DOUBLE_EQ(h1.forms()[0]->value(1, w, &u, &u, &e), 1.25);
    const Calculator l2(field, "l2", Vosmek::Vosmek2D::ErrorAbsolute);
    EXPECT_DOUBLE_EQ(l2.forms()[0]->value(1, w, &u, &u, &e), 0.25);
    e.x = e.y = nullptr;
}

TEST_F(HeatPostprocessing, NoForceOnParticles)
{
    EXPECT_FALSE(plugin->hasForce(field));
    const Point3 force = plugin->force(field, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                                       Point3{1.0, 0.5, 0.0}, Point3{1.0, 2.0, 3.0});
    EXPECT_EQ(force.x, 0.0);
    EXPECT_EQ(force.y, 0.0);
    EXPECT_EQ(force.z, 0.0);
    EXPECT_THROW(plugin->force(field, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                               Point3{7.0, 7.0, 0.0}, Point3{}),
                 ZarvoException);
}

} // namespace

namespace
{

// A transient field (transient_slab.z2d): point values have density and specific heat, step 0
// is the initial condition whatever is stored, the last step is the stored solution, and a step
// the store does not hold gives no integrals.
TEST(HeatTransientPostprocessing, StepsAndTheirTimes)
{
    Zarvo2D::scene()->clear();
    try {
        Zarvo2D::scene()->readFromFileChecked(
            QStringLiteral(ZARVO_TEST_DATA "/transient_slab.z2d"));
    } catch (const ZarvoException& e) {
        FAIL() << e.toString().toStdString();
    }
    Zarvo2D::problem()->solve(/* silent = */ false);
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("heat");
    PluginInterface* plugin = field->plugin();

    std::unique_ptr<LocalValue> initial(
        plugin->localValue(field, 0, 0, SolutionMode_Normal, Point(0.005, 0.002)));
    QMap<QString, LocalPointValue> values = initial->values();
    EXPECT_EQ(values.size(), 9);
    EXPECT_EQ(values["heat_temperature"].scalar, 300.0);
    EXPECT_EQ(values["heat_heat_flux"].vector.x, 0.0);
    EXPECT_EQ(values["heat_density"].scalar, 7800.0);
    EXPECT_EQ(values["heat_specific_heat"].scalar, 460.0);

    std::unique_ptr<LocalValue> last(
        plugin->localValue(field, 40, 0, SolutionMode_Normal, Point(0.005, 0.002)));
    const MeshFunctionSharedPtr<double> stored =
        Zarvo2D::solutionStore()
            ->multiArray(FieldSolutionID(field, 40, 0, SolutionMode_Normal))
            .solutions()
            .at(0);
    EXPECT_DOUBLE_EQ(last->values()["heat_temperature"].scalar,
                     stored->get_pt_value(0.005, 0.002)->val[0]);

    Zarvo2D::scene()->labels->at(0)->setSelected(true);
    EXPECT_NO_THROW(
        std::unique_ptr<IntegralValue>(plugin->volumeIntegral(field, 40, 0, SolutionMode_Normal)));
    EXPECT_TRUE(
        std::unique_ptr<IntegralValue>(plugin->volumeIntegral(field, 41, 0, SolutionMode_Normal))
            ->values()
            .isEmpty());
    Zarvo2D::scene()->clear();
}

} // namespace
