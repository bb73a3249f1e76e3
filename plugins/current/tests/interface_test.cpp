// The current plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks, with the requests of its golden list): its conductivity function and its
// refusal of a conductivity of 0, and its display texts.
#include "app_environment.h"
#include "current_scene.h"
#include "field_requests.h"

#include <gtest/gtest.h>

namespace
{

using namespace RequestKeys;

class CurrentInterfaceTest : public FieldRequests
{
protected:
    void SetUp() override { open(std::make_unique<CurrentScene>(0.2, 0.1, 1)); }
};

TEST_F(CurrentInterfaceTest, ForceAndTexts)
{
    EXPECT_TRUE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Joule losses"), "Joule losses");
    EXPECT_EQ(plugin->localeName("Joule  losses"), "Joule  losses");
    EXPECT_EQ(plugin->localeDescription().size(), 246);
    EXPECT_TRUE(plugin->localeDescription().endsWith("plasma.        "));
}

TEST_F(CurrentInterfaceTest, TheConductivityFunction)
{
    scene->labels = {
        scene->makeMaterial("m", {{"current_conductivity", 2.0}, {"current_permittivity", 1.0}})};
    WeakFormZarvo<double>* wf = weakForm();
    expectFunctions(
        {
            {request(S, P, L), "current_conductivity", false, false,
             "ext_function_current_steadystate_linear_planar_current_conductivity_value"},
            {request(S, A, N), "current_conductivity", false, false,
             "ext_function_current_steadystate_newton_axisymmetric_current_conductivity_value"},
            {request(S, P, L), "current_conductivity", true, false, "null"},
            {request(S, P, L), "current_conductivity", false, true, "null"},
            {request(S, P, L), "current_permittivity", false, false, "null"},
            {request(S, P, I), "current_conductivity", false, false, "null"},
        },
        wf);

    // A conductivity of 0 leaves the label's potential undetermined: refused before assembly.
    scene->labels[0]->modifyValue("current_conductivity", Value(0.0));
    EXPECT_EQ(functionRefusal(request(S, P, L), "current_conductivity", wf),
              "The conductivity of label 0 is 0: the field cannot be solved with it.");
}

} // namespace
