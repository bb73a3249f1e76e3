// The magnetic-to-heat coupling plug-in as the application loads it: its identity, the named
// classes of its class table (the golden list), what its factories create for a request, and
// the operations a coupling does not offer.
#include "app_environment.h"
#include "coupling_checks.h"
#include "magnetic-heat/magnetic-heat_forms.h"

#include <gtest/gtest.h>

namespace
{

using namespace CouplingKeys;

TEST(MagneticHeatClassTable, NamesEqualTheGoldenList)
{
    QSet<QString> golden;
    for (const char* target : {"steadystate", "transient"})
        for (const char* coordinate : {"planar", "axisymmetric"}) {
            const QString harmonic =
                QString("_magnetic_heat_harmonic_%1_%2_").arg(target, coordinate);
            const QString steady =
                QString("_magnetic_heat_steadystate_%1_%2_").arg(target, coordinate);
            for (const char* linearity : {"linear_", "newton_"})
                golden << "vector" + harmonic + linearity + "harmonic_weak_weak_1_1<double>"
                       << "vector" + steady + linearity + "steady_weak_weak_1_1<double>";
            for (const char* j : {"1", "2"})
                golden << "matrix" + harmonic + "newton_harmonic_hard_matrix_newton_3_" + j +
                              "_hard_5_" + j + "<double>"
                       << "vector" + harmonic + "newton_harmonic_hard_vector_newton_3_" + j +
                              "_hard_5_" + j + "<double>";
        }
    int picard = 0;
    EXPECT_EQ(couplingClassNames(MagneticHeat::classTable(), picard), golden);
    EXPECT_EQ(golden.size(), 32);
    EXPECT_EQ(picard, 8);
}

TEST(MagneticHeatPlugin, AnswersItsVolumeFormsOnly)
{
    const std::unique_ptr<PluginInterface> plugin = loadCoupling("magnetic-heat");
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
    expectOnlyVolumeForms(*plugin, "magnetic-heat");
}

} // namespace
