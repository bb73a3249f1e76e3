// The heat-to-elasticity coupling plug-in's own answers (the checks every plug-in answers are the
// kit's table of plug-in checks): what its factories create for a request.
#include "app_environment.h"
#include "coupling_checks.h"
#include "heat-elasticity/heat-elasticity_forms.h"

#include <gtest/gtest.h>

namespace
{

using namespace CouplingKeys;

TEST(HeatElasticityPlugin, AnswersItsVolumeFormsOnly)
{
    const std::unique_ptr<PluginInterface> plugin = loadCoupling("heat-elasticity");
    ASSERT_NE(plugin, nullptr);
    expectFactoryCases(
        *plugin,
        {
            {false, S, S, P, L, W, "weak_1_1",
             "vector_heat_elasticity_steadystate_steadystate_planar_linear_weak_1_1_weak_1_1"},
            {false, T, S, A, N, W, "weak_2_2",
             "vector_heat_elasticity_transient_steadystate_axisymmetric_newton_weak_2_2_weak_2_2"},
            {true, S, S, P, L, D, "hard_matrix_2_1",
             "matrix_heat_elasticity_steadystate_steadystate_planar_linear_hard_matrix_2_1_hard_2_"
             "1"},
            {true, S, S, P, N, D, "hard_matrix_2_1",
             "matrix_heat_elasticity_steadystate_steadystate_planar_newton_hard_matrix_2_1_hard_2_"
             "1"},
            {true, S, S, P, L, W, "weak_1_1", nullptr},
            {false, S, S, P, L, D, "weak_1_1", nullptr},
            {true, S, S, P, L, W, "hard_matrix_2_1", nullptr},
            {false, S, S, P, N, D, "hard_vector_linear_2_1", nullptr},
            {false, S, S, P, L, D, "hard_vector_newton_2_1", nullptr},
            {false, S, S, P, I, W, "weak_1_1", nullptr},
            {false, H, S, P, L, W, "weak_1_1", nullptr},
            {false, S, T, P, L, W, "weak_1_1", nullptr},
            {false, S, S, P, L, W, "Weak_1_1", nullptr},
        });
    // The block row is the form's, whatever the table's i: "weak_1_1" with i = 2 loads row 1.
    FormInfo info("weak_1_1", 2, 2);
    ProblemID id;
    id.analysisTypeSource = id.analysisTypeTarget = S;
    id.coordinateType = P;
    id.linearityType = L;
    id.couplingType = W;
    const std::unique_ptr<VectorFormVolZarvo<double>> form(
        plugin->vectorFormVol(id, &info, nullptr, nullptr));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->i, 1u);
}

} // namespace
