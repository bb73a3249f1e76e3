// The electrostatic plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks): its identity, what every factory creates for a request of a scene's markers
// (the class by its demangled name, or null) and its display texts.
#include "app_environment.h"
#include "electrostatic/electrostatic_forms.h"
#include "electrostatic_scene.h"
#include "plugin_requests.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class ElectrostaticInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<ElectrostaticScene>(0.2, 0.1, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        charge = scene->makeBoundary("charge", "electrostatic_surface_charge_density",
                                     {{"electrostatic_surface_charge_density", 1e-6}});
        fixed = scene->makeBoundary("fixed", "electrostatic_potential",
                                    {{"electrostatic_potential", 10.0}});
    }

    static ProblemID request(LinearityType linearity = LinearityType_Linear,
                             CoordinateType coordinate = CoordinateType_Planar,
                             AnalysisType analysis = AnalysisType_SteadyState)
    {
        ProblemID id;
        id.targetFieldId = "electrostatic";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }
    Marker* material(double charge)
    {
        return scene->makeMaterial(
            "m", {{"electrostatic_permittivity", 2.0}, {"electrostatic_charge_density", charge}});
    }
    std::string created(int slot, const ProblemID& id, const char* form, Marker* marker)
    {
        return createdClass(*plugin, slot, id, form, marker, scene->field->initialMesh());
    }

    std::unique_ptr<ElectrostaticScene> scene;
    PluginInterface* plugin = nullptr;
    Marker* charge = nullptr;
    Marker* fixed = nullptr;
};

TEST_F(ElectrostaticInterfaceTest, ForceAndTexts)
{
    EXPECT_TRUE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Maxwell force - x"), "Maxwell force - x");
    EXPECT_EQ(plugin->localeName("Maxwell force - z "), "Maxwell force - z ");
    EXPECT_TRUE(plugin->localeDescription().startsWith("Electrostatics is the branch"));
}

TEST_F(ElectrostaticInterfaceTest, EveryFactoryRequest)
{
    const auto planar = request();
    const auto axi = request(LinearityType_Linear, CoordinateType_Axisymmetric);
    Marker* neutral = material(0.0);
    Marker* tiny = material(-1e-20);
    struct Case {
        int slot;
        ProblemID id;
        const char* form;
        Marker* marker;
        const char* expected;
    };
    const Case cases[] = {
        {2, planar, "laplace", neutral,
         "volume_matrix_electrostatic_steadystate_planar_linear_laplace_1_1<double>"},
        {2, axi, "laplace", neutral,
         "volume_matrix_electrostatic_steadystate_axisymmetric_linear_laplace_1_1<double>"},
        {2, planar, "rhs", neutral, "null"},
        {2, request(LinearityType_Picard), "laplace", neutral, "null"},
        {2, request(LinearityType_Newton), "laplace", neutral, "null"},
        {2, request(LinearityType_Linear, CoordinateType_Planar, AnalysisType_Transient), "laplace",
         neutral, "null"},
        {2, request(LinearityType_Linear, CoordinateType_Planar, AnalysisType_Harmonic), "laplace",
         neutral, "null"},
        // The charge form only where the material has a charge, however small.
        {3, planar, "rhs", neutral, "null"},
        {3, planar, "rhs", tiny,
         "volume_vector_electrostatic_steadystate_planar_linear_rhs_1_1<double>"},
        {3, axi, "rhs", tiny,
         "volume_vector_electrostatic_steadystate_axisymmetric_linear_rhs_1_1<double>"},
        {3, request(LinearityType_Newton), "rhs", tiny, "null"},
        {4, planar, "neumann", charge, "null"},
        {4, planar, "laplace", neutral, "null"},
        {5, planar, "neumann", charge,
         "surface_vector_electrostatic_steadystate_planar_linear_neumann_1_1_electrostatic_"
         "surface_charge_density<double>"},
        {5, axi, "neumann", charge,
         "surface_vector_electrostatic_steadystate_axisymmetric_linear_neumann_1_1_electrostatic_"
         "surface_charge_density<double>"},
        {5, planar, "neumann", fixed, "null"},
        {5, request(LinearityType_Picard), "neumann", charge, "null"},
        {6, planar, "essential", nullptr,
         "exact_electrostatic_steadystate_planar_linear_essential_1_0_electrostatic_potential<"
         "double>"},
        {6, axi, "essential", nullptr,
         "exact_electrostatic_steadystate_axisymmetric_linear_essential_1_0_electrostatic_"
         "potential<double>"},
        {6, request(LinearityType_Newton), "essential", nullptr, "null"},
        {6, planar, "neumann", nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " " << c.form);
        EXPECT_EQ(created(c.slot, c.id, c.form, c.marker), c.expected);
    }
}

TEST_F(ElectrostaticInterfaceTest, MaterialFunctions)
{
    scene->labels = {material(0.0)};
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
        {request(), "electrostatic_permittivity", false, false,
         "ext_function_electrostatic_steadystate_linear_planar_electrostatic_permittivity_value"},
        {request(LinearityType_Linear, CoordinateType_Axisymmetric), "electrostatic_charge_density",
         false, false,
         "ext_function_electrostatic_steadystate_linear_axisymmetric_electrostatic_charge_density_"
         "value"},
        {request(), "electrostatic_permittivity", true, false, "null"},
        {request(), "electrostatic_permittivity", false, true, "null"},
        {request(LinearityType_Picard), "electrostatic_permittivity", false, false, "null"},
        {request(), "electrostatic_func_any", false, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(c.id, c.quantity, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangledName(typeid(*function)) : std::string("null"), c.expected);
    }
}

// A relative permittivity of 0 would leave the label's potential undetermined: refused when the
// weak form is built, before anything is assembled.
TEST_F(ElectrostaticInterfaceTest, ZeroPermittivityIsRefused)
{
    scene->labels = {scene->makeMaterial(
        "vacuum?", {{"electrostatic_permittivity", 0.0}, {"electrostatic_charge_density", 0.0}})};
    scene->linkScene();
    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    try {
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(request(), "electrostatic_permittivity", false, false, wf));
        FAIL() << "no refusal";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(), "The relative permittivity of label 0 is 0: the field cannot be "
                                "solved with it.");
    }
}

} // namespace
