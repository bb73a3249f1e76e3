// The electrostatic plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks, with the requests of its golden list): its material functions and its refusal
// of a permittivity of 0, and its display texts.
#include "app_environment.h"
#include "electrostatic_scene.h"
#include "field_requests.h"

#include <gtest/gtest.h>

namespace
{

using namespace RequestKeys;

class ElectrostaticInterfaceTest : public FieldRequests
{
protected:
    void SetUp() override { open(std::make_unique<ElectrostaticScene>(0.2, 0.1, 1)); }

    Marker* material(double charge)
    {
        return scene->makeMaterial(
            "m", {{"electrostatic_permittivity", 2.0}, {"electrostatic_charge_density", charge}});
    }
};

TEST_F(ElectrostaticInterfaceTest, ForceAndTexts)
{
    EXPECT_TRUE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Maxwell force - x"), "Maxwell force - x");
    EXPECT_EQ(plugin->localeName("Maxwell force - z "), "Maxwell force - z ");
    EXPECT_TRUE(plugin->localeDescription().startsWith("Electrostatics is the branch"));
}

TEST_F(ElectrostaticInterfaceTest, MaterialFunctions)
{
    scene->labels = {material(0.0)};
    expectFunctions(
        {
            {request(S, P, L), "electrostatic_permittivity", false, false,
             "ext_function_electrostatic_steadystate_linear_planar_electrostatic_permittivity_"
             "value"},
            {request(S, A, L), "electrostatic_charge_density", false, false,
             "ext_function_electrostatic_steadystate_linear_axisymmetric_electrostatic_charge_"
             "density_value"},
            {request(S, P, L), "electrostatic_permittivity", true, false, "null"},
            {request(S, P, L), "electrostatic_permittivity", false, true, "null"},
            {request(S, P, I), "electrostatic_permittivity", false, false, "null"},
            {request(S, P, L), "electrostatic_func_any", false, false, "null"},
        },
        weakForm());
}

// A relative permittivity of 0 would leave the label's potential undetermined: refused when the
// weak form is built, before anything is assembled.
TEST_F(ElectrostaticInterfaceTest, ZeroPermittivityIsRefused)
{
    scene->labels = {scene->makeMaterial(
        "vacuum?", {{"electrostatic_permittivity", 0.0}, {"electrostatic_charge_density", 0.0}})};
    EXPECT_EQ(functionRefusal(request(S, P, L), "electrostatic_permittivity", weakForm()),
              "The relative permittivity of label 0 is 0: the field cannot be solved with it.");
}

} // namespace
