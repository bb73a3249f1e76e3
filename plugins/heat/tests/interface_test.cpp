// The heat plug-in's own answers (the checks every plug-in answers are the kit's table of plug-in
// checks, with the requests of its golden list): its condition and functions, and its display
// texts.
#include "app_environment.h"
#include "field_requests.h"
#include "heat_scene.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace RequestKeys;

class HeatInterfaceTest : public FieldRequests
{
protected:
    void SetUp() override
    {
        open(std::make_unique<HeatScene>(AnalysisType_SteadyState, 0.2, 0.1, 1));
    }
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

TEST_F(HeatInterfaceTest, EssentialConditionsAndFunctions)
{
    const auto condition = this->condition(request(T, A, N), "essential", 1);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(classOf(condition.get()),
              "exact_heat_transient_axisymmetric_newton_essential_1_0_heat_temperature<double>");
    EXPECT_EQ(this->condition(request(H, P, L), "essential", 1), nullptr);

    const auto id = request(S, P, I);
    expectFunctions(
        {
            {id, "heat_density", true, false,
             "ext_function_heat_steadystate_picard_planar_heat_density_derivative"},
            {id, "heat_volume_heat", true, false, "null"},
            {id, "heat_conductivity", true, true, "null"},
            {id, "heat_emissivity", false, false, "null"},
        },
        weakForm());
}

} // namespace
