// The flow-to-heat coupling plug-in's own answers (the checks every plug-in answers are the
// kit's table of plug-in checks): what its factories create for a request.
#include "app_environment.h"
#include "coupling_checks.h"
#include "flow-heat/flow-heat_forms.h"

#include <gtest/gtest.h>

namespace
{

using namespace CouplingKeys;

// The rows that expect nullptr matter as much as the named ones: a weak vector form exists for the
// Newton row but not for the linear one, mixed steady and transient fields get nothing, and a hard
// form needs both D and N in a steady state.
TEST(FlowHeatPlugin, AnswersItsVolumeFormsOnly)
{
    const std::unique_ptr<PluginInterface> plugin = loadCoupling("flow-heat");
    // ASSERT rather than EXPECT, because the call below dereferences the pointer and a failed load
    // has to end the test here.
    ASSERT_NE(plugin, nullptr);
    expectFactoryCases(
        *plugin,
        {
            {true, S, S, P, L, W, "weak",
             "matrix_flow_heat_steadystate_steadystate_planar_linear_weak_weak_1_1"},
            {true, T, T, A, L, W, "weak",
             "matrix_flow_heat_transient_transient_axisymmetric_linear_weak_weak_1_1"},
            {true, S, S, P, I, W, "weak",
             "matrix_flow_heat_steadystate_steadystate_planar_linear_weak_weak_1_1"},
            {true, S, S, P, N, W, "weak",
             "matrix_flow_heat_steadystate_steadystate_planar_linear_weak_weak_1_1"},
            {false, S, S, P, N, W, "weak",
             "vector_flow_heat_steadystate_steadystate_planar_newton_weak_weak_1_1"},
            {true, S, S, A, N, D, "hard_matrix_1",
             "matrix_flow_heat_steadystate_steadystate_axisymmetric_newton_hard_matrix_1_hard_4_4"},
            {false, S, S, P, N, D, "hard_matrix_2",
             "vector_flow_heat_steadystate_steadystate_planar_newton_hard_matrix_2_hard_4_4"},
            {false, S, S, P, L, W, "weak", nullptr},
            {true, S, T, P, L, W, "weak", nullptr},
            {true, T, S, P, L, W, "weak", nullptr},
            {true, S, S, P, L, D, "hard_matrix_1", nullptr},
            {true, T, T, P, N, D, "hard_matrix_1", nullptr},
            {true, S, S, P, L, D, "weak", nullptr},
            {true, S, S, P, N, W, "hard_matrix_1", nullptr},
        });
}

} // namespace
