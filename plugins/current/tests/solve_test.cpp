// Current problems opened from problem files and solved through the problem's solve road
// (meshing, the block's weak form with the plug-in's forms, the linear and the Newton solver),
// against closed forms: the resistance and the Joule losses of a strip and of an annular disk, the
// current through a cut, and Newton against the linear solve. The strip's dimensions are binary
// fractions: the problem file keeps coordinates in single precision.
#include "solved_problem.h"
#include "weakform/func.h"

#include <cmath>
#include <cstdio>

namespace
{

class CurrentSolve : public SolvedProblem
{
protected:
    double current(int edge)
    {
        selectEdges({edge});
        return surfaceIntegrals()["current_current_conductive_real"];
    }
    double losses()
    {
        selectLabels({});
        for (SceneLabel* label : Zarvo2D::scene()->labels->items())
            label->setSelected(true);
        return volumeIntegrals()["current_joule_losses"];
    }
};

void report(const char* name, double computed, double exact)
{
    std::printf("  %-24s %.12e  closed form %.12e  relative error %.1e\n", name, computed, exact,
                std::abs(computed - exact) / std::abs(exact));
}

// R = L / (sigma A) per unit depth, P = V^2 / R; the cut across the middle carries the
// electrode's current.
TEST_F(CurrentSolve, StripResistor)
{
    ASSERT_NE(solve("strip_resistor.z2d", "current"), nullptr);
    const double L = 0.125, H = 0.0625, V = 0.01, sigma = 57e6;
    const double R = L / (sigma * H);
    const double electrode = current(2);
    report("resistance", V / electrode, R);
    EXPECT_NEAR(V / electrode, R, 1e-8 * R);
    EXPECT_NEAR(current(6), electrode, 1e-8 * std::abs(electrode));
    EXPECT_NEAR(current(5), -electrode, 1e-8 * std::abs(electrode));
    report("Joule losses", losses(), V * V / R);
    EXPECT_NEAR(losses(), V * V / R, 1e-8 * V * V / R);
}

// The Newton solve of the same strip gives the linear potential.
TEST_F(CurrentSolve, NewtonEqualsLinear)
{
    ASSERT_NE(solve("strip_resistor.z2d", "current"), nullptr);
    std::vector<double> linear;
    const double points[][2] = {{0.01, 0.01}, {0.05, 0.03}, {0.0625, 0.0625}, {0.12, 0.05}};
    for (const auto& p : points)
        linear.push_back(solution()->get_pt_value(p[0], p[1])->val[0]);
    ASSERT_NE(solve("strip_resistor_newton.z2d", "current"), nullptr);
    EXPECT_EQ(field->linearityType(), LinearityType_Newton);
    for (std::size_t k = 0; k < linear.size(); ++k)
        EXPECT_NEAR(solution()->get_pt_value(points[k][0], points[k][1])->val[0], linear[k],
                    1e-10 * 0.01);
}

// About the axis: R = ln(b / a) / (2 pi sigma h) at p = 4.
TEST_F(CurrentSolve, AnnularDisk)
{
    ASSERT_NE(solve("annular_disk.z2d", "current"), nullptr);
    const double a = 0.25, b = 1.0, h = 0.125, sigma = 1e6, V = 0.001;
    const double R = std::log(b / a) / (2 * M_PI * sigma * h);
    const double I = current(1);
    report("resistance", V / I, R);
    EXPECT_NEAR(V / I, R, 1e-6 * R);
    report("Joule losses", losses(), V * V / R);
    EXPECT_NEAR(losses(), V * V / R, 1e-6 * V * V / R);
}

} // namespace
