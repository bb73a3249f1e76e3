// The elasticity plug-in as the application loads it (QPluginLoader, from a data folder): its
// identity, what its factories create for a request (or null), and its display texts.
#include "app_environment.h"
#include "strip_scene.h"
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

class ElasticityInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<StripScene>("elasticity", ZARVO_ELASTICITY_TEST_PLUGIN,
                                             AnalysisType_SteadyState, 1.0, 1.0, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        for (const char* kind : {"elasticity_fixed_fixed", "elasticity_fixed_free",
                                 "elasticity_free_fixed", "elasticity_free_free"})
            boundaries[kind] = scene->makeBoundary(kind, kind,
                                                   {{"elasticity_displacement_x", 1.0},
                                                    {"elasticity_displacement_y", 2.0},
                                                    {"elasticity_force_x", 3.0},
                                                    {"elasticity_force_y", 4.0}});
    }

    static ProblemID request(LinearityType linearity,
                             CoordinateType coordinate = CoordinateType_Planar,
                             AnalysisType analysis = AnalysisType_SteadyState)
    {
        ProblemID id;
        id.targetFieldId = "elasticity";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }

    /// The class name of what the factory of the kind creates, or "null".
    std::string created(int kind, const ProblemID& id, const char* form, int i, int j,
                        const char* boundary = nullptr)
    {
        FormInfo info(form, i, j);
        Marker* marker = boundary ? boundaries.at(boundary) : scene->labels.first();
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

    std::unique_ptr<StripScene> scene;
    PluginInterface* plugin = nullptr;
    std::map<std::string, Marker*> boundaries;
};

TEST_F(ElasticityInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName(""), "");
    EXPECT_EQ(plugin->localeName("Von Mises stress"), "Von Mises stress");
    // Not one of its texts: unchanged.
    EXPECT_EQ(plugin->localeName("Von Misses stress"), "Von Misses stress");
    EXPECT_TRUE(plugin->localeDescription().endsWith("components.    "));
}

TEST_F(ElasticityInterfaceTest, FormFactories)
{
    const auto linear = request(LinearityType_Linear);
    const auto newton = request(LinearityType_Newton);
    const auto axiNewton = request(LinearityType_Newton, CoordinateType_Axisymmetric);
    struct Case {
        int kind;
        ProblemID id;
        const char* form;
        int i, j;
        const char* boundary;
        const char* expected;
    };
    const Case cases[] = {
        {0, linear, "form_1_2", 1, 2, nullptr,
         "volume_matrix_elasticity_steadystate_planar_linear_form_1_2_1_2<double>"},
        {0, axiNewton, "form_2_1", 2, 1, nullptr,
         "volume_matrix_elasticity_steadystate_axisymmetric_newton_form_2_1_2_1<double>"},
        // The residual of a block exists for Newton only.
        {2, linear, "form_1_1", 1, 1, nullptr, "null"},
        {2, newton, "form_1_1", 1, 1, nullptr,
         "volume_vector_elasticity_steadystate_planar_newton_form_1_1_1_1<double>"},
        {2, linear, "rhs_temperature_2_2", 2, 2, nullptr,
         "volume_vector_elasticity_steadystate_planar_linear_rhs_temperature_2_2_2_2<double>"},
        // No surface bilinear form at all.
        {1, linear, "form_1_1", 1, 1, "elasticity_free_free", "null"},
        // A load only on a boundary kind whose component is free.
        {3, linear, "free_2", 2, 2, "elasticity_free_fixed", "null"},
        {3, linear, "free_2", 2, 2, "elasticity_fixed_free",
         "surface_vector_elasticity_steadystate_planar_linear_free_2_2_2_elasticity_fixed_free<"
         "double>"},
        {3, newton, "free_2", 2, 2, "elasticity_free_free",
         "surface_vector_elasticity_steadystate_planar_newton_free_2_2_2_elasticity_free_free<"
         "double>"},
        // Picard and other analyses are not elasticity's.
        {0, request(LinearityType_Picard), "form_1_1", 1, 1, nullptr, "null"},
        {0, request(LinearityType_Linear, CoordinateType_Planar, AnalysisType_Transient),
         "form_1_1", 1, 1, nullptr, "null"},
        {0, request(LinearityType_Linear, CoordinateType_Planar, AnalysisType_Harmonic), "form_1_1",
         1, 1, nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(created(c.kind, c.id, c.form, c.i, c.j, c.boundary), c.expected) << c.form;
    }
}

TEST_F(ElasticityInterfaceTest, EssentialConditionsAndFunctions)
{
    // One condition class per component, whatever the boundary's kind; bound to a boundary it
    // takes that boundary's displacement of its own component.
    FormInfo fixed1("fixed_1", 1, 0);
    for (const char* kind : {"elasticity_fixed_fixed", "elasticity_fixed_free"}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<ExactSolutionScalarZarvo<double>> condition(plugin->exactSolution(
            request(LinearityType_Linear), &fixed1, scene->field->initialMesh()));
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(demangled(typeid(*condition)),
                  "exact_elasticity_steadystate_planar_linear_fixed_1_1_0_elasticity_fixed_fixed<"
                  "double>");
        condition->setMarkerTarget(boundaries.at(kind));
        EXPECT_EQ(condition->value(0.3, 0.4), 1.0);
    }
    EXPECT_EQ(
        plugin->exactSolution(request(LinearityType_Picard), &fixed1, scene->field->initialMesh()),
        nullptr);

    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    const auto id = request(LinearityType_Newton, CoordinateType_Axisymmetric);
    struct Case {
        const char* id;
        bool derivative, linearized;
        const char* expected;
    };
    for (const Case& c :
         {Case{"elasticity_young_modulus", false, false,
               "ext_function_elasticity_steadystate_newton_axisymmetric_elasticity_young_"
               "modulus_value"},
          Case{"elasticity_young_modulus", true, false, "null"},
          Case{"elasticity_young_modulus", false, true, "null"},
          Case{"elasticity_func_mu", true, false,
               "elasticity_ext_function_steadystate_axisymmetric_newton_st_mu"},
          Case{"elasticity_func_lambda", false, true,
               "elasticity_ext_function_steadystate_axisymmetric_newton_st_lambda_linearized"},
          Case{"elasticity_density", false, false, "null"}}) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(id, c.id, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangled(typeid(*function)) : std::string("null"), c.expected);
    }
}

} // namespace
