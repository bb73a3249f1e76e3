// The kit's arithmetic on values and orders: one expression gives both.
#include "common/order_rules.h"

#include <gtest/gtest.h>
#include <limits>

using Vosmek::Ord;

namespace
{

// One expression of the kind an integrand is written as: (a b + c / d) times 2.
template <typename Real> Real expression(Real a, Real b, Real c, Real d)
{
    return (a * b + Kit::quotient(c, d)) * 2.0;
}

TEST(KitOrders, OneExpressionGivesValueAndOrder)
{
    EXPECT_DOUBLE_EQ(expression(2.0, 3.0, 1.0, 4.0), 12.5);
    // A product adds, a sum takes the larger, a quotient by a function is the roughest order.
    EXPECT_EQ(expression(Ord(2), Ord(3), Ord(1), Ord(4)).get_order(), Kit::quotient_order);
    // A quotient by a number keeps the order; by a function it does not, whatever the numerator.
    EXPECT_EQ(Kit::quotient(Ord(3), 2.0).get_order(), 3);
    EXPECT_EQ(Kit::quotient(1.0, Ord(0)).get_order(), Kit::quotient_order);
}

TEST(KitOrders, ComparisonsAreFalseOnOrdersAndNaN)
{
    EXPECT_TRUE(Kit::positive(1e-300));
    EXPECT_FALSE(Kit::positive(0.0));
    EXPECT_FALSE(Kit::positive(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Kit::positive(Ord(5)));
    EXPECT_DOUBLE_EQ(Kit::constant<double>(1.0, 30), 1.0);
    EXPECT_EQ(Kit::constant<Ord>(1.0, 30).get_order(), 30);
}

TEST(KitOrders, IntegrateSumsValuesAndTakesTheLargestOrder)
{
    const double weights[] = {0.5, 0.25, 0.25};
    const double values[] = {1.0, 2.0, 4.0};
    const Ord orders[] = {Ord(1), Ord(7), Ord(3)};
    EXPECT_DOUBLE_EQ(Kit::integrate<double>(3, weights, [&](int k) { return values[k]; }), 2.0);
    EXPECT_EQ(Kit::integrate<Ord>(3, weights, [&](int k) { return orders[k]; }).get_order(), 7);
    // No points: 0 and order 0.
    EXPECT_DOUBLE_EQ(Kit::integrate<double>(0, weights, [&](int k) { return values[k]; }), 0.0);
    EXPECT_EQ(Kit::integrate<Ord>(0, weights, [&](int k) { return orders[k]; }).get_order(), 0);
}

TEST(KitOrders, NegatedIsMinusOneTimesTheIntegrand)
{
    struct Half {
        double operator()(double p) const { return 0.5 * p; }
    };
    EXPECT_EQ(Kit::Negated<Half>()(3.0), -1.5);
}

} // namespace
