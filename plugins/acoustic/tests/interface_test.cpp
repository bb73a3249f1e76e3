// The acoustic plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks, with the requests of its golden list): its conditions, the material and derived
// functions and their values, the point formulas of the module's variables, and its display texts.
#include "acoustic/acoustic_local_variables.h"
#include "app_environment.h"
#include "field_requests.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>

namespace
{

using namespace RequestKeys;

class AcousticInterfaceTest : public FieldRequests
{
protected:
    void SetUp() override
    {
        open("acoustic", ZARVO_ACOUSTIC_TEST_PLUGIN, AnalysisType_Harmonic);
        makeBoundaries({"acoustic_pressure", "acoustic_normal_acceleration", "acoustic_impedance"},
                       {{"acoustic_pressure_real", 1.0},
                        {"acoustic_pressure_imag", 2.0},
                        {"acoustic_pressure_time_derivative", 3.0},
                        {"acoustic_normal_acceleration_real", 4.0},
                        {"acoustic_normal_acceleration_imag", 5.0},
                        {"acoustic_impedance", 6.0}});
    }
};

TEST_F(AcousticInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Pressure - time der."), "Pressure - time der.");
    EXPECT_EQ(plugin->localeName("Loudness"), "Loudness");
    EXPECT_EQ(plugin->localeDescription().size(), 122);
}

TEST_F(AcousticInterfaceTest, EssentialConditionsAndFunctions)
{
    // The second component of a pressure boundary: the imaginary part, or the time derivative.
    for (const auto& [analysis, form, value] :
         {std::make_tuple(AnalysisType_Harmonic, "harmonic_pressure_2", 2.0),
          std::make_tuple(AnalysisType_Transient, "transient_pressure_2", 3.0)}) {
        const auto condition =
            this->condition(request(analysis, P, L), form, 2, boundaries.at("acoustic_pressure"));
        ASSERT_NE(condition, nullptr) << form;
        EXPECT_EQ(condition->value(0.3, 0.4), value);
    }
    EXPECT_EQ(condition(request(T, P, L), "harmonic_pressure_1", 1), nullptr);

    // rho = 2, c = 3 on the label: 2, 3, 1 / 2 and 1 / 18 at every point.
    label()->setValue("acoustic_density", Value(2.0));
    label()->setValue("acoustic_speed", Value(3.0));
    WeakFormZarvo<double>* wf = weakForm();
    const auto id = request(H, A, L);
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
        const auto function = this->function(id, c.id, c.derivative, c.linearized, wf);
        EXPECT_EQ(classOf(function.get()), c.expected);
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
