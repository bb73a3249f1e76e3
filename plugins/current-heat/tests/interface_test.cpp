// The current-to-heat coupling plug-in's own answers (the checks every plug-in answers are the
// kit's table of plug-in checks): what its factories create for a request.
#include "app_environment.h"
#include "coupling_checks.h"
#include "current-heat/current-heat_forms.h"

#include <gtest/gtest.h>

namespace
{

using namespace CouplingKeys;

// Each row ending in nullptr changes exactly one entry of a row that expects a class, so a failure
// points at the one key that was not told apart. The row with "Weak" shows that the form id is
// matched by case. The third row differs from the first only in its fifth entry and still expects
// the same linear class.
TEST(CurrentHeatPlugin, AnswersItsVolumeFormsOnly)
{
    // The unique_ptr deletes the plug-in when the test ends. The assertion has to come before
    // expectFactoryCases, since that call dereferences the pointer.
    const std::unique_ptr<PluginInterface> plugin = loadCoupling("current-heat");
    ASSERT_NE(plugin, nullptr);
    expectFactoryCases(
        *plugin,
        {
            {false, S, S, P, L, W, "weak",
             "vector_current_heat_steadystate_steadystate_planar_linear_weak_weak_1_1"},
            {false, S, T, A, N, W, "weak",
             "vector_current_heat_steadystate_transient_axisymmetric_newton_weak_weak_1_1"},
            {false, S, S, P, I, W, "weak",
             "vector_current_heat_steadystate_steadystate_planar_linear_weak_weak_1_1"},
            {true, S, S, P, N, D, "hard_matrix",
             "matrix_current_heat_steadystate_steadystate_planar_newton_hard_matrix_hard_2_1"},
            {false, S, T, P, N, D, "hard_vector",
             "vector_current_heat_steadystate_transient_planar_newton_hard_vector_hard_2_1"},
            {true, S, S, P, L, W, "weak", nullptr},
            {false, S, S, P, L, D, "weak", nullptr},
            {true, S, S, P, N, W, "hard_matrix", nullptr},
            {true, S, S, P, L, D, "hard_matrix", nullptr},
            {false, S, S, P, N, D, "hard_matrix", nullptr},
            {true, S, S, P, N, D, "hard_vector", nullptr},
            {false, T, S, P, L, W, "weak", nullptr},
            {false, S, H, P, L, W, "weak", nullptr},
            {false, S, S, P, L, W, "Weak", nullptr},
        });
}

} // namespace
