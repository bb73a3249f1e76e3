// Thermal expansion through a problem file and the solve road: the heat field and the elasticity
// field it loads are solved in one run; a square heated uniformly expands freely.
#include "coupled_solve.h"

#include <cmath>
#include <cstdio>

namespace
{

class HeatElasticitySolve : public CoupledSolve
{
};

// In plane strain u = (1 + nu) alpha dT x, v = (1 + nu) alpha dT y, and the in-plane stresses
// (lambda + 2 mu) e_xx + lambda e_yy - (3 lambda + 2 mu) alpha dT (and the shear) vanish.
TEST_F(HeatElasticitySolve, FreeExpansionOfAHeatedSquare)
{
    FieldInfo* elasticity =
        solveWith("heated_square.z2d", "heat", "elasticity", LinearityType_Linear);
    ASSERT_NE(elasticity, nullptr);
    FieldInfo* heat = Zarvo2D::problem()->fieldInfo("heat");

    const double E = 2.1e11, nu = 0.3, alphaDT = 1e-5 * 100.0;
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    const double strain = (1 + nu) * alphaDT;
    const double scale = (3 * lambda + 2 * mu) * alphaDT;
    double displacement = 0.0, stress = 0.0;
    for (const double x : {0.1, 0.35, 0.6, 0.9})
        for (const double y : {0.05, 0.5, 0.8}) {
            const auto T = at(heat, x, y);
            const auto U = at(elasticity, x, y, 0);
            const auto V = at(elasticity, x, y, 1);
            EXPECT_NEAR(T->val[0], 400.0, 1e-9);
            displacement = std::max(
                {displacement, std::abs(U->val[0] - strain * x), std::abs(V->val[0] - strain * y)});
            const double thermal = (3 * lambda + 2 * mu) * 1e-5 * (T->val[0] - 300.0);
            const double xx = (lambda + 2 * mu) * U->dx[0] + lambda * V->dy[0] - thermal;
            const double yy = lambda * U->dx[0] + (lambda + 2 * mu) * V->dy[0] - thermal;
            const double xy = mu * (U->dy[0] + V->dx[0]);
            stress = std::max({stress, std::abs(xx), std::abs(yy), std::abs(xy)});
        }
    std::printf("  displacement error %.2e of %.2e, in-plane stress %.2e of %.2e Pa\n",
                displacement, strain, stress, scale);
    EXPECT_LT(displacement, 1e-10 * strain);
    EXPECT_LT(stress, 1e-8 * scale);
}

} // namespace
