// The magnetic-to-heat coupling plug-in's own answers (the checks every plug-in answers are the
// kit's table of plug-in checks): what its factories create for a request.
#include "app_environment.h"
#include "coupling_checks.h"
#include "magnetic-heat/magnetic-heat_forms.h"

#include <gtest/gtest.h>

namespace
{

using namespace CouplingKeys;

// Each row pairs a request with the class name expected for it, and a row ending in nullptr
// expects no form. The refused rows mostly repeat an accepted request with one part changed, so a
// factory that ignored that part would fail here.
TEST(MagneticHeatPlugin, AnswersItsVolumeFormsOnly)
{
    const std::unique_ptr<PluginInterface> plugin = loadCoupling("magnetic-heat");
    // Stops the test on a null plug-in, because the call below dereferences it.
    ASSERT_NE(plugin, nullptr);
    expectFactoryCases(
        *plugin,
        {
            {false, H, S, P, L, W, "harmonic_weak",
             "vector_magnetic_heat_harmonic_steadystate_planar_linear_harmonic_weak_weak_1_1"},
            {false, H, T, A, N, W, "harmonic_weak",
             "vector_magnetic_heat_harmonic_transient_axisymmetric_newton_harmonic_weak_weak_1_1"},
            {false, H, S, P, I, W, "harmonic_weak",
             "vector_magnetic_heat_harmonic_steadystate_planar_linear_harmonic_weak_weak_1_1"},
            {false, S, T, P, N, W, "steady_weak",
             "vector_magnetic_heat_steadystate_transient_planar_newton_steady_weak_weak_1_1"},
            {true, H, T, A, N, D, "harmonic_hard_matrix_newton_3_2",
             "matrix_magnetic_heat_harmonic_transient_axisymmetric_newton_harmonic_hard_matrix_"
             "newton_3_2_hard_5_2"},
            {false, H, S, P, N, D, "harmonic_hard_vector_newton_3_1",
             "vector_magnetic_heat_harmonic_steadystate_planar_newton_harmonic_hard_vector_newton_"
             "3_1_hard_5_1"},
            {true, H, S, P, L, W, "harmonic_weak", nullptr},
            {false, H, S, P, L, D, "harmonic_weak", nullptr},
            {false, H, S, P, L, D, "harmonic_hard_vector_newton_3_1", nullptr},
            {true, H, S, P, N, D, "harmonic_hard_vector_newton_3_1", nullptr},
            {false, S, S, P, L, W, "harmonic_weak", nullptr},
            {false, H, S, P, L, W, "steady_weak", nullptr},
            {false, T, S, P, L, W, "steady_weak", nullptr},
            {false, H, H, P, L, W, "harmonic_weak", nullptr},
            {true, S, S, P, N, D, "harmonic_hard_matrix_newton_3_1", nullptr},
        });
}

} // namespace
