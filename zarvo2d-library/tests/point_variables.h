#pragma once

// A plug-in's local variables at one point of a harmonic field, from the values and the
// x-derivatives of its two solution components, against a table of expected values.

#include "common/local_variables.h"

#include <cmath>
#include <gtest/gtest.h>

struct PointCase {
    CoordinateType coordinate;
    /// The point's x coordinate (the radius about an axis).
    double r;
    /// The values and x-derivatives of components 1 and 2.
    double re, reX, im, imX;
    const char* variable;
    double scalar, x, y;
};

template <class Variables, std::size_t N>
void expectPointVariables(const PointCase (&cases)[N], const typename Variables::Material& material,
                          double frequency)
{
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variable << " at r = " << c.r);
        Kit::PointState s;
        s.analysis = AnalysisType_Harmonic;
        s.coordinate = c.coordinate;
        s.frequency = frequency;
        s.x = c.r;
        s.value[0] = c.re;
        s.dx[0] = c.reX;
        s.value[1] = c.im;
        s.dx[1] = c.imX;
        const auto value =
            Variables::evaluate(Kit::variableOfId<Variables>(c.variable), s, material);
        ASSERT_TRUE(value);
        const double scale = std::abs(c.scalar) + std::abs(c.x) + std::abs(c.y) + 1e-300;
        EXPECT_NEAR(value->scalar, c.scalar, 1e-12 * scale);
        EXPECT_NEAR(value->x, c.x, 1e-12 * scale);
        EXPECT_NEAR(value->y, c.y, 1e-12 * scale);
    }
    // Only the harmonic analysis has the variables.
    const Kit::PointState steady;
    EXPECT_FALSE(Variables::evaluate(0, steady, material));
}
