// The post-processing of solved electrostatic fields against their closed forms: point values,
// the view filter, volume and surface integrals (each edge counted once, the stress only where
// the permittivity is 1), the error norms, and the particle force. phi = 10 - 2x - 3y comes from
// a Dirichlet value typed as an expression in x and y, honoured at every boundary point.
#include "common/physical_constants.h"
#include "electrostatic/electrostatic_post.h"
#include "filter_points.h"
#include "solved_problem.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>

namespace
{

constexpr double eps0 = 8.8541878128e-12;

using ElectrostaticPostprocessing = SolvedProblem;

TEST_F(ElectrostaticPostprocessing, PointValuesOfThePlane)
{
    ASSERT_NE(solve("linear_potential.z2d", "electrostatic"), nullptr);
    const QMap<QString, LocalPointValue> values = pointValues(0.5, 0.5);
    ASSERT_EQ(values.size(), 6);
    EXPECT_NEAR(values["electrostatic_potential"].scalar, 7.5, 1e-10);
    EXPECT_NEAR(values["electrostatic_electric_field"].vector.x, 2.0, 1e-9);
    EXPECT_NEAR(values["electrostatic_electric_field"].vector.y, 3.0, 1e-9);
    EXPECT_NEAR(values["electrostatic_displacement"].vector.x, 4.0 * eps0, 1e-20);
    EXPECT_NEAR(values["electrostatic_displacement"].vector.y, 6.0 * eps0, 1e-20);
    EXPECT_NEAR(values["electrostatic_energy_density"].scalar, 13.0 * eps0, 1e-19);
    EXPECT_EQ(values["electrostatic_permittivity"].scalar, 2.0);
    EXPECT_EQ(values["electrostatic_charge_density"].scalar, 0.0);
    EXPECT_NE(values["electrostatic_potential"].material, nullptr);
    // Outside the mesh: nothing, and no failure.
    EXPECT_TRUE(pointValues(5.0, 5.0).isEmpty());
    // The particle force is the electric field; outside the mesh the kit's message.
    const Point3 force = plugin->force(field, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                                       Point3{1.5, 0.5, 0.0}, Point3());
    EXPECT_NEAR(force.x, 2.0, 1e-9);
    EXPECT_NEAR(force.y, 3.0, 1e-9);
    try {
        plugin->force(field, 0, 0, SolutionMode_Normal, nullptr, nullptr, Point3{0.5, 2, 0},
                      Point3());
        ADD_FAILURE() << "no failure outside the mesh";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(), "Point [0.5, 2] does not lie in any element");
    }
}

// The filter at the vertices of every element; a variable or component it does not have is 0.
TEST_F(ElectrostaticPostprocessing, ViewFilterComponents)
{
    ASSERT_NE(solve("linear_potential.z2d", "electrostatic"), nullptr);
    expectFilterCases(
        *plugin, field, {solution()},
        {
            {"electrostatic_potential", PhysicFieldVariableComp_Scalar,
             [](double x, double y) { return 10.0 - 2.0 * x - 3.0 * y; }},
            {"electrostatic_potential", PhysicFieldVariableComp_X,
             [](double, double) { return 0.0; }},
            {"electrostatic_electric_field", PhysicFieldVariableComp_Magnitude,
             [](double, double) { return std::sqrt(13.0); }},
            {"electrostatic_electric_field", PhysicFieldVariableComp_Y,
             [](double, double) { return 3.0; }},
            {"electrostatic_displacement", PhysicFieldVariableComp_X,
             [](double, double) { return 4.0 * eps0; }},
            {"electrostatic_energy_density", PhysicFieldVariableComp_Scalar,
             [](double, double) { return 13.0 * eps0; }},
            {"electrostatic_permittivity", PhysicFieldVariableComp_Scalar,
             [](double, double) { return 2.0; }},
            {"electrostatic_charge_density", PhysicFieldVariableComp_Scalar,
             [](double, double) { return 0.0; }},
            {"electrostatic_unknown", PhysicFieldVariableComp_Scalar,
             [](double, double) { return 0.0; }},
        },
        [](double expected) { return 1e-8 * std::max(1e-10, std::abs(expected)); },
        [](Vosmek::Vosmek2D::MeshFunction<double>& filter) {
            EXPECT_EQ(filter.get_pt_value(0.5, 0.5), nullptr);
        });
}

TEST_F(ElectrostaticPostprocessing, VolumeIntegrals)
{
    ASSERT_NE(solve("linear_potential.z2d", "electrostatic"), nullptr);
    selectLabels({});
    EXPECT_TRUE(volumeIntegrals().isEmpty());
    selectLabels({0, 1});
    QMap<QString, double> values = volumeIntegrals();
    // All labels selected: no egg shell, no force.
    EXPECT_EQ(values.size(), 3);
    EXPECT_NEAR(values["electrostatic_volume"], 2.0, 1e-12);
    EXPECT_NEAR(values["electrostatic_cross_section"], 2.0, 1e-12);
    EXPECT_NEAR(values["electrostatic_energy"], 2.0 * 0.5 * eps0 * 13.0 * 2.0, 1e-8 * 2.3e-10);

    ASSERT_NE(solve("uniform_field.z2d", "electrostatic"), nullptr);
    selectLabels({0});
    EXPECT_NEAR(volumeIntegrals()["electrostatic_energy"], 50.0 * eps0, 1e-8 * 50.0 * eps0);

    // About the axis: the annulus 1 < r < 2 of height 1, and no energy at a uniform potential.
    ASSERT_NE(solve("annulus.z2d", "electrostatic"), nullptr);
    selectLabels({0});
    values = volumeIntegrals();
    EXPECT_NEAR(values["electrostatic_volume"], 3 * M_PI, 1e-10);
    EXPECT_NEAR(values["electrostatic_cross_section"], 1.0, 1e-12);
    EXPECT_NEAR(values["electrostatic_energy"], 0.0, 1e-20);
}

// Each selected edge counts once: length 1 on the outer boundary and inside; the charge is that
// of the body across the edge (the right electrode, negative; left of the inner edge, positive).
TEST_F(ElectrostaticPostprocessing, SurfaceIntegralsCountEachEdgeOnce)
{
    ASSERT_NE(solve("linear_potential.z2d", "electrostatic"), nullptr);
    selectEdges({});
    EXPECT_TRUE(surfaceIntegrals().isEmpty());
    const double dx = 2.0 * eps0 * 2.0;
    struct Case {
        int edge;
        double length;
        double charge;
    };
    for (const Case& c : {Case{2, 1.0, -dx}, Case{6, 1.0, dx}, Case{5, 1.0, dx}}) {
        SCOPED_TRACE(testing::Message() << "edge " << c.edge);
        selectEdges({c.edge});
        const QMap<QString, double> values = surfaceIntegrals();
        ASSERT_EQ(values.size(), 6);
        EXPECT_NEAR(values["electrostatic_length"], c.length, 1e-12);
        EXPECT_NEAR(values["electrostatic_surface"], c.length, 1e-12);
        EXPECT_NEAR(values["electrostatic_charge"], c.charge, 1e-9 * dx);
        // eps_r = 2: no Maxwell stress.
        EXPECT_EQ(values["electrostatic_tensor_x"], 0.0);
    }
}

// The stress on the electrode x = 0.1 of a uniform field: -(T n) with T_xx = eps0 E^2 / 2, pulling
// the electrode towards -x; counted where eps_r = 1 within 1e-5 only.
TEST_F(ElectrostaticPostprocessing, SurfaceStressOnlyInFreeSpace)
{
    ASSERT_NE(solve("uniform_field.z2d", "electrostatic"), nullptr);
    selectEdges({1});
    struct Case {
        double permittivity;
        double forceX;
    };
    const double pull = -0.5 * eps0 * 1e4 * 0.1;
    for (const Case& c : {Case{1.0, pull}, Case{1.000009, 1.000009 * pull}, Case{1.00002, 0.0}}) {
        SCOPED_TRACE(c.permittivity);
        Zarvo2D::problem()->labelMaterials(field).at(0)->modifyValue("electrostatic_permittivity",
                                                                     Value(c.permittivity));
        const QMap<QString, double> values = surfaceIntegrals();
        EXPECT_NEAR(values["electrostatic_tensor_x"], c.forceX, 1e-6 * std::abs(pull));
        EXPECT_NEAR(values["electrostatic_tensor_y"], 0.0, 1e-6 * std::abs(pull));
        // About the origin: x F_y - y F_x over the edge x = 0.1, 0 < y < 0.1.
        EXPECT_NEAR(values["electrostatic_tensor_torque"], -0.05 * c.forceX,
                    1e-6 * std::abs(0.05 * pull));
    }
}

TEST_F(ElectrostaticPostprocessing, ErrorNorms)
{
    ASSERT_NE(solve("uniform_field.z2d", "electrostatic"), nullptr);
    // One point of weight 1: the element of area 1 that the fixture cases speak of.
    Vosmek::Vosmek2D::Func<double> u(1, 1), v(1, 1);
    u.val[0] = v.val[0] = 1.0;
    u.dx[0] = v.dx[0] = 1.0;
    u.dy[0] = v.dy[0] = 0.0;
    Vosmek::Vosmek2D::Geom<double> e;
    double x = 0.05, y = 0.05, wt = 1.0;
    e.x = &x;
    e.y = &y;
    e.elem_marker =
        field->initialMesh()->get_element_markers_conversion().get_internal_marker("0").marker;
    Zarvo2D::problem()->labelMaterials(field).at(0)->modifyValue("electrostatic_permittivity",
                                                                 Value(2.0));
    struct Case {
        const char* id;
        std::size_t forms;
        double value;
    };
    for (const Case& c :
         {Case{"h1", 1, 2.0}, Case{"energy", 1, eps0}, Case{"l2", 1, 1.0}, Case{"L2", 0, 0.0}}) {
        SCOPED_TRACE(c.id);
        Electrostatic::Post::ErrorCalculator calculator(field, c.id,
                                                        Vosmek::Vosmek2D::ErrorAbsolute);
        ASSERT_EQ(calculator.forms().size(), c.forms);
        if (c.forms > 0) {
            EXPECT_NEAR(calculator.forms()[0]->value(1, &wt, &u, &v, &e), c.value, 1e-12 * c.value);
        }
    }
    // u = v = 1 with no gradient: h1 is 1.
    u.dx[0] = v.dx[0] = 0.0;
    Electrostatic::Post::ErrorCalculator h1(field, "h1", Vosmek::Vosmek2D::ErrorAbsolute);
    EXPECT_EQ(h1.forms()[0]->value(1, &wt, &u, &v, &e), 1.0);
    e.x = e.y = nullptr;
}

} // namespace
