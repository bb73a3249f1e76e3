// The flow plug-in as the application loads it (QPluginLoader, from a data folder): its identity,
// what its factories create for a request (or null), the values of its essential conditions, and
// the refusal of a field whose boundaries leave the pressure free.
#include "app_environment.h"
#include "plugin_requests.h"
#include "strip_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace
{

class FlowInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<StripScene>("flow", ZARVO_FLOW_TEST_PLUGIN,
                                             AnalysisType_SteadyState, 1.0, 1.0, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        scene->labels[0] = scene->makeMaterial("water", {{"flow_viscosity", 1e-3},
                                                         {"flow_density", 1000.0},
                                                         {"flow_force_x", 0.0},
                                                         {"flow_force_y", 0.0}});
        velocity = scene->makeBoundary(
            "inlet", "flow_velocity",
            {{"flow_velocity_x", Value("x + 2 * y")}, {"flow_velocity_y", Value("3 * x")}});
        pressure = scene->makeBoundary("outlet", "flow_pressure", {{"flow_pressure", 5.0}});
        symmetry = scene->makeBoundary("axis", "flow_symmetry", {});
        outlet = scene->makeBoundary("free", "flow_outlet", {});
        scene->linkScene();
    }

    static ProblemID request(LinearityType linearity,
                             AnalysisType analysis = AnalysisType_SteadyState,
                             CoordinateType coordinate = CoordinateType_Planar)
    {
        ProblemID id;
        id.targetFieldId = "flow";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }

    /// The class name of what the volume factory (matrix or vector) creates, or "null".
    std::string created(bool matrix, const ProblemID& id, const char* form, int i, int j)
    {
        FormInfo info(form, i, j);
        auto name = [](auto* object) {
            const std::unique_ptr<std::remove_pointer_t<decltype(object)>> owner(object);
            return owner ? demangledName(typeid(*owner)) : std::string("null");
        };
        return matrix ? name(plugin->matrixFormVol(id, &info, nullptr, scene->labels[0]))
                      : name(plugin->vectorFormVol(id, &info, nullptr, scene->labels[0]));
    }

    std::unique_ptr<StripScene> scene;
    PluginInterface* plugin = nullptr;
    Marker* velocity = nullptr;
    Marker* pressure = nullptr;
    Marker* symmetry = nullptr;
    Marker* outlet = nullptr;
};

TEST_F(FlowInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Outlet"), "Outlet");
    EXPECT_EQ(plugin->localeName(""), "");
    // Not one of its texts: unchanged.
    EXPECT_EQ(plugin->localeName("Stream function"), "Stream function");
    EXPECT_EQ(plugin->localeDescription(),
              "Incompressible flow model using Navier-Stokes equations.");
}

TEST_F(FlowInterfaceTest, FormFactories)
{
    const auto steady = AnalysisType_SteadyState, transient = AnalysisType_Transient;
    struct Case {
        bool matrix;
        ProblemID id;
        const char* form;
        int i, j;
        const char* expected;
    };
    const Case cases[] = {
        // The Newton Jacobian's convection only under Newton.
        {true, request(LinearityType_Picard), "convection_jacobian_1_2", 1, 2, "null"},
        {true, request(LinearityType_Newton, steady, CoordinateType_Axisymmetric),
         "convection_jacobian_1_2", 1, 2,
         "volume_matrix_flow_steadystate_axisymmetric_newton_convection_jacobian_1_2_1_2<double>"},
        // The time matrix in every transient linearity, its residual under Newton only.
        {true, request(LinearityType_Picard, transient), "time_mat_1_1", 1, 1,
         "volume_matrix_flow_transient_planar_picard_time_mat_1_1_1_1<double>"},
        {false, request(LinearityType_Picard, transient), "time_mat_1_1", 1, 1, "null"},
        {false, request(LinearityType_Newton, transient), "time_mat_2_2", 2, 2,
         "volume_vector_flow_transient_planar_newton_time_mat_2_2_2_2<double>"},
        {true, request(LinearityType_Linear), "time_mat_1_1", 1, 1, "null"},
        // The Oseen convection of a transient linear field only.
        {true, request(LinearityType_Linear, transient), "convection_time_linearisation_1", 1, 1,
         "volume_matrix_flow_transient_planar_linear_convection_time_linearisation_1_1_1<double>"},
        {true, request(LinearityType_Newton, transient), "convection_time_linearisation_1", 1, 1,
         "null"},
        {true, request(LinearityType_Linear), "convection_time_linearisation_2", 2, 2, "null"},
        // Residuals named like the bilinear forms, under Newton.
        {false, request(LinearityType_Newton), "pressure_1_3", 1, 3,
         "volume_vector_flow_steadystate_planar_newton_pressure_1_3_1_3<double>"},
        {false, request(LinearityType_Linear), "pressure_1_3", 1, 3, "null"},
        {false, request(LinearityType_Picard, steady, CoordinateType_Axisymmetric), "rhs_2", 2, 2,
         "volume_vector_flow_steadystate_axisymmetric_picard_rhs_2_2_2<double>"},
        // No harmonic analysis.
        {true, request(LinearityType_Linear, AnalysisType_Harmonic), "viscosity_1_1", 1, 1, "null"},
        {false, request(LinearityType_Linear, AnalysisType_Harmonic), "rhs_1", 1, 1, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(created(c.matrix, c.id, c.form, c.i, c.j), c.expected);
    }
    // No surface forms but the traction of a pressure boundary.
    FormInfo info("velocity_1", 1, 1);
    EXPECT_EQ(plugin->matrixFormSurf(request(LinearityType_Linear), &info, nullptr, velocity),
              nullptr);
    EXPECT_EQ(plugin->vectorFormSurf(request(LinearityType_Linear), &info, nullptr, velocity),
              nullptr);
}

// The essential conditions read their boundary's values at the point, a transient one at the
// problem's time; the symmetry line holds the velocity in x at 0.
TEST_F(FlowInterfaceTest, EssentialConditions)
{
    struct Case {
        const char* form;
        int i;
        Marker* boundary;
        double expected;
        const char* name;
    };
    const Case cases[] = {
        {"velocity_1", 1, velocity, 0.5 + 2 * 0.25,
         "exact_flow_steadystate_planar_newton_velocity_1_1_0_flow_velocity<double>"},
        {"velocity_2", 2, velocity, 1.5,
         "exact_flow_steadystate_planar_newton_velocity_2_2_0_flow_velocity<double>"},
        {"pressure_3", 3, pressure, 5.0,
         "exact_flow_steadystate_planar_newton_pressure_3_3_0_flow_pressure<double>"},
        {"zero_velocity_1", 1, symmetry, 0.0,
         "exact_flow_steadystate_planar_newton_zero_velocity_1_1_0_flow_symmetry<double>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        FormInfo info(c.form, c.i, 0);
        std::unique_ptr<ExactSolutionScalarZarvo<double>> condition(plugin->exactSolution(
            request(LinearityType_Newton), &info, scene->field->initialMesh()));
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(demangledName(typeid(*condition)), c.name);
        condition->setMarkerTarget(c.boundary);
        EXPECT_DOUBLE_EQ(condition->value(0.5, 0.25), c.expected);
        double dx = 7.0, dy = 8.0;
        condition->derivatives(0.5, 0.25, dx, dy);
        EXPECT_EQ(dx, 7.0);
        EXPECT_EQ(dy, 8.0);
        EXPECT_EQ(condition->ord(0.5, 0.25), Vosmek::Ord(30));
    }
    FormInfo info("pressure_3", 3, 0);
    EXPECT_EQ(plugin->exactSolution(request(LinearityType_Linear, AnalysisType_Harmonic), &info,
                                    scene->field->initialMesh()),
              nullptr);
}

// In a transient analysis the prescribed velocity and the outlet pressure are taken at the time
// of the step being solved, the problem's actual time; in steady state at the time 0.
TEST_F(FlowInterfaceTest, TransientConditionsAreTakenAtTheStepsTime)
{
    scene->field->setAnalysisType(AnalysisType_Transient);
    Marker* rising =
        scene->makeBoundary("rising", "flow_pressure", {{"flow_pressure", Value("5 + 2 * time")}});
    Marker* pulsing = scene->makeBoundary(
        "pulsing", "flow_velocity",
        {{"flow_velocity_x", Value("time * y")}, {"flow_velocity_y", Value("0")}});
    const double previous = scene->problem()->actualTime();
    scene->problem()->setActualTimePostprocessing(1.5);
    struct Case {
        AnalysisType analysis;
        const char* form;
        int i;
        Marker* boundary;
        double expected;
    };
    for (const Case& c : {Case{AnalysisType_Transient, "pressure_3", 3, rising, 8.0},
                          Case{AnalysisType_SteadyState, "pressure_3", 3, rising, 5.0},
                          Case{AnalysisType_Transient, "velocity_1", 1, pulsing, 1.5 * 0.25}}) {
        SCOPED_TRACE(c.form);
        FormInfo info(c.form, c.i, 0);
        std::unique_ptr<ExactSolutionScalarZarvo<double>> condition(plugin->exactSolution(
            request(LinearityType_Linear, c.analysis), &info, scene->field->initialMesh()));
        ASSERT_NE(condition, nullptr);
        condition->setMarkerTarget(c.boundary);
        EXPECT_DOUBLE_EQ(condition->value(0.5, 0.25), c.expected);
    }
    scene->problem()->setActualTimePostprocessing(previous);
}

TEST_F(FlowInterfaceTest, CoefficientFunctions)
{
    scene->edges = {velocity, velocity, outlet, velocity};
    scene->linkScene();
    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    const auto id =
        request(LinearityType_Newton, AnalysisType_SteadyState, CoordinateType_Axisymmetric);
    struct Case {
        const char* id;
        bool derivative, linearized;
        const char* expected;
    };
    for (const Case& c :
         {Case{"flow_density", false, false,
               "ext_function_flow_steadystate_newton_axisymmetric_flow_density_value"},
          Case{"flow_viscosity", false, false,
               "ext_function_flow_steadystate_newton_axisymmetric_flow_viscosity_value"},
          Case{"flow_density", true, false, "null"}, Case{"flow_density", false, true, "null"},
          Case{"flow_viscosity", true, false, "null"},
          Case{"flow_pressure", false, false, "null"}}) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(id, c.id, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangledName(typeid(*function)) : std::string("null"), c.expected);
    }
}

// A pressure that only its gradient enters is free up to a constant where every outer edge
// prescribes the velocity (a vertical symmetry line neither fixes it): the plug-in names it as the
// component whose level the solve holds. An outlet, a pressure boundary or an edge without a
// condition fixes it.
TEST_F(FlowInterfaceTest, APressureNoBoundaryFixesHasAFreeLevel)
{
    struct Case {
        QList<Marker*> edges;
        bool free;
    };
    Marker* none = scene->none;
    for (const Case& c : {Case{{velocity, velocity, velocity, velocity}, true},
                          Case{{symmetry, velocity, symmetry, velocity}, true},
                          Case{{velocity, symmetry, velocity, velocity}, false},
                          Case{{velocity, velocity, outlet, velocity}, false},
                          Case{{velocity, velocity, pressure, velocity}, false},
                          Case{{velocity, velocity, none, velocity}, false}}) {
        scene->edges = c.edges;
        scene->linkScene();
        scene->problem()->createStructure();
        EXPECT_NO_THROW(scene->problem()->blocks().first()->weakForm()->updateExtField());
        EXPECT_EQ(plugin->levelFreeComponents(scene->field), c.free ? QList<int>{3} : QList<int>{});
    }
}

// Taylor-Hood elements take the pressure one order below the velocity: an order of 1 leaves the
// pressure none and is refused with the order.
TEST_F(FlowInterfaceTest, AnOrderBelowTwoIsRefused)
{
    scene->edges = {velocity, velocity, outlet, velocity};
    scene->linkScene();
    scene->field->setValue(FieldInfo::SpacePolynomialOrder, 1, false);
    scene->problem()->createStructure();
    try {
        scene->problem()->blocks().first()->weakForm()->updateExtField();
        ADD_FAILURE() << "not refused";
    } catch (const ZarvoException& e) {
        EXPECT_TRUE(e.toString().contains("polynomial order is 1")) << e.toString().toStdString();
    }
    scene->field->setValue(FieldInfo::SpacePolynomialOrder, 2, false);
    scene->problem()->createStructure();
    EXPECT_NO_THROW(scene->problem()->blocks().first()->weakForm()->updateExtField());
}

} // namespace
