// The elasticity plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks, with the requests of its golden list): its conditions and functions, and its
// display texts.
#include "app_environment.h"
#include "field_requests.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace
{

using namespace RequestKeys;

class ElasticityInterfaceTest : public FieldRequests
{
protected:
    void SetUp() override
    {
        open("elasticity", ZARVO_ELASTICITY_TEST_PLUGIN, AnalysisType_SteadyState);
        makeBoundaries({"elasticity_fixed_fixed", "elasticity_fixed_free", "elasticity_free_fixed",
                        "elasticity_free_free"},
                       {{"elasticity_displacement_x", 1.0},
                        {"elasticity_displacement_y", 2.0},
                        {"elasticity_force_x", 3.0},
                        {"elasticity_force_y", 4.0}});
    }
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

TEST_F(ElasticityInterfaceTest, EssentialConditionsAndFunctions)
{
    // One condition class per component, whatever the boundary's kind; bound to a boundary it
    // takes that boundary's displacement of its own component.
    for (const char* kind : {"elasticity_fixed_fixed", "elasticity_fixed_free"}) {
        SCOPED_TRACE(kind);
        const auto condition = this->condition(request(S, P, L), "fixed_1", 1, boundaries.at(kind));
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(classOf(condition.get()),
                  "exact_elasticity_steadystate_planar_linear_fixed_1_1_0_elasticity_fixed_fixed<"
                  "double>");
        EXPECT_EQ(condition->value(0.3, 0.4), 1.0);
    }
    EXPECT_EQ(condition(request(S, P, I), "fixed_1", 1), nullptr);

    const auto id = request(S, A, N);
    expectFunctions(
        {
            {id, "elasticity_young_modulus", false, false,
             "ext_function_elasticity_steadystate_newton_axisymmetric_elasticity_young_modulus_"
             "value"},
            {id, "elasticity_young_modulus", true, false, "null"},
            {id, "elasticity_young_modulus", false, true, "null"},
            {id, "elasticity_func_mu", true, false,
             "elasticity_ext_function_steadystate_axisymmetric_newton_st_mu"},
            {id, "elasticity_func_lambda", false, true,
             "elasticity_ext_function_steadystate_axisymmetric_newton_st_lambda_linearized"},
            {id, "elasticity_density", false, false, "null"},
        },
        weakForm());
}

} // namespace
