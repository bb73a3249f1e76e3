// The flow plug-in's own answers (the checks every plug-in answers are the kit's table of plug-in
// checks, with the requests of its golden list): the values of its essential conditions, its
// coefficient functions, the free pressure level of a field whose boundaries leave it free, the
// refusal of an order below two, and its display texts.
#include "app_environment.h"
#include "field_requests.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace RequestKeys;

class FlowInterfaceTest : public FieldRequests
{
protected:
    void SetUp() override
    {
        open("flow", ZARVO_FLOW_TEST_PLUGIN, AnalysisType_SteadyState);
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
        const auto condition = this->condition(request(S, P, N), c.form, c.i, c.boundary);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(classOf(condition.get()), c.name);
        EXPECT_DOUBLE_EQ(condition->value(0.5, 0.25), c.expected);
        double dx = 7.0, dy = 8.0;
        condition->derivatives(0.5, 0.25, dx, dy);
        EXPECT_EQ(dx, 7.0);
        EXPECT_EQ(dy, 8.0);
        EXPECT_EQ(condition->ord(0.5, 0.25), Vosmek::Ord(30));
    }
    EXPECT_EQ(condition(request(H, P, L), "pressure_3", 3), nullptr);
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
        const auto condition = this->condition(request(c.analysis, P, L), c.form, c.i, c.boundary);
        ASSERT_NE(condition, nullptr);
        EXPECT_DOUBLE_EQ(condition->value(0.5, 0.25), c.expected);
    }
    scene->problem()->setActualTimePostprocessing(previous);
}

TEST_F(FlowInterfaceTest, CoefficientFunctions)
{
    scene->edges = {velocity, velocity, outlet, velocity};
    const auto id = request(S, A, N);
    expectFunctions(
        {
            {id, "flow_density", false, false,
             "ext_function_flow_steadystate_newton_axisymmetric_flow_density_value"},
            {id, "flow_viscosity", false, false,
             "ext_function_flow_steadystate_newton_axisymmetric_flow_viscosity_value"},
            {id, "flow_density", true, false, "null"},
            {id, "flow_density", false, true, "null"},
            {id, "flow_viscosity", true, false, "null"},
            {id, "flow_pressure", false, false, "null"},
        },
        weakForm());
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
    scene->field->setValue(FieldInfo::SpacePolynomialOrder, 1, false);
    WeakFormZarvo<double>* wf = weakForm();
    const std::string refused = refusal([&] { wf->updateExtField(); });
    EXPECT_NE(refused.find("polynomial order is 1"), std::string::npos) << refused;
    scene->field->setValue(FieldInfo::SpacePolynomialOrder, 2, false);
    wf = weakForm();
    EXPECT_NO_THROW(wf->updateExtField());
}

} // namespace
