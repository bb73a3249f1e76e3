// The Lame coefficients the elasticity functions derive from the Young modulus and the Poisson
// ratio, and the refusal of the constants that give none.
#include "elasticity/elasticity_extfunction.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

// The Lame coefficients of steel, of nu = 0, and the refusal of the constants that give none.
TEST(ElasticityLame, CoefficientsAndTheirRange)
{
    EXPECT_NEAR(Elasticity::lameLambda(2.1e11, 0.3), 1.2115385e11, 1e4);
    EXPECT_NEAR(Elasticity::lameMu(2.1e11, 0.3), 8.0769231e10, 1e3);
    EXPECT_EQ(Elasticity::lameLambda(2.1e11, 0.0), 0.0);
    EXPECT_EQ(Elasticity::lameMu(2.1e11, 0.0), 1.05e11);
    struct Case {
        double E, nu;
        bool accepted;
    };
    for (const Case& c : {Case{2.1e11, 0.3, true}, Case{1.0, -0.99, true}, Case{1.0, 0.5, false},
                          Case{1.0, 0.7, false}, Case{1.0, -1.0, false}, Case{0.0, 0.3, false},
                          Case{-1.0, 0.3, false}, Case{std::nan(""), 0.3, false}}) {
        SCOPED_TRACE(testing::Message() << c.E << " " << c.nu);
        if (c.accepted)
            EXPECT_NO_THROW(Elasticity::checkElasticConstants(0, c.E, c.nu));
        else
            EXPECT_THROW(Elasticity::checkElasticConstants(0, c.E, c.nu), ZarvoException);
    }
}

} // namespace
