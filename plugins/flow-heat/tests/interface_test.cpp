// The flow-to-heat coupling plug-in as the application loads it: its identity, the named classes
// of its class table (the golden list), what its factories create for a request, and the
// operations a coupling does not offer.
#include "app_environment.h"
#include "coupling_checks.h"
#include "flow-heat/flow-heat_forms.h"

#include <gtest/gtest.h>

namespace
{

using namespace CouplingKeys;

TEST(FlowHeatClassTable, NamesEqualTheGoldenList)
{
    QSet<QString> golden;
    for (const char* coordinate : {"planar", "axisymmetric"}) {
        for (const char* analysis : {"steadystate", "transient"}) {
            const QString stem = QString("_flow_heat_%1_%1_%2_").arg(analysis, coordinate);
            golden << "matrix" + stem + "linear_weak_weak_1_1<double>"
                   // The residual of a Newton heat field.
                   << "vector" + stem + "newton_weak_weak_1_1<double>";
        }
        const QString stem =
            QString("_flow_heat_steadystate_steadystate_%1_newton_").arg(coordinate);
        for (const char* k : {"1", "2"})
            golden << "matrix" + stem + "hard_matrix_" + k + "_hard_4_4<double>"
                   << "vector" + stem + "hard_matrix_" + k + "_hard_4_4<double>";
    }
    int picard = 0;
    EXPECT_EQ(couplingClassNames(FlowHeat::classTable(), picard), golden);
    EXPECT_EQ(golden.size(), 16);
    EXPECT_EQ(picard, 4);
}

TEST(FlowHeatPlugin, AnswersItsVolumeFormsOnly)
{
    const std::unique_ptr<PluginInterface> plugin = loadCoupling("flow-heat");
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
    expectOnlyVolumeForms(*plugin, "flow-heat");
}

} // namespace
