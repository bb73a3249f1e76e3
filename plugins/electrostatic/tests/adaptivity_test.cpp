// hp-adaptivity of an electrostatic field at the sharp edges of an electrode, through problem
// files and the solve road: the energy comes within 1e-4 of its converged value with fewer DOFs
// than a uniform mesh at p = 2 that still misses it (with thirty times as many). The converged
// value is that of an hp run to a tolerance a hundred times finer, which the uniform meshes
// approach too.
#include "solved_problem.h"

#include <cmath>
#include <cstdio>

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

} // namespace
