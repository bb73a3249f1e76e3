// The heat plug-in as the application loads it: its identity, what its factories create for a
// request (or null), the conditions on a material's values, and its display texts.
#include "app_environment.h"
#include "heat_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <cxxabi.h>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace
{

std::string demangled(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 ? name : type.name();
    std::free(name);
    return result;
}

class HeatInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<HeatScene>(AnalysisType_SteadyState, 0.2, 0.1, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        flux = scene->makeBoundary("flux", "heat_heat_flux",
                                   {{"heat_heat_flux", 0.0},
                                    {"heat_convection_heat_transfer_coefficient", 0.0},
                                    {"heat_convection_external_temperature", 0.0},
                                    {"heat_radiation_emissivity", 0.0},
                                    {"heat_radiation_ambient_temperature", 0.0}});
        fixed = scene->makeBoundary("fixed", "heat_temperature", {{"heat_temperature", 300.0}});
    }

    static ProblemID request(AnalysisType analysis, LinearityType linearity,
                             CoordinateType coordinate = CoordinateType_Planar)
    {
        ProblemID id;
        id.targetFieldId = "heat";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }
    Marker* material(double vx, double vy, double omega, double q)
    {
        return scene->makeMaterial("m", {{"heat_velocity_x", vx},
                                         {"heat_velocity_y", vy},
                                         {"heat_velocity_angular", omega},
                                         {"heat_volume_heat", q}});
    }
    /// The class name of what the factory of the kind creates, or "null".
    std::string created(int kind, const ProblemID& id, const char* form, Marker* marker)
    {
        FormInfo info(form, 1, 1);
        auto name = [](auto* object) {
            const std::unique_ptr<std::remove_pointer_t<decltype(object)>> owner(object);
            return owner ? demangled(typeid(*owner)) : std::string("null");
        };
        switch (kind) {
        case 0:
            return name(plugin->matrixFormVol(id, &info, nullptr, marker));
        case 1:
            return name(plugin->matrixFormSurf(id, &info, nullptr, marker));
        case 2:
            return name(plugin->vectorFormVol(id, &info, nullptr, marker));
        default:
            return name(plugin->vectorFormSurf(id, &info, nullptr, marker));
        }
    }

    std::unique_ptr<HeatScene> scene;
    PluginInterface* plugin = nullptr;
    Marker* flux = nullptr;
    Marker* fixed = nullptr;
};

TEST_F(HeatInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName(""), "");
    EXPECT_EQ(plugin->localeName("Radiation - ambient temperature"),
              "Radiation - ambient temperature");
    EXPECT_EQ(plugin->localeName("Heat"), "Heat");
    EXPECT_TRUE(plugin->localeDescription().startsWith("Heat transfer is a discipline"));
}

TEST_F(HeatInterfaceTest, FormFactories)
{
    const auto steady = request(AnalysisType_SteadyState, LinearityType_Linear);
    const auto transient = request(AnalysisType_Transient, LinearityType_Picard);
    const auto newton = request(AnalysisType_SteadyState, LinearityType_Newton);
    Marker* still = material(0.0, 0.0, 0.0, 0.0);
    Marker* turning = material(0.0, 0.0, 1.0, 0.0);
    Marker* backwards = material(-1.0, 0.0, 0.0, 5.0);
    struct Case {
        int kind;
        ProblemID id;
        const char* form;
        Marker* marker;
        const char* expected;
    };
    const Case cases[] = {
        {0, steady, "laplace", still,
         "volume_matrix_heat_steadystate_planar_linear_laplace_1_1<double>"},
        // Convection only for a material that moves: any velocity, negative ones too.
        {0, steady, "velocity", still, "null"},
        {0, steady, "velocity", turning,
         "volume_matrix_heat_steadystate_planar_linear_velocity_1_1<double>"},
        {0, request(AnalysisType_SteadyState, LinearityType_Linear, CoordinateType_Axisymmetric),
         "velocity", backwards,
         "volume_matrix_heat_steadystate_axisymmetric_linear_velocity_1_1<double>"},
        // A steady source only with volume heat; a transient one always.
        {2, steady, "rhs", still, "null"},
        {2, steady, "rhs", backwards,
         "volume_vector_heat_steadystate_planar_linear_rhs_1_1<double>"},
        {2, transient, "rhs", still, "volume_vector_heat_transient_planar_picard_rhs_1_1<double>"},
        // Harmonic analysis is not heat's.
        {0, request(AnalysisType_Harmonic, LinearityType_Linear), "laplace", still, "null"},
        // Boundary forms for the heat-flux kind only.
        {1, steady, "flux_matrix", fixed, "null"},
        {1, steady, "flux_matrix", flux,
         "surface_matrix_heat_steadystate_planar_linear_flux_matrix_1_1_heat_heat_flux<double>"},
        {3, newton, "flux_matrix", flux,
         "surface_vector_heat_steadystate_planar_newton_flux_matrix_1_1_heat_heat_flux<double>"},
        {1, steady, "emission_jacobian", flux, "null"},
        {3, newton, "emission_vector", flux,
         "surface_vector_heat_steadystate_planar_newton_emission_vector_1_1_heat_heat_flux<"
         "double>"},
        {0, request(AnalysisType_Transient, LinearityType_Newton), "jac_laplace", still,
         "volume_matrix_heat_transient_planar_newton_jac_laplace_1_1<double>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(created(c.kind, c.id, c.form, c.marker), c.expected) << c.form;
    }
}

TEST_F(HeatInterfaceTest, EssentialConditionsAndFunctions)
{
    FormInfo essential("essential", 1, 0);
    std::unique_ptr<ExactSolutionScalarZarvo<double>> condition(plugin->exactSolution(
        request(AnalysisType_Transient, LinearityType_Newton, CoordinateType_Axisymmetric),
        &essential, scene->field->initialMesh()));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(demangled(typeid(*condition)),
              "exact_heat_transient_axisymmetric_newton_essential_1_0_heat_temperature<double>");
    EXPECT_EQ(plugin->exactSolution(request(AnalysisType_Harmonic, LinearityType_Linear),
                                    &essential, scene->field->initialMesh()),
              nullptr);

    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    const auto id = request(AnalysisType_SteadyState, LinearityType_Picard);
    std::unique_ptr<ZarvoExtFunction> density(
        plugin->extFunction(id, "heat_density", true, false, wf));
    ASSERT_NE(density, nullptr);
    EXPECT_EQ(demangled(typeid(*density)),
              "ext_function_heat_steadystate_picard_planar_heat_density_derivative");
    EXPECT_EQ(plugin->extFunction(id, "heat_volume_heat", true, false, wf), nullptr);
    EXPECT_EQ(plugin->extFunction(id, "heat_conductivity", true, true, wf), nullptr);
    EXPECT_EQ(plugin->extFunction(id, "heat_emissivity", false, false, wf), nullptr);
}

} // namespace
