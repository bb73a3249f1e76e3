#include "common/ord.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using Vosmek::Ord;

namespace
{

// Weak forms are templates over their scalar type; this one stands in for them. Evaluated with
// doubles it gives a value, with Ord the order of the same expression.
template <typename Scalar> Scalar form(const double* wt, const Scalar* u, const Scalar* v, int n)
{
    Scalar result = Scalar(0);
    for (int i = 0; i < n; i++)
        result += wt[i] * (2 * u[i] * v[i] - u[i] / 3.0 + sqrt(v[i]));
    return result;
}

TEST(Ord, BasicArithmetic)
{
    EXPECT_EQ((Ord(2) * Ord(3)).get_order(), 5);
    EXPECT_EQ((Ord(2) + Ord(3)).get_order(), 3);
    Ord a(4);
    a += Ord(1);
    EXPECT_EQ(a.get_order(), 4);
    EXPECT_EQ(Ord(3)[7].get_order(), 3);
    EXPECT_EQ(Ord().get_order(), 0);
}

struct OrdCase {
    const char* label;
    std::function<Ord()> expression;
    int order;
};

void PrintTo(const OrdCase& c, std::ostream* os)
{
    *os << c.label;
}

class OrdRules : public ::testing::TestWithParam<OrdCase>
{
};

TEST_P(OrdRules, Order)
{
    EXPECT_EQ(GetParam().expression().get_order(), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, OrdRules,
    ::testing::Values(
        // Polynomial arithmetic: a difference is as rough as a sum, negation changes nothing.
        OrdCase{"Difference", [] { return Ord(2) - Ord(5); }, 5},
        OrdCase{"Negation", [] { return -Ord(4); }, 4},
        OrdCase{"CompoundProduct",
                [] {
                    Ord a(2);
                    a *= Ord(3);
                    return a;
                },
                5},
        OrdCase{"CompoundDifference",
                [] {
                    Ord a(2);
                    a -= Ord(3);
                    return a;
                },
                3},
        // Numbers are constants, whether double or int literals.
        OrdCase{"TimesDouble", [] { return 2.5 * Ord(3); }, 3},
        OrdCase{"TimesInt", [] { return 2 * Ord(3) * 4; }, 3},
        OrdCase{"PlusInt", [] { return Ord(3) + 1; }, 3},
        OrdCase{"MinusDouble", [] { return 1.0 - Ord(3); }, 3},
        OrdCase{"OverDouble", [] { return Ord(3) / 2.0; }, 3},
        OrdCase{"CompoundWithNumber",
                [] {
                    Ord a(3);
                    a *= 2.0;
                    a += 7;
                    return a;
                },
                3},
        OrdCase{"FromDouble",
                [] {
                    Ord a = 2.5;
                    return a;
                },
                0},
        // A quotient counts like a product.
        OrdCase{"Quotient", [] { return Ord(2) / Ord(1); }, 3},
        OrdCase{"NumberOverOrd", [] { return 1.0 / Ord(2); }, 2},
        // Whole powers are exact; a negative one counts like a quotient.
        OrdCase{"Square", [] { return pow(Ord(3), 2); }, 6},
        OrdCase{"SquareDouble", [] { return pow(Ord(3), 2.0); }, 6},
        OrdCase{"ZerothPower", [] { return pow(Ord(3), 0); }, 0},
        OrdCase{"InversePower", [] { return pow(Ord(2), -2); }, 4},
        // Other functions: cubic Taylor polynomial of the argument.
        OrdCase{"FractionalPower", [] { return pow(Ord(2), 0.5); }, 6},
        OrdCase{"Sqrt", [] { return sqrt(Ord(2)); }, 6},
        OrdCase{"Exp", [] { return exp(Ord(1)); }, 3},
        OrdCase{"Sin", [] { return sin(Ord(2)); }, 6},
        OrdCase{"Atan2", [] { return atan2(Ord(1), Ord(1)); }, 6},
        OrdCase{"PowerOfOrd", [] { return pow(Ord(1), Ord(1)); }, 12},
        OrdCase{"NumberToOrd", [] { return pow(2.0, Ord(1)); }, 3},
        OrdCase{"FunctionOfConstant", [] { return cos(Ord(0)) + log(Ord(0)); }, 0},
        OrdCase{"Abs", [] { return fabs(Ord(3)) * abs(Ord(1)); }, 4}),
    [](const ::testing::TestParamInfo<OrdCase>& info) { return info.param.label; });

TEST(Ord, RunsTheSameTemplateAsDoubles)
{
    const double wt[] = {0.5, 0.5};
    const double u[] = {1.0, 2.0}, v[] = {4.0, 9.0};
    // 0.5 * (2*1*4 - 1/3 + 2) + 0.5 * (2*2*9 - 2/3 + 3)
    EXPECT_DOUBLE_EQ(form(wt, u, v, 2), 0.5 * (10 - 1.0 / 3) + 0.5 * (39 - 2.0 / 3));

    const Ord uo[] = {Ord(2), Ord(2)}, vo[] = {Ord(3), Ord(3)};
    // u*v is of order 5; sqrt(v) of order 9 is the roughest term.
    EXPECT_EQ(form(wt, uo, vo, 2).get_order(), 9);

    // The standard functions stay reachable for numbers next to the order arithmetic.
    using namespace Vosmek;
    EXPECT_DOUBLE_EQ(sqrt(4.0), 2.0);
    EXPECT_EQ(abs(-3), 3);
}

} // namespace
