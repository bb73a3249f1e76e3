// The heat-to-elasticity coupling plug-in's own answer (the checks every plug-in answers, and
// what its factories create for the requests of its list, are the kit's table of plug-in
// checks): the block row of a form is the form's own.
#include "app_environment.h"
#include "coupling_checks.h"

#include <gtest/gtest.h>

namespace
{

// "weak_1_1" asked with i = 2 loads row 1.
TEST(HeatElasticityPlugin, TheBlockRowIsTheForms)
{
    const std::unique_ptr<PluginInterface> plugin = loadCoupling("heat-elasticity");
    ASSERT_NE(plugin, nullptr);
    FormInfo info("weak_1_1", 2, 2);
    ProblemID id;
    id.analysisTypeSource = id.analysisTypeTarget = AnalysisType_SteadyState;
    id.coordinateType = CoordinateType_Planar;
    id.linearityType = LinearityType_Linear;
    id.couplingType = CouplingType_Weak;
    const std::unique_ptr<VectorFormVolZarvo<double>> form(
        plugin->vectorFormVol(id, &info, nullptr, nullptr));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->i, 1u);
}

} // namespace
