// The degree of an expression as a polynomial in the coordinates: where it is one, a rule of that
// order integrates the value exactly; anything that is not must read as none (-1), never as a
// degree too low.
#include "parser/polynomial_degree.h"

#include <gtest/gtest.h>

namespace
{

TEST(PolynomialDegree, ReadsTheDegreeOrNone)
{
    const QStringList coordinates{"x", "y", "r", "z"};
    struct Row {
        const char* expression;
        int degree;
    };
    const Row rows[] = {
        {"7", 0},
        {"-2.5e-3", 0},
        {"time", 0},
        {"k0 * time + 1", 0},
        {"x", 1},
        {"x - 1", 1},
        {"2--x", 1},
        {"1e6 * x * y", 2},
        {"300 + 1000*x*y + 500*(x**2 - y**2)", 2},
        {"-x**2", 2},
        {"(x + y)**3 / 4", 3},
        {"r * z**2 * time", 3},
        {"a * x**2 + b", 2},
        {"x**0", 0},
        {"x**2.0", 2},
        {"2**3 * x", 1},
        {"(x*y)**(2)", -1},
        {"x**2**2", -1},
        {"x**-1", -1},
        {"x**0.5", -1},
        {"2**x", -1},
        {"1 / x", -1},
        {"x / (1 + y)", -1},
        {"x // 2", -1},
        {"sin(x)", -1},
        {"sin(3*x) * cos(2*y)", -1},
        {"exp(-time) * x", -1},
        {"x if x > 0 else 0", -1},
        {"x > 0", -1},
        {"(x + 1", -1},
        {"x + 1)", -1},
        {"x +", -1},
        {"x % 2", -1},
        {"math.pi * x", -1},
        {"", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(polynomialDegree(row.expression, coordinates), row.degree) << row.expression;
}

// Only the names given are variables: in a planar problem r and z are numbers of the script.
TEST(PolynomialDegree, OnlyTheGivenNamesAreVariables)
{
    EXPECT_EQ(polynomialDegree("r * x**2", {"x", "y"}), 2);
    EXPECT_EQ(polynomialDegree("r * x**2", {"r", "z"}), 1);
}

} // namespace
