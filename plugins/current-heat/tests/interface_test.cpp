// The current-to-heat coupling plug-in as the application loads it: its identity, the named
// classes of its class table (the golden list), what its factories create for a request, and
// the operations a coupling does not offer.
#include "app_environment.h"
#include "coupling_checks.h"
#include "current-heat/current-heat_forms.h"

#include <gtest/gtest.h>

namespace
{

using namespace CouplingKeys;

TEST(CurrentHeatClassTable, NamesEqualTheGoldenList)
{
    QSet<QString> golden;
    for (const char* target : {"steadystate", "transient"})
        for (const char* coordinate : {"planar", "axisymmetric"}) {
            const QString stem =
                QString("_current_heat_steadystate_%1_%2_").arg(target, coordinate);
            golden << "vector" + stem + "linear_weak_weak_1_1<double>"
                   << "vector" + stem + "newton_weak_weak_1_1<double>"
                   << "matrix" + stem + "newton_hard_matrix_hard_2_1<double>"
                   << "vector" + stem + "newton_hard_vector_hard_2_1<double>";
        }
    int picard = 0;
    EXPECT_EQ(couplingClassNames(CurrentHeat::classTable(), picard), golden);
    EXPECT_EQ(golden.size(), 16);
    EXPECT_EQ(picard, 4);
}

TEST(CurrentHeatPlugin, AnswersItsVolumeFormsOnly)
{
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
    expectOnlyVolumeForms(*plugin, "current-heat");
}

} // namespace
