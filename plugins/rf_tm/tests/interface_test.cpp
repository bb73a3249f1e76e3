// The RF TM plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks): its identity, what every factory creates for a request of a scene's markers
// (the class by its demangled name, or null), its material functions and its display texts.
#include "app_environment.h"
#include "plugin_requests.h"
#include "rf_tm/rf_tm_forms.h"
#include "rf_tm_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class Rf_tmInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<Rf_tmScene>(0.2, 0.1, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        electric = scene->makeBoundary(
            "E", "rf_tm_electric_field",
            {{"rf_tm_electric_field_real", 1.0}, {"rf_tm_electric_field_imag", 0.0}});
        current = scene->makeBoundary("K", "rf_tm_surface_current",
                                      {{"rf_tm_surface_current_real", 1.0},
                                       {"rf_tm_surface_current_imag", 0.0},
                                       {"rf_tm_conductivity", 2.0}});
        impedance = scene->makeBoundary("Z", "rf_tm_impedance", {{"rf_tm_impedance", 377.0}});
    }

    static ProblemID request(CoordinateType coordinate = CoordinateType_Planar,
                             AnalysisType analysis = AnalysisType_Harmonic,
                             LinearityType linearity = LinearityType_Linear)
    {
        ProblemID id;
        id.targetFieldId = "rf_tm";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }
    Marker* material()
    {
        return scene->makeMaterial("m", {{"rf_tm_permittivity", 2.0},
                                         {"rf_tm_permeability", 1.0},
                                         {"rf_tm_conductivity", 0.0}});
    }
    std::string created(int slot, const ProblemID& id, const char* form, Marker* marker)
    {
        return createdClass(*plugin, slot, id, form, marker, scene->field->initialMesh());
    }

    std::unique_ptr<Rf_tmScene> scene;
    PluginInterface* plugin = nullptr;
    Marker* electric = nullptr;
    Marker* current = nullptr;
    Marker* impedance = nullptr;
};

TEST_F(Rf_tmInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Poynting vector"), "Poynting vector");
    EXPECT_EQ(plugin->localeName("Energy"), "Energy");
    EXPECT_EQ(plugin->localeDescription(), "Solving TM waves in RF field.");
    // Unsolved: the force is 0 and nothing is evaluated.
    const Point3 force = plugin->force(scene->field, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                                       Point3{0.5, 2.0, 0.0}, Point3());
    EXPECT_EQ(force.x, 0.0);
    EXPECT_EQ(force.y, 0.0);
}

TEST_F(Rf_tmInterfaceTest, EveryFactoryRequest)
{
    const auto planar = request();
    const auto axi = request(CoordinateType_Axisymmetric);
    Marker* neutral = material();
    const std::string p = "_rf_tm_harmonic_planar_linear_";
    const std::string a = "_rf_tm_harmonic_axisymmetric_linear_";
    struct Case {
        int slot;
        ProblemID id;
        const char* form;
        Marker* marker;
        std::string expected;
    };
    const Case cases[] = {
        {2, planar, "laplace_1_1", neutral, "volume_matrix" + p + "laplace_1_1_1_1<double>"},
        {2, axi, "laplace_2_2", neutral, "volume_matrix" + a + "laplace_2_2_2_2<double>"},
        {2, planar, "frequency_1_2", neutral, "volume_matrix" + p + "frequency_1_2_1_2<double>"},
        {2, axi, "frequency_2_1", neutral, "volume_matrix" + a + "frequency_2_1_2_1<double>"},
        {2, request(CoordinateType_Planar, AnalysisType_SteadyState), "laplace_1_1", neutral,
         "null"},
        {2, request(CoordinateType_Planar, AnalysisType_Transient), "frequency_1_1", neutral,
         "null"},
        {2, request(CoordinateType_Planar, AnalysisType_Harmonic, LinearityType_Picard),
         "laplace_1_1", neutral, "null"},
        {2, request(CoordinateType_Planar, AnalysisType_Harmonic, LinearityType_Newton),
         "laplace_1_1", neutral, "null"},
        // The one volume right-hand side reads no material value.
        {3, planar, "rhs_remove", neutral, "volume_vector" + p + "rhs_remove_1_1<double>"},
        {3, axi, "rhs_remove", neutral, "volume_vector" + a + "rhs_remove_1_1<double>"},
        {3, planar, "rhs_1", neutral, "null"},
        {4, planar, "impedance_1_2", impedance,
         "surface_matrix" + p + "impedance_1_2_1_2_rf_tm_impedance<double>"},
        {4, axi, "impedance_2_1", impedance,
         "surface_matrix" + a + "impedance_2_1_2_1_rf_tm_impedance<double>"},
        {4, planar, "impedance_1_2", electric, "null"},
        {5, planar, "electric_field_1", electric,
         "surface_vector" + p + "electric_field_1_1_1_rf_tm_electric_field<double>"},
        {5, axi, "electric_field_2", electric,
         "surface_vector" + a + "electric_field_2_2_2_rf_tm_electric_field<double>"},
        {5, planar, "current_1", current,
         "surface_vector" + p + "current_1_1_1_rf_tm_surface_current<double>"},
        {5, planar, "electric_field_1", current, "null"},
        {5, request(CoordinateType_Planar, AnalysisType_Transient), "current_1", current, "null"},
        // The request carries no boundary: the form id alone chooses.
        {6, planar, "essential_1", nullptr,
         "exact" + p + "essential_1_1_0_rf_tm_magnetic_field<double>"},
        {6, axi, "essential_2", nullptr,
         "exact" + a + "essential_2_2_0_rf_tm_magnetic_field<double>"},
        {6, request(CoordinateType_Planar, AnalysisType_Harmonic, LinearityType_Picard),
         "essential_1", nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " " << c.form);
        EXPECT_EQ(created(c.slot, c.id, c.form, c.marker), c.expected);
    }
}

TEST_F(Rf_tmInterfaceTest, MaterialFunctions)
{
    scene->labels = {material()};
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
        {request(), "rf_tm_permittivity", false, false,
         "ext_function_rf_tm_harmonic_linear_planar_rf_tm_permittivity_value"},
        {request(CoordinateType_Axisymmetric), "rf_tm_conductivity", false, false,
         "ext_function_rf_tm_harmonic_linear_axisymmetric_rf_tm_conductivity_value"},
        {request(), "rf_tm_current_density_external_real", false, false, "null"},
        {request(), "rf_tm_permittivity", true, false, "null"},
        {request(), "rf_tm_permeability", false, true, "null"},
        {request(CoordinateType_Planar, AnalysisType_SteadyState), "rf_tm_permittivity", false,
         false, "null"},
        {request(), "rf_tm_impedance", false, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(c.id, c.quantity, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangledName(typeid(*function)) : std::string("null"), c.expected);
    }
}

// The curl term divides by the permittivity: 0 is refused when the weak form is built.
TEST_F(Rf_tmInterfaceTest, ZeroPermittivityIsRefused)
{
    scene->labels = {scene->makeMaterial("m", {{"rf_tm_permittivity", 0.0}})};
    scene->linkScene();
    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    try {
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(request(), "rf_tm_permittivity", false, false, wf));
        FAIL() << "no refusal";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(), "The relative permittivity of label 0 is 0: the field cannot be "
                                "solved with it.");
    }
}

// A boundary form that would divide by a boundary's value of 0 is refused when it is made.
TEST_F(Rf_tmInterfaceTest, ZeroBoundaryDivisorIsRefused)
{
    Marker* zero = scene->makeBoundary("zero", "rf_tm_surface_current",
                                       {{"rf_tm_surface_current_real", 1.0},
                                        {"rf_tm_surface_current_imag", 0.0},
                                        {"rf_tm_conductivity", 0.0}});
    try {
        created(5, request(), "current_1", zero);
        FAIL() << "no refusal";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(),
                  "The conductivity of boundary \"zero\" is 0: the field cannot be solved "
                  "with it.");
    }
}

} // namespace
