// The RF TE plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks): its identity, what every factory creates for a request of a scene's markers
// (the class by its demangled name, or null), its material functions and its display texts.
#include "app_environment.h"
#include "plugin_requests.h"
#include "rf_te/rf_te_forms.h"
#include "rf_te_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class Rf_teInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<Rf_teScene>(0.2, 0.1, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        magnetic = scene->makeBoundary(
            "H", "rf_te_magnetic_field",
            {{"rf_te_magnetic_field_real", 1.0}, {"rf_te_magnetic_field_imag", 0.0}});
        current = scene->makeBoundary(
            "K", "rf_te_surface_current",
            {{"rf_te_surface_current_real", 1.0}, {"rf_te_surface_current_imag", 0.0}});
        impedance = scene->makeBoundary("Z", "rf_te_impedance", {{"rf_te_impedance", 377.0}});
    }

    static ProblemID request(CoordinateType coordinate = CoordinateType_Planar,
                             AnalysisType analysis = AnalysisType_Harmonic,
                             LinearityType linearity = LinearityType_Linear)
    {
        ProblemID id;
        id.targetFieldId = "rf_te";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }
    Marker* material(double currentReal, double currentImag)
    {
        return scene->makeMaterial("m", {{"rf_te_permittivity", 2.0},
                                         {"rf_te_permeability", 1.0},
                                         {"rf_te_conductivity", 0.0},
                                         {"rf_te_current_density_external_real", currentReal},
                                         {"rf_te_current_density_external_imag", currentImag}});
    }
    std::string created(int slot, const ProblemID& id, const char* form, Marker* marker)
    {
        return createdClass(*plugin, slot, id, form, marker, scene->field->initialMesh());
    }

    std::unique_ptr<Rf_teScene> scene;
    PluginInterface* plugin = nullptr;
    Marker* magnetic = nullptr;
    Marker* current = nullptr;
    Marker* impedance = nullptr;
};

TEST_F(Rf_teInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Poynting vector"), "Poynting vector");
    EXPECT_EQ(plugin->localeName("Heat flux"), "Heat flux");
    EXPECT_EQ(plugin->localeDescription(), "Solving TE waves in RF field.");
    // Unsolved: the force is 0 and nothing is evaluated.
    const Point3 force = plugin->force(scene->field, 0, 0, SolutionMode_Normal, nullptr, nullptr,
                                       Point3{0.5, 2.0, 0.0}, Point3());
    EXPECT_EQ(force.x, 0.0);
    EXPECT_EQ(force.y, 0.0);
}

TEST_F(Rf_teInterfaceTest, EveryFactoryRequest)
{
    const auto planar = request();
    const auto axi = request(CoordinateType_Axisymmetric);
    Marker* neutral = material(0.0, 0.0);
    Marker* realOnly = material(1.0, 0.0);
    Marker* imagOnly = material(0.0, -1e-20);
    const std::string p = "_rf_te_harmonic_planar_linear_";
    const std::string a = "_rf_te_harmonic_axisymmetric_linear_";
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
        {2, request(CoordinateType_Planar, AnalysisType_Transient), "laplace_1_1", neutral, "null"},
        {2, request(CoordinateType_Planar, AnalysisType_Harmonic, LinearityType_Picard),
         "laplace_1_1", neutral, "null"},
        {2, request(CoordinateType_Planar, AnalysisType_Harmonic, LinearityType_Newton),
         "frequency_1_1", neutral, "null"},
        {2, planar, "rhs_1", neutral, "null"},
        // Row 1 takes the imaginary external current density, row 2 the real one; none without.
        {3, planar, "rhs_1", neutral, "null"},
        {3, planar, "rhs_2", neutral, "null"},
        {3, planar, "rhs_1", realOnly, "null"},
        {3, planar, "rhs_2", realOnly, "volume_vector" + p + "rhs_2_2_2<double>"},
        {3, axi, "rhs_1", imagOnly, "volume_vector" + a + "rhs_1_1_1<double>"},
        {3, axi, "rhs_2", imagOnly, "null"},
        {4, planar, "impedance_1_2", impedance,
         "surface_matrix" + p + "impedance_1_2_1_2_rf_te_impedance<double>"},
        {4, axi, "impedance_2_1", impedance,
         "surface_matrix" + a + "impedance_2_1_2_1_rf_te_impedance<double>"},
        {4, planar, "impedance_1_2", magnetic, "null"},
        {5, planar, "magnetic_1", magnetic,
         "surface_vector" + p + "magnetic_1_1_1_rf_te_magnetic_field<double>"},
        {5, axi, "magnetic_2", magnetic,
         "surface_vector" + a + "magnetic_2_2_2_rf_te_magnetic_field<double>"},
        {5, planar, "current_2", current,
         "surface_vector" + p + "current_2_2_2_rf_te_surface_current<double>"},
        {5, planar, "magnetic_1", current, "null"},
        {5, planar, "current_1", magnetic, "null"},
        {5, request(CoordinateType_Planar, AnalysisType_SteadyState), "magnetic_1", magnetic,
         "null"},
        {6, planar, "essential_1", nullptr,
         "exact" + p + "essential_1_1_0_rf_te_electric_field<double>"},
        {6, axi, "essential_2", nullptr,
         "exact" + a + "essential_2_2_0_rf_te_electric_field<double>"},
        {6, request(CoordinateType_Planar, AnalysisType_Harmonic, LinearityType_Newton),
         "essential_1", nullptr, "null"},
        {6, planar, "magnetic_1", nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " " << c.form);
        EXPECT_EQ(created(c.slot, c.id, c.form, c.marker), c.expected);
    }
}

TEST_F(Rf_teInterfaceTest, MaterialFunctions)
{
    scene->labels = {material(0.0, 0.0)};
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
        {request(), "rf_te_permittivity", false, false,
         "ext_function_rf_te_harmonic_linear_planar_rf_te_permittivity_value"},
        {request(CoordinateType_Axisymmetric), "rf_te_current_density_external_imag", false, false,
         "ext_function_rf_te_harmonic_linear_axisymmetric_rf_te_current_density_external_imag_"
         "value"},
        {request(), "rf_te_permittivity", true, false, "null"},
        {request(), "rf_te_permeability", false, true, "null"},
        {request(CoordinateType_Planar, AnalysisType_SteadyState), "rf_te_permittivity", false,
         false, "null"},
        {request(), "rf_te_impedance", false, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(c.id, c.quantity, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangledName(typeid(*function)) : std::string("null"), c.expected);
    }
}

// The curl term divides by the permeability: 0 is refused when the weak form is built.
TEST_F(Rf_teInterfaceTest, ZeroPermeabilityIsRefused)
{
    scene->labels = {scene->makeMaterial("m", {{"rf_te_permeability", 0.0}})};
    scene->linkScene();
    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    try {
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(request(), "rf_te_permeability", false, false, wf));
        FAIL() << "no refusal";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(), "The relative permeability of label 0 is 0: the field cannot be "
                                "solved with it.");
    }
}

// A boundary form that would divide by a boundary's value of 0 is refused when it is made.
TEST_F(Rf_teInterfaceTest, ZeroBoundaryDivisorIsRefused)
{
    Marker* zero = scene->makeBoundary("zero", "rf_te_impedance", {{"rf_te_impedance", 0.0}});
    try {
        created(4, request(), "impedance_1_2", zero);
        FAIL() << "no refusal";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(),
                  "The impedance of boundary \"zero\" is 0: the field cannot be solved "
                  "with it.");
    }
}

} // namespace
