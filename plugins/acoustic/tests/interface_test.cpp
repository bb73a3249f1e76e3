// The acoustic plug-in as the application loads it (QPluginLoader, from a data folder): its
// identity, what its factories create for a request (or null), the material and derived functions
// and their range check, and the point formulas of the module's variables.
#include "acoustic/acoustic_local_variables.h"
#include "app_environment.h"
#include "plugin_requests.h"
#include "strip_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace
{

class AcousticInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<StripScene>("acoustic", ZARVO_ACOUSTIC_TEST_PLUGIN,
                                             AnalysisType_Harmonic, 1.0, 1.0, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        for (const char* kind :
             {"acoustic_pressure", "acoustic_normal_acceleration", "acoustic_impedance"})
            boundaries[kind] = scene->makeBoundary(kind, kind,
                                                   {{"acoustic_pressure_real", 1.0},
                                                    {"acoustic_pressure_imag", 2.0},
                                                    {"acoustic_pressure_time_derivative", 3.0},
                                                    {"acoustic_normal_acceleration_real", 4.0},
                                                    {"acoustic_normal_acceleration_imag", 5.0},
                                                    {"acoustic_impedance", 6.0}});
    }

    static ProblemID request(AnalysisType analysis,
                             CoordinateType coordinate = CoordinateType_Planar,
                             LinearityType linearity = LinearityType_Linear)
    {
        ProblemID id;
        id.targetFieldId = "acoustic";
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
            return owner ? demangledName(typeid(*owner)) : std::string("null");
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

TEST_F(AcousticInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Pressure - time der."), "Pressure - time der.");
    EXPECT_EQ(plugin->localeName("Loudness"), "Loudness");
    EXPECT_EQ(plugin->localeDescription().size(), 122);
}

TEST_F(AcousticInterfaceTest, FormFactories)
{
    const auto harmonic = request(AnalysisType_Harmonic);
    const auto transient = request(AnalysisType_Transient);
    const auto axiTransient = request(AnalysisType_Transient, CoordinateType_Axisymmetric);
    struct Case {
        int kind;
        ProblemID id;
        const char* form;
        int i, j;
        const char* boundary;
        const char* expected;
    };
    const Case cases[] = {
        {0, harmonic, "harmonic_laplace_2_2", 2, 2, nullptr,
         "volume_matrix_acoustic_harmonic_planar_linear_harmonic_laplace_2_2_2_2<double>"},
        {0, axiTransient, "transient_2_1", 2, 1, nullptr,
         "volume_matrix_acoustic_transient_axisymmetric_linear_transient_2_1_2_1<double>"},
        // A harmonic field has no volume vector form; a transient one its two histories.
        {2, harmonic, "transient_rhs_1_2", 1, 2, nullptr, "null"},
        {2, transient, "transient_rhs_2_1", 2, 1, nullptr,
         "volume_vector_acoustic_transient_planar_linear_transient_rhs_2_1_2_1<double>"},
        // Boundary forms only on their boundary type.
        {1, harmonic, "harmonic_impedance_1_2", 1, 2, "acoustic_normal_acceleration", "null"},
        {1, harmonic, "harmonic_impedance_1_2", 1, 2, "acoustic_impedance",
         "surface_matrix_acoustic_harmonic_planar_linear_harmonic_impedance_1_2_1_2_acoustic_"
         "impedance<double>"},
        {1, transient, "transient_impedance", 1, 2, "acoustic_impedance",
         "surface_matrix_acoustic_transient_planar_linear_transient_impedance_1_2_acoustic_"
         "impedance<double>"},
        {3, harmonic, "harmonic_normal_acceleration_2", 2, 2, "acoustic_normal_acceleration",
         "surface_vector_acoustic_harmonic_planar_linear_harmonic_normal_acceleration_2_2_2_"
         "acoustic_normal_acceleration<double>"},
        // No steady state, no Picard, no Newton.
        {0, request(AnalysisType_SteadyState), "harmonic_laplace_1_1", 1, 1, nullptr, "null"},
        {0, request(AnalysisType_Harmonic, CoordinateType_Planar, LinearityType_Newton),
         "harmonic_laplace_1_1", 1, 1, nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(created(c.kind, c.id, c.form, c.i, c.j, c.boundary), c.expected) << c.form;
    }
}

TEST_F(AcousticInterfaceTest, EssentialConditionsAndFunctions)
{
    // The second component of a pressure boundary: the imaginary part, or the time derivative.
    for (const auto& [analysis, form, value] :
         {std::make_tuple(AnalysisType_Harmonic, "harmonic_pressure_2", 2.0),
          std::make_tuple(AnalysisType_Transient, "transient_pressure_2", 3.0)}) {
        FormInfo info(form, 2, 0);
        std::unique_ptr<ExactSolutionScalarZarvo<double>> condition(
            plugin->exactSolution(request(analysis), &info, scene->field->initialMesh()));
        ASSERT_NE(condition, nullptr) << form;
        condition->setMarkerTarget(boundaries.at("acoustic_pressure"));
        EXPECT_EQ(condition->value(0.3, 0.4), value);
    }
    FormInfo harmonicPressure("harmonic_pressure_1", 1, 0);
    EXPECT_EQ(plugin->exactSolution(request(AnalysisType_Transient), &harmonicPressure,
                                    scene->field->initialMesh()),
              nullptr);

    // rho = 2, c = 3 on the label: 2, 3, 1 / 2 and 1 / 18 at every point.
    scene->labels.first()->setValue("acoustic_density", Value(2.0));
    scene->labels.first()->setValue("acoustic_speed", Value(3.0));
    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    const auto id = request(AnalysisType_Harmonic, CoordinateType_Axisymmetric);
    struct Case {
        const char* id;
        bool derivative, linearized;
        const char* expected;
        double value;
    };
    for (const Case& c :
         {Case{"acoustic_density", false, false,
               "ext_function_acoustic_harmonic_linear_axisymmetric_acoustic_density_value", 2.0},
          Case{"acoustic_speed", false, false,
               "ext_function_acoustic_harmonic_linear_axisymmetric_acoustic_speed_value", 3.0},
          Case{"acoustic_density", true, false, "null", 0.0},
          Case{"acoustic_func_one_over_rho", true, false,
               "acoustic_ext_function_harmonic_axisymmetric_linear_ac_one_over_rho", 0.5},
          Case{"acoustic_func_one_over_rho_vel_vel", false, true,
               "acoustic_ext_function_harmonic_axisymmetric_linear_ac_one_over_rho_vel_vel_"
               "linearized",
               1.0 / 18.0},
          Case{"acoustic_pressure", false, false, "null", 0.0}}) {
        SCOPED_TRACE(c.id);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(id, c.id, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangledName(typeid(*function)) : std::string("null"), c.expected);
        if (!function)
            continue;
        Vosmek::Vosmek2D::Func<double> result(3, 1);
        Vosmek::Vosmek2D::Geom<double> geometry;
        geometry.elem_marker = scene->field->initialMesh()->get_element(0)->marker;
        function->value(3, nullptr, nullptr, &result, &geometry);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(result.val[k], c.value);
    }
}

// The formulas of the variables at one point (the Part's fixture values), the local acceleration
// of a transient field being -grad p / rho of the pressure alone.
TEST(AcousticVariables, PointFormulas)
{
    using Acoustic::Variables;
    Kit::PointState s;
    s.analysis = AnalysisType_Harmonic;
    s.value[0] = 3;
    s.value[1] = 4;
    s.dx[0] = 3;
    s.dx[1] = 4;
    Variables::Material m{1.25, 343};
    auto scalar = [&](int v) { return Variables::evaluate(v, s, m)->scalar; };
    EXPECT_EQ(scalar(0), 5.0);
    EXPECT_EQ(scalar(1), 3.0);
    EXPECT_EQ(scalar(2), 4.0);
    EXPECT_NEAR(scalar(4), 107.9588, 5e-5);
    EXPECT_FALSE(Variables::evaluate(3, s, m));
    EXPECT_DOUBLE_EQ(Variables::evaluate(5, s, m)->x, -4.0);
    EXPECT_DOUBLE_EQ(Variables::evaluate(6, s, m)->x, -2.4);

    s.analysis = AnalysisType_Transient;
    for (const auto& [p, level] :
         {std::make_pair(2e-05, 0.0), std::make_pair(0.2, 80.0), std::make_pair(-0.2, 80.0)}) {
        s.value[0] = p;
        EXPECT_NEAR(scalar(4), level, 1e-9);
    }
    EXPECT_TRUE(std::isinf(Acoustic::soundPressureLevel(0.0)));
    EXPECT_DOUBLE_EQ(Variables::evaluate(5, s, m)->x, -2.4);
    EXPECT_FALSE(Variables::evaluate(0, s, m));
    EXPECT_FALSE(Variables::evaluate(7, s, m));
    EXPECT_EQ(scalar(3), 4.0);
}

} // namespace
