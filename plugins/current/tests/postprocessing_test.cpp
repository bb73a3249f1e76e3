// The post-processing of solved current fields against their closed forms: point values, the
// view filter, volume and surface integrals (each edge counted once, the current through an inner
// edge towards its right-hand side), the error norms and the particle force. The plane
// phi = 2x - 3y + 1 comes from a Dirichlet value typed as an expression in x and y, honoured at
// every boundary point.
#include "current/current_post.h"
#include "filter_points.h"
#include "solved_problem.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>

namespace
{

using CurrentPostprocessing = SolvedProblem;

TEST_F(CurrentPostprocessing, PointValuesOfThePlane)
{
    ASSERT_NE(solve("plane.z2d", "current"), nullptr);
    const QMap<QString, LocalPointValue> values = pointValues(1.0, 1.0);
    ASSERT_EQ(values.size(), 6);
    EXPECT_NEAR(values["current_potential_real"].scalar, 0.0, 1e-9);
    EXPECT_NEAR(values["current_electric_field_real"].vector.x, -2.0, 1e-9);
    EXPECT_NEAR(values["current_electric_field_real"].vector.y, 3.0, 1e-9);
    EXPECT_NEAR(values["current_current_density_conductive_real"].vector.x, -20.0, 1e-8);
    EXPECT_NEAR(values["current_current_density_conductive_real"].vector.y, 30.0, 1e-8);
    // At frequency 0 the total current density is the conductive one.
    EXPECT_NEAR(values["current_current_density_total_real"].vector.y, 30.0, 1e-8);
    EXPECT_NEAR(values["current_joule_losses"].scalar, 130.0, 1e-7);
    EXPECT_EQ(values["current_conductivity"].scalar, 10.0);
    EXPECT_TRUE(pointValues(5.0, 5.0).isEmpty());

    const Point3 force = plugin->force(field, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                                       Point3{0.5, 0.5, 0.0}, Point3());
    EXPECT_NEAR(force.x, -2.0, 1e-9);
    EXPECT_NEAR(force.y, 3.0, 1e-9);
    EXPECT_THROW(plugin->force(field, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                               Point3{3.0, 0.5, 0.0}, Point3()),
                 ZarvoException);
}

// The filter at the vertices of every element; a variable or component it does not have is 0.
TEST_F(CurrentPostprocessing, ViewFilterComponents)
{
    ASSERT_NE(solve("plane.z2d", "current"), nullptr);
    expectFilterCases(
        *plugin, field, {solution()},
        {
            {"current_potential_real", PhysicFieldVariableComp_Scalar,
             [](double x, double y) { return 2.0 * x - 3.0 * y + 1.0; }},
            {"current_electric_field_real", PhysicFieldVariableComp_Magnitude,
             [](double, double) { return std::sqrt(13.0); }},
            {"current_current_density_conductive_real", PhysicFieldVariableComp_X,
             [](double, double) { return -20.0; }},
            {"current_joule_losses", PhysicFieldVariableComp_Scalar,
             [](double, double) { return 130.0; }},
            {"current_joule_losses", PhysicFieldVariableComp_X, [](double, double) { return 0.0; }},
            {"current_conductivity", PhysicFieldVariableComp_Scalar,
             [](double, double) { return 10.0; }},
        },
        [](double expected) { return 1e-8 * std::max(1.0, std::abs(expected)); });
}

// phi = -x with sigma = 3 over [0, 2] x [0, 1] (label 0 of two_areas.z2d).
TEST_F(CurrentPostprocessing, VolumeIntegrals)
{
    ASSERT_NE(solve("two_areas.z2d", "current"), nullptr);
    selectLabels({});
    EXPECT_TRUE(volumeIntegrals().isEmpty());
    selectLabels({0});
    const QMap<QString, double> values = volumeIntegrals();
    ASSERT_EQ(values.size(), 6);
    EXPECT_NEAR(values["current_volume"], 2.0, 1e-12);
    EXPECT_NEAR(values["current_cross_section"], 2.0, 1e-12);
    EXPECT_NEAR(values["current_joule_losses"], 6.0, 1e-9);
    EXPECT_NEAR(values["current_current_density_conductive_real"], 6.0, 1e-9);
    EXPECT_NEAR(values["current_current_density_conductive_real_x"], -6.0, 1e-9);
    EXPECT_NEAR(values["current_current_density_conductive_real_y"], 0.0, 1e-9);

    // About an axis the label spans r from 0 to 2: volume 4 pi, cross section still 2.
    Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    Zarvo2D::problem()->solve(/* silent = */ false);
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    const QMap<QString, double> axisymmetric = volumeIntegrals();
    EXPECT_NEAR(axisymmetric["current_volume"], 4 * M_PI, 1e-10);
    EXPECT_NEAR(axisymmetric["current_cross_section"], 2.0, 1e-12);
    Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar);
}

// The current leaving through the boundary edge x = 3 and through the inner edge x = 2 (towards
// its right-hand side, +x) is 3; the left end takes it in; each edge counts once.
TEST_F(CurrentPostprocessing, SurfaceIntegrals)
{
    ASSERT_NE(solve("two_areas.z2d", "current"), nullptr);
    selectEdges({});
    EXPECT_TRUE(surfaceIntegrals().isEmpty());
    struct Case {
        int edge;
        double length;
        double current;
    };
    for (const Case& c :
         {Case{2, 1.0, 3.0}, Case{6, 1.0, 3.0}, Case{5, 1.0, -3.0}, Case{0, 2.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        selectEdges({c.edge});
        const QMap<QString, double> values = surfaceIntegrals();
        ASSERT_EQ(values.size(), 3);
        EXPECT_NEAR(values["current_length"], c.length, 1e-12);
        EXPECT_NEAR(values["current_surface"], c.length, 1e-12);
        EXPECT_NEAR(values["current_current_conductive_real"], c.current, 1e-9);
    }
}

TEST_F(CurrentPostprocessing, ErrorNorms)
{
    ASSERT_NE(solve("two_areas.z2d", "current"), nullptr);
    Vosmek::Vosmek2D::Func<double> u(1, 1);
    u.val[0] = 0.5;
    u.dx[0] = 1.0;
    u.dy[0] = 0.0;
    Vosmek::Vosmek2D::Geom<double> e;
    double x = 0.5, y = 0.5, wt = 1.0;
    e.x = &x;
    e.y = &y;
    struct Case {
        const char* id;
        std::size_t forms;
        double value;
    };
    for (const Case& c :
         {Case{"l2", 1, 0.25}, Case{"h1", 1, 1.25}, Case{"energy", 0, 0.0}, Case{"H1", 0, 0.0}}) {
        SCOPED_TRACE(c.id);
        Current::Post::ErrorCalculator calculator(field, c.id, Vosmek::Vosmek2D::ErrorAbsolute);
        ASSERT_EQ(calculator.forms().size(), c.forms);
        if (c.forms > 0) {
            EXPECT_DOUBLE_EQ(calculator.forms()[0]->value(1, &wt, &u, &u, &e), c.value);
        }
    }
    e.x = e.y = nullptr;
}

} // namespace
