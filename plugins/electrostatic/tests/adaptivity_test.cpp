// hp-adaptivity of an electrostatic field at the sharp edges of an electrode, through problem
// files and the solve road: the energy comes within 1e-4 of its converged value with fewer DOFs
// than a uniform mesh at p = 2 that still misses it (with thirty times as many). The converged
// value is that of an hp run to a tolerance a hundred times finer, which the uniform meshes
// approach too.
#include "solved_problem.h"
#include "weakform/func.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

class ElectrostaticAdaptivity : public SolvedProblem
{
protected:
    /// The energy of the gap at every adaptivity step of the solved file.
    std::vector<std::pair<int, double>> energies()
    {
        selectLabels({0});
        std::vector<std::pair<int, double>> result;
        const int last = Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal, 0);
        for (int step = 0; step <= last; step++)
            result.emplace_back(dofs(step), volumeIntegrals(step)["electrostatic_energy"]);
        return result;
    }
};

TEST_F(ElectrostaticAdaptivity, HpBeatsUniformP2AtASharpEdge)
{
    ASSERT_NE(solve("sharp_edge_reference.z2d", "electrostatic"), nullptr);
    const auto reference = energies();
    ASSERT_FALSE(reference.empty());
    const double exact = reference.back().second;
    std::printf("  reference: %d DOFs, energy %.12e\n", reference.back().first, exact);

    ASSERT_NE(solve("sharp_edge_hp.z2d", "electrostatic"), nullptr);
    int hpDofs = -1;
    for (const auto& [dofs, energy] : energies()) {
        const double error = std::abs(energy - exact) / exact;
        std::printf("  hp: %d DOFs, energy error %.3e\n", dofs, error);
        if (error < 1e-4 && hpDofs < 0)
            hpDofs = dofs;
    }
    ASSERT_GT(hpDofs, 0) << "hp-adaptivity did not reach 1e-4";

    ASSERT_NE(solve("sharp_edge_uniform.z2d", "electrostatic"), nullptr);
    selectLabels({0});
    const double uniform = std::abs(volumeIntegrals()["electrostatic_energy"] - exact) / exact;
    std::printf("  uniform p = 2: %d DOFs, energy error %.3e\n", dofs(), uniform);
    EXPECT_GT(dofs(), hpDofs);
    EXPECT_GT(uniform, 1e-4);
}

/// A capacitor with a closed-form potential phi(r, z) and its gradient, and the tolerance (the
/// default where 0).
struct Capacitor {
    const char* file;
    std::function<void(double, double, double&, double&, double&)> potential;
    double tolerance;
};

class DefaultAdaptivity : public ElectrostaticAdaptivity,
                          public ::testing::WithParamInterface<Capacitor>
{
};

constexpr double V = 100.0;

// With hp-adaptivity chosen and every other setting at its default (10 steps, a tolerance of
// 1 %), or a tolerance ten times finer, adaptivity refines until the estimate is below the
// tolerance, and the estimate is the error of the solution shown against the closed form, to
// within a factor of two.
TEST_P(DefaultAdaptivity, RefinesUntilTheEstimateMeetsTheTolerance)
{
    const Capacitor& c = GetParam();
    ASSERT_NE(solve(c.file, "electrostatic",
                    [&](FieldInfo* f) {
                        if (c.tolerance > 0)
                            f->setValue(FieldInfo::AdaptivityTolerance, c.tolerance);
                    }),
              nullptr);
    const double tolerance = field->value(FieldInfo::AdaptivityTolerance).toDouble();
    ASSERT_EQ(tolerance, c.tolerance > 0 ? c.tolerance : 1.0);
    const int last = lastAdaptivityStep();
    for (int step = 0; step <= last; step++)
        std::printf("  %s step %d: %d DOFs, estimate %.3e %%, true error %.3e %%\n",
                    GetParam().file, step, dofs(step), estimatedError(step),
                    trueErrorPercent(step, {GetParam().potential}));
    ASSERT_GE(last, 1);
    ASSERT_LT(last, field->value(FieldInfo::AdaptivitySteps).toInt() - 1);
    EXPECT_GE(estimatedError(last - 1), tolerance);
    EXPECT_LT(estimatedError(last), tolerance);
    const double error = trueErrorPercent(last, {GetParam().potential});
    EXPECT_LT(error, 2.0 * estimatedError(last));
    EXPECT_GT(error, 0.5 * estimatedError(last));
}

// phi = V ln(r / b) / ln(a / b)
void coaxPotential(double r, double, double& value, double& dr, double& dz)
{
    const double a = 0.002, b = 0.03;
    value = V * std::log(r / b) / std::log(a / b);
    dr = V / (r * std::log(a / b));
    dz = 0.0;
}

// phi = V (1 / R - 1 / b) / (1 / a - 1 / b), R the distance from the centre
void sphericalPotential(double r, double z, double& value, double& dr, double& dz)
{
    const double a = 0.01, b = 0.03;
    const double R = std::hypot(r, z), k = V / (1 / a - 1 / b);
    value = k * (1 / R - 1 / b);
    dr = -k * r / (R * R * R);
    dz = -k * z / (R * R * R);
}

INSTANTIATE_TEST_SUITE_P(
    Capacitors, DefaultAdaptivity,
    ::testing::Values(Capacitor{"coax_adaptive.z2d", coaxPotential, 0.0},
                      Capacitor{"coax_adaptive.z2d", coaxPotential, 0.1},
                      Capacitor{"spherical_capacitor_adaptive.z2d", sphericalPotential, 0.0},
                      Capacitor{"spherical_capacitor_adaptive.z2d", sphericalPotential, 0.1}),
    [](const ::testing::TestParamInfo<Capacitor>& info) {
        return std::string(info.index < 2 ? "coax" : "spherical") +
               (info.param.tolerance > 0 ? "_finer" : "_defaults");
    });

// The solution an adaptivity step shows is the solution of its own space, as a plain solve on the
// same mesh gives it, not a projection of the finer reference: with one step the space is the
// initial one.
TEST_F(ElectrostaticAdaptivity, ShownSolutionIsThatOfItsSpace)
{
    const auto potentials = [&](int step) {
        std::vector<double> values;
        for (double r : {0.0025, 0.004, 0.01, 0.02, 0.029})
            values.push_back(solution(step)->get_pt_value(r, 0.004)->val[0]);
        selectLabels({0});
        values.push_back(volumeIntegrals(step)["electrostatic_energy"]);
        return values;
    };
    Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/coax_adaptive.z2d"));
    FieldInfo* coax = Zarvo2D::problem()->fieldInfo("electrostatic");
    coax->setValue(FieldInfo::AdaptivitySteps, 1);
    Zarvo2D::problem()->solve(/* silent = */ false);
    field = coax;
    plugin = field->plugin();
    ASSERT_TRUE(Zarvo2D::problem()->isSolved()) << errors.join("\n").toStdString();
    ASSERT_EQ(lastAdaptivityStep(), 0);
    const std::vector<double> adaptive = potentials(0);

    coax->setAdaptivityType(AdaptivityType_None);
    Zarvo2D::problem()->solve(/* silent = */ false);
    ASSERT_TRUE(Zarvo2D::problem()->isSolved()) << errors.join("\n").toStdString();
    const std::vector<double> plain = potentials(0);
    for (std::size_t k = 0; k < plain.size(); k++)
        EXPECT_NEAR(adaptive[k], plain[k], 1e-10 * std::abs(plain[k])) << k;
}

} // namespace
