// The engine end to end on the L-shaped domain with the corner singularity u = r^(2/3) sin(2 theta
// / 3): assembly, solution, error estimation against the reference solution, refinement selection
// and mesh/space adaptation. Checked against the theory: h-adaptivity recovers the optimal
// algebraic rate DOFs^(-p/2) that uniform refinement (DOFs^(-1/3)) loses, and hp-adaptivity
// converges exponentially, log(error) ~ -b DOFs^(1/3).
//
// The histories are printed as tables; the program lshape_convergence prints longer ones.

#include "../../../programs/lshape_convergence/lshape_adaptivity.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>

using namespace Vosmek::Vosmek2D;

namespace
{

struct Series {
    std::vector<double> dofs, errors;
};

Series series(const std::vector<LShape::Step>& history, std::size_t first = 0)
{
    Series s;
    for (std::size_t k = first; k < history.size(); k++) {
        s.dofs.push_back(history[k].dofs);
        s.errors.push_back(history[k].exact);
    }
    return s;
}

void expect_monotone(const std::vector<LShape::Step>& history)
{
    for (std::size_t k = 1; k < history.size(); k++) {
        EXPECT_GT(history[k].dofs, history[k - 1].dofs) << k;
        EXPECT_LT(history[k].exact, history[k - 1].exact) << k;
    }
}

/// Correlation coefficient of (DOFs^(1/3), log error).
double exponential_fit_correlation(const Series& s)
{
    const std::size_t n = s.dofs.size();
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (std::size_t k = 0; k < n; k++) {
        const double x = std::cbrt(s.dofs[k]), y = std::log(s.errors[k]);
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
}

const double threshold = std::sqrt(0.3);

} // namespace

TEST(LShapeConvergence, UniformRefinementIsLimitedByTheSingularity)
{
    LShape::print_header("uniform h-refinement, order 1");
    const auto history = LShape::run_uniform(1, 6, LShape::print_row);
    expect_monotone(history);
    const Series s = series(history);
    const double slope = LShape::fitted_slope(s.dofs, s.errors, 3);
    std::printf("# fitted: error ~ DOFs^%.3f (theory -1/3)\n", slope);
    EXPECT_NEAR(slope, -1.0 / 3.0, 0.05);
}

TEST(LShapeConvergence, HAdaptivityRecoversTheOptimalRate)
{
    HOnlySelector<double> selector;
    for (int p : {1, 2}) {
        char title[48];
        std::snprintf(title, sizeof title, "h-adaptivity, order %d", p);
        LShape::print_header(title);
        const auto history =
            LShape::run_adaptive(&selector, p, /* target = */ 0.0,
                                 /* max_steps = */ p == 1 ? 14 : 12,
                                 /* max_dofs = */ 20000, threshold, LShape::print_row);
        expect_monotone(history);
        const Series s = series(history);
        const double slope = LShape::fitted_slope(s.dofs, s.errors, 6);
        std::printf("# fitted: error ~ DOFs^%.3f (optimal %.3f)\n", slope, -p / 2.0);
        EXPECT_LT(slope, -p / 2.0 + 0.1) << p;
    }
}

// hp-adaptivity is run to 1e-3 here (each step solves the reference problem of orders up to 10; the
// program lshape_convergence runs it to 1e-6 in a release build). The DOFs it needs at 1e-6 are
// extrapolated along its fitted exponential law, those of uniform order-1 refinement along their
// measured algebraic rate.
TEST(LShapeConvergence, HpAdaptivityConvergesExponentially)
{
    H1ProjBasedSelector<double> selector(HP_ANISO);
    const double target = 1e-3;
    LShape::print_header("hp-adaptivity (HP_ANISO), initial order 2");
    const auto history = LShape::run_adaptive(&selector, 2, target, /* max_steps = */ 30,
                                              /* max_dofs = */ 60000, threshold, LShape::print_row);
    ASSERT_GE(history.size(), 5u);
    EXPECT_LT(history.back().exact, target);
    expect_monotone(history);

    // The run itself, step by step: the DOFs, and the exact and estimated errors to round-off
    // (threads add element contributions in another order).
    const struct {
        int dofs;
        double exact, estimate;
    } expected[] = {
        {5, 0.11647932245695772, 0.085326999071701756},
        {85, 0.046043917113736767, 0.03258893770839557},
        {230, 0.02081235881141778, 0.014440877737896601},
        {458, 0.010105385352532305, 0.0069149204050660551},
        {787, 0.005165295825571058, 0.0035059777224657074},
        {1235, 0.0027828905916871503, 0.0018933163003480094},
        {1820, 0.0016304132391205051, 0.0011358062153420522},
        {2560, 0.0011053366162735482, 0.00080750625897137618},
        // The step that reaches the target solves no reference space: it is not estimated.
        {3304, 0.00058923904292435046, -1.0},
    };
    ASSERT_EQ(history.size(), std::size(expected));
    for (std::size_t k = 0; k < history.size(); k++) {
        EXPECT_EQ(history[k].dofs, expected[k].dofs) << k;
        EXPECT_NEAR(history[k].exact, expected[k].exact, 1e-10 * expected[k].exact) << k;
        EXPECT_NEAR(history[k].estimate, expected[k].estimate,
                    1e-10 * std::abs(expected[k].estimate))
            << k;
    }

    // log(error) against DOFs^(1/3) is close to a line after the first step.
    const Series s = series(history, 1);
    const double r = exponential_fit_correlation(s);
    std::printf("# correlation of log(error) with DOFs^(1/3): %.4f\n", r);
    EXPECT_LT(r, -0.99);

    // The line log(error) = a + b DOFs^(1/3), continued to 1e-6.
    std::vector<double> cube_roots;
    for (double n : s.dofs)
        cube_roots.push_back(std::exp(std::cbrt(n))); // fitted_slope takes logarithms
    const double b = LShape::fitted_slope(cube_roots, s.errors, s.dofs.size());
    const double hp_dofs =
        std::pow(std::cbrt(s.dofs.back()) + std::log(1e-6 / s.errors.back()) / b, 3);

    const auto uniform = LShape::run_uniform(1, 5);
    const Series u = series(uniform);
    const double slope = LShape::fitted_slope(u.dofs, u.errors, 3);
    const double uniform_dofs = u.dofs.back() * std::pow(1e-6 / u.errors.back(), 1.0 / slope);
    std::printf("# at 1e-6 (both extrapolated): hp ~%.0f DOFs (log error ~ %.3f DOFs^(1/3)), "
                "uniform order 1 ~%.3e DOFs (error ~ DOFs^%.3f)\n",
                hp_dofs, b, uniform_dofs, slope);
    EXPECT_LT(b, 0.0);
    EXPECT_LT(10.0 * hp_dofs, uniform_dofs);
}

// The domain is symmetric about the line y = -x, so elements and candidates come in mirror pairs
// whose errors are equal but for round-off; an element on the line that takes either of two mirror
// candidates makes meshes that are mirror images, of the same DOFs and errors. No decision may
// hang on round-off beyond that: coefficients of every solution disturbed at the level of the
// round-off of another ordering or summation (1e-13), and far beyond it (1e-9), give the same DOFs
// and elements at every step, and the same errors but for the disturbance.
TEST(LShapeConvergence, HpPathDoesNotDependOnRoundOff)
{
    H1ProjBasedSelector<double> selector(HP_ANISO);
    const auto run = [&](double size) {
        // A different pseudo-random relative change of every coefficient of every solution.
        std::uint32_t state = 12345;
        const auto perturb = [&](std::vector<double>& coefficients) {
            for (double& c : coefficients) {
                state = state * 1664525u + 1013904223u;
                c *= 1.0 + size * ((state >> 8) / double(1u << 24) * 2.0 - 1.0);
            }
        };
        return LShape::run_adaptive(&selector, 2, 1e-3, /* max_steps = */ 30,
                                    /* max_dofs = */ 60000, threshold, nullptr, perturb);
    };
    const auto plain = run(0.0);
    for (const double size : {1e-13, 1e-9}) {
        SCOPED_TRACE(size);
        const auto disturbed = run(size);
        ASSERT_EQ(disturbed.size(), plain.size());
        for (std::size_t k = 0; k < plain.size(); k++) {
            EXPECT_EQ(disturbed[k].dofs, plain[k].dofs) << k;
            EXPECT_EQ(disturbed[k].elements, plain[k].elements) << k;
            EXPECT_NEAR(disturbed[k].exact, plain[k].exact, 1e-4 * plain[k].exact) << k;
            EXPECT_NEAR(disturbed[k].estimate, plain[k].estimate,
                        1e-4 * std::abs(plain[k].estimate))
                << k;
        }
    }
}

TEST(LShapeConvergence, CornerValuesKeptAreTheFormulas)
{
    // Batches of points as the exact error hands them over: ones met in the error before come
    // from the store, others (the same first and last point among them) are evaluated.
    const std::vector<std::vector<double>> batches_x = {{-0.5, 0.25, 0.0, -1e-9, 0.0, -0.3},
                                                        {-0.5, 0.75, -0.125, -1e-9, 0.0, -0.3},
                                                        {0.3, -0.2},
                                                        {-0.5, -1e-9, 0.0, 0.7, -0.3}};
    const std::vector<std::vector<double>> batches_y = {{0.5, 0.5, -0.75, -1e-9, 0.0, -0.0},
                                                        {0.5, -0.0, 0.125, -1e-9, 0.0, -0.0},
                                                        {0.4, 0.6},
                                                        {0.5, -1e-9, 0.0, 0.2, -0.0}};
    LShape::CornerValueStore store;
    for (int error = 0; error < 3; error++)
        for (std::size_t b = 0; b < batches_x.size(); b++) {
            if (error == 1 && b % 2 == 1)
                continue;
            const std::vector<double>& x = batches_x[b];
            const std::vector<double>& y = batches_y[b];
            const int np = static_cast<int>(x.size());
            std::vector<double> value(np), dx(np), dy(np);
            store.evaluate(np, x.data(), y.data(), value.data(), dx.data(), dy.data());
            std::vector<double> u(np), ux(np), uy(np);
            LShape::corner_solutions(np, x.data(), y.data(), u.data(), ux.data(), uy.data());
            for (int i = 0; i < np; i++) {
                SCOPED_TRACE(testing::Message() << error << " " << b << " " << i);
                EXPECT_EQ(value[i], u[i]);
                EXPECT_EQ(dx[i], ux[i]);
                EXPECT_EQ(dy[i], uy[i]);
                // The batch's functions (vectors of four where the processor has them) give the
                // formula to round-off: relative to r^(2/3) for the value, to r^(-1/3) for the
                // gradient.
                double gx, gy;
                const double formula = LShape::corner_solution(x[i], y[i], gx, gy);
                const double r2 = x[i] * x[i] + y[i] * y[i];
                EXPECT_NEAR(u[i], formula, 1e-14 * std::cbrt(r2));
                EXPECT_NEAR(ux[i], gx, r2 == 0 ? 0.0 : 1e-14 / std::cbrt(std::sqrt(r2)));
                EXPECT_NEAR(uy[i], gy, r2 == 0 ? 0.0 : 1e-14 / std::cbrt(std::sqrt(r2)));
            }
            if (b + 1 == batches_x.size())
                store.next_error();
        }
}
