// The current plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks): its identity, what every factory creates for a request of a scene's markers
// (the class by its demangled name, or null) and its display texts.
#include "app_environment.h"
#include "current/current_forms.h"
#include "current_scene.h"
#include "plugin_requests.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class CurrentInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<CurrentScene>(0.2, 0.1, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        inflow = scene->makeBoundary("inflow", "current_inward_current_flow",
                                     {{"current_inward_current_flow", 1e3}});
        fixed = scene->makeBoundary("fixed", "current_potential", {{"current_potential", 1.0}});
    }

    static ProblemID request(LinearityType linearity = LinearityType_Linear,
                             CoordinateType coordinate = CoordinateType_Planar,
                             AnalysisType analysis = AnalysisType_SteadyState)
    {
        ProblemID id;
        id.targetFieldId = "current";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }
    std::string created(int slot, const ProblemID& id, const char* form, Marker* marker)
    {
        return createdClass(*plugin, slot, id, form, marker, scene->field->initialMesh());
    }

    std::unique_ptr<CurrentScene> scene;
    PluginInterface* plugin = nullptr;
    Marker* inflow = nullptr;
    Marker* fixed = nullptr;
};

TEST_F(CurrentInterfaceTest, ForceAndTexts)
{
    EXPECT_TRUE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Joule losses"), "Joule losses");
    EXPECT_EQ(plugin->localeName("Joule  losses"), "Joule  losses");
    EXPECT_EQ(plugin->localeDescription().size(), 246);
    EXPECT_TRUE(plugin->localeDescription().endsWith("plasma.        "));
}

TEST_F(CurrentInterfaceTest, EveryFactoryRequest)
{
    const auto linear = request();
    const auto newton = request(LinearityType_Newton);
    const auto axiNewton = request(LinearityType_Newton, CoordinateType_Axisymmetric);
    const auto picard = request(LinearityType_Picard);
    struct Case {
        int slot;
        ProblemID id;
        const char* form;
        Marker* marker;
        const char* expected;
    };
    const Case cases[] = {
        {2, linear, "steady_laplace", nullptr,
         "volume_matrix_current_steadystate_planar_linear_steady_laplace_1_1<double>"},
        {2, axiNewton, "steady_laplace", nullptr,
         "volume_matrix_current_steadystate_axisymmetric_newton_steady_laplace_1_1<double>"},
        {2, picard, "steady_laplace", nullptr, "null"},
        {2, request(LinearityType_Linear, CoordinateType_Planar, AnalysisType_Transient),
         "steady_laplace", nullptr, "null"},
        {3, linear, "steady_laplace", nullptr, "null"},
        {3, newton, "steady_laplace", nullptr,
         "volume_vector_current_steadystate_planar_newton_steady_laplace_1_1<double>"},
        {3, axiNewton, "steady_laplace", nullptr,
         "volume_vector_current_steadystate_axisymmetric_newton_steady_laplace_1_1<double>"},
        {4, linear, "neumann", inflow, "null"},
        {5, linear, "neumann", inflow,
         "surface_vector_current_steadystate_planar_linear_neumann_1_1_current_inward_current_"
         "flow<double>"},
        {5, axiNewton, "neumann", inflow,
         "surface_vector_current_steadystate_axisymmetric_newton_neumann_1_1_current_inward_"
         "current_flow<double>"},
        {5, linear, "neumann", fixed, "null"},
        {5, picard, "neumann", inflow, "null"},
        {6, linear, "essential", nullptr,
         "exact_current_steadystate_planar_linear_essential_1_0_current_potential<double>"},
        {6, axiNewton, "essential", nullptr,
         "exact_current_steadystate_axisymmetric_newton_essential_1_0_current_potential<double>"},
        {6, picard, "essential", nullptr, "null"},
        {6, linear, "neumann", nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " " << c.form);
        EXPECT_EQ(created(c.slot, c.id, c.form, c.marker), c.expected);
    }
}

TEST_F(CurrentInterfaceTest, TheConductivityFunction)
{
    scene->labels = {
        scene->makeMaterial("m", {{"current_conductivity", 2.0}, {"current_permittivity", 1.0}})};
    scene->linkScene();
    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    struct Case {
        ProblemID id;
        const char* quantity;
        bool derivative;
        bool linearized;
        const char* expected;
    };
    const Case cases[] = {
        {request(), "current_conductivity", false, false,
         "ext_function_current_steadystate_linear_planar_current_conductivity_value"},
        {request(LinearityType_Newton, CoordinateType_Axisymmetric), "current_conductivity", false,
         false, "ext_function_current_steadystate_newton_axisymmetric_current_conductivity_value"},
        {request(), "current_conductivity", true, false, "null"},
        {request(), "current_conductivity", false, true, "null"},
        {request(), "current_permittivity", false, false, "null"},
        {request(LinearityType_Picard), "current_conductivity", false, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(c.id, c.quantity, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangledName(typeid(*function)) : std::string("null"), c.expected);
    }

    // A conductivity of 0 leaves the label's potential undetermined: refused before assembly.
    scene->labels[0]->modifyValue("current_conductivity", Value(0.0));
    try {
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(request(), "current_conductivity", false, false, wf));
        ADD_FAILURE() << "no refusal";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(),
                  "The conductivity of label 0 is 0: the field cannot be solved with it.");
    }
}

} // namespace
