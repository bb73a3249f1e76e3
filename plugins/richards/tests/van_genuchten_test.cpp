// The van Genuchten law the Richards functions evaluate: its values, its derivatives and its
// saturated and dry limits.
#include "richards/richards_extfunction.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// The law of the soil Ks 1e-5 m/s, alpha 0.5 1/m, m 0.6, n 2.5, Ss 1e-4 1/m, theta_s 0.45,
// theta_r 0.05: its values at h = -2 m, the saturated values from h = 0 up, the derivatives
// against central differences (step cbrt(eps) |h|, error bound of that step) and the law below
// the tables' range, where it stays positive.
TEST(RichardsLaw, VanGenuchtenValuesAndDerivatives)
{
    const Richards::Soil soil{1e-5, 0.5, 0.6, 2.5, 1e-4, 0.45, 0.05};
    EXPECT_NEAR(Richards::conductivity(soil, -2.0), 9.403232e-07, 1e-6 * 9.403232e-07);
    EXPECT_NEAR(Richards::conductivityDerivative(soil, -2.0), 1.543811e-06, 1e-6 * 1.543811e-06);
    EXPECT_NEAR(Richards::conductivitySecondDerivative(soil, -2.0), 2.543826e-06,
                1e-6 * 2.543826e-06);
    EXPECT_NEAR(Richards::capacity(soil, -2.0), 0.0990328, 1e-6 * 0.0990328);
    // theta = theta_r + (theta_s - theta_r) 2^-0.6 at alpha |h| = 1, and the capacity's parts.
    const Richards::WaterValues water = Richards::waterValues(soil, -2.0);
    EXPECT_NEAR(water.theta, 0.05 + 0.4 * std::pow(2.0, -0.6), 1e-15);
    EXPECT_NEAR(water.slope + 1e-4 * water.theta / 0.45, 0.0990328, 1e-6 * 0.0990328);
    EXPECT_NEAR(water.capacity, Richards::capacity(soil, -2.0), 1e-15);
    EXPECT_NEAR(water.capacitySlope, Richards::capacityDerivative(soil, -2.0), 1e-15);
    const Richards::ConductivityValues k = Richards::conductivityValues(soil, -2.0);
    EXPECT_EQ(k.k, Richards::conductivity(soil, -2.0));
    EXPECT_EQ(k.slope, Richards::conductivityDerivative(soil, -2.0));
    EXPECT_EQ(k.curvature, Richards::conductivitySecondDerivative(soil, -2.0));
    for (double h : {0.0, -1e-10, 3.0}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(Richards::conductivity(soil, h), 1e-5);
        EXPECT_EQ(Richards::conductivityDerivative(soil, h), 0.0);
        EXPECT_EQ(Richards::conductivitySecondDerivative(soil, h), 0.0);
        EXPECT_EQ(Richards::capacity(soil, h), 1e-4);
        EXPECT_EQ(Richards::capacityDerivative(soil, h), 0.0);
        EXPECT_EQ(Richards::waterValues(soil, h).theta, 0.45);
        EXPECT_EQ(Richards::waterValues(soil, h).slope, 0.0);
    }
    EXPECT_NEAR(Richards::conductivity(soil, -40.0), 1.188e-13, 1e-3 * 1.188e-13);

    using Law = double (*)(const Richards::Soil&, double);
    struct Pair {
        Law function;
        Law derivative;
    };
    const Pair pairs[] = {
        {Richards::conductivity, Richards::conductivityDerivative},
        {Richards::conductivityDerivative, Richards::conductivitySecondDerivative},
        {Richards::capacity, Richards::capacityDerivative},
        {[](const Richards::Soil& s, double h) { return Richards::waterValues(s, h).theta; },
         [](const Richards::Soil& s, double h) { return Richards::waterValues(s, h).slope; }}};
    for (double h : {-0.3, -2.0, -7.5, -55.0}) {
        const double step = std::cbrt(2.2e-16) * std::abs(h);
        for (const Pair& p : pairs) {
            const double numeric =
                (p.function(soil, h + step) - p.function(soil, h - step)) / (2.0 * step);
            EXPECT_NEAR(p.derivative(soil, h), numeric, 1e-6 * std::abs(numeric)) << h;
        }
    }
    const double dry = Richards::conductivity(soil, -100.0);
    EXPECT_GT(dry, 0.0);
    EXPECT_LT(dry, Richards::conductivity(soil, -40.0));
    EXPECT_GT(Richards::capacity(soil, -100.0), 0.0);
}

} // namespace
