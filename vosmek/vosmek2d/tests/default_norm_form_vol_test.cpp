// The default norm forms against sums written out by hand.

#include "common/exceptions.h"
#include "weakform/default_norm_form_vol.h"

#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;

namespace
{
constexpr int np = 3;
// The three weights differ, so pairing a point with the wrong weight changes the sum.
double weights[np] = {0.5, 1.0, 2.0};

// The arrays are independent of one another, not derivatives of a common function, as the form
// only combines them point by point. With base 1.5, val is 1.5, 2.5, 3.5, dx is 3, 2, 1, dy is 0,
// 1.5, 3 and div is 3, 1.5, 0.
void fill(Func<double>& f, double base)
{
    for (int k = 0; k < np; k++) {
        f.val[k] = base + k;
        f.dx[k] = 2 * base - k;
        f.dy[k] = base * k;
        f.div[k] = 3 - base * k;
    }
}
} // namespace

class DefaultNormFormVolValue : public ::testing::TestWithParam<NormType>
{
};

TEST_P(DefaultNormFormVolValue, IntegratesItsExpression)
{
    Func<double> u(np, 1), v(np, 1);
    fill(u, 1.5);
    fill(v, -0.5);
    double expected = 0;
    for (int k = 0; k < np; k++) {
        const double values = u.val[k] * v.val[k];
        // dx and dy are the second component and the curl of a vector function.
        const double derivatives = u.dx[k] * v.dx[k] + u.dy[k] * v.dy[k];
        switch (GetParam()) {
        case NormL2:
            // The products of val are -0.75, 1.25 and 5.25, so the weighted sum is -0.375 + 1.25 +
            // 10.5 = 11.375.
            expected += weights[k] * values;
            break;
        case NormH1:
        case NormHcurl:
            expected += weights[k] * (values + derivatives);
            break;
        case NormH1Semi:
            expected += weights[k] * derivatives;
            break;
        case NormHdiv:
            // The curl in dy has no part in this norm; the divergence takes its place.
            expected += weights[k] * (values + u.dx[k] * v.dx[k] + u.div[k] * v.div[k]);
            break;
        default:
            break;
        }
    }
    DefaultNormFormVol<double> form(1, 1, GetParam());
    EXPECT_EQ(form.input, InputDifference);
    EXPECT_EQ(form.get_area(), "");
    EXPECT_NEAR(form.value(np, weights, &u, &v, nullptr), expected, 1e-13);
}

INSTANTIATE_TEST_SUITE_P(Norms, DefaultNormFormVolValue,
                         ::testing::Values(NormL2, NormH1, NormH1Semi, NormHcurl, NormHdiv));

TEST(DefaultNormFormVol, UnknownNormIsRefused)
{
    Func<double> u(np, 1);
    fill(u, 1);
    // The constructor runs outside the try block, so the exception has to come from value().
    DefaultNormFormVol<double> form(0, 0, NormUnset);
    try {
        form.value(np, weights, &u, &u, nullptr);
        FAIL();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown norm in DefaultNormFormVol<Scalar>::value.");
    }
}
