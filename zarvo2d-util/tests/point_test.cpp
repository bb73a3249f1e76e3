#include "util/point.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

constexpr double pi = M_PI;

Point polar(double radius, double degrees, const Point& center = Point())
{
    const double a = degrees * pi / 180.0;
    return center + Point(radius * std::cos(a), radius * std::sin(a));
}

// ---------------------------------------------------------------------------------------------
// Equality within tolerance

struct EqualityCase {
    Point a;
    Point b;
    bool equal;
};

void PrintTo(const EqualityCase& c, std::ostream* os)
{
    *os << std::setprecision(12) << "(" << c.a.x << ", " << c.a.y << ") vs (" << c.b.x << ", "
        << c.b.y << ")";
}

class PointEquality : public ::testing::TestWithParam<EqualityCase>
{
};

TEST_P(PointEquality, AbsoluteNearZeroRelativeForLargeValues)
{
    const EqualityCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointEquality,
    ::testing::Values(EqualityCase{{0, 0}, {1e-11, 0}, true},     // absolute tolerance
                      EqualityCase{{1e6, 0}, {1e6 + 5, 0}, true}, // relative tolerance
                      EqualityCase{{1, 0}, {1.00002, 0}, false},  // neither
                      EqualityCase{{0, 1}, {0, 1.00002}, false},  // y is compared as well
                      EqualityCase{{0, 0}, {1e-9, 0}, false}));   // relative fails at zero

TEST(AlmostEqualRelAndAbs, BothBoundsIncluded)
{
    EXPECT_TRUE(almostEqualRelAndAbs(1.0, 1.5, /* maxDiff = */ 0.5, /* maxRelDiff = */ 0.0));
    EXPECT_TRUE(almostEqualRelAndAbs(2.0, 1.0, 0.0, 0.5));   // |a-b| = 0.5 * max(|a|, |b|)
    EXPECT_TRUE(almostEqualRelAndAbs(-2.0, -1.0, 0.0, 0.5)); // magnitudes, not signed values
    EXPECT_FALSE(almostEqualRelAndAbs(2.0, 1.0, 0.99, 0.49));
}

TEST(PointArithmetic, VectorOperations)
{
    const Point a(3, 4);
    const Point b(-1, 2);
    EXPECT_EQ((a + b).x, 2);
    EXPECT_EQ((a - b).y, 2);
    EXPECT_EQ((a * 2).x, 6);
    EXPECT_EQ((a / 2).y, 2);
    EXPECT_EQ(a & b, 5);  // 3 * -1 + 4 * 2
    EXPECT_EQ(a % b, 10); // 3 * 2 - 4 * -1
    EXPECT_EQ(a.magnitude(), 5);
    EXPECT_EQ(a.magnitudeSquared(), 25);
    EXPECT_DOUBLE_EQ(Point(-1, -1).angle(), -3 * pi / 4);
    EXPECT_DOUBLE_EQ(a.normalizePoint().x, 0.6);
    EXPECT_EQ(Point(1, 2.5).toString(), "x = 1, y = 2.5, magnitude = 2.69258");
}

TEST(PointArithmetic, DegenerateDivisionsGiveNonFiniteValues)
{
    const Point zero = Point().normalizePoint();
    EXPECT_TRUE(std::isnan(zero.x));
    EXPECT_TRUE(std::isnan(zero.y));

    const Point divided = Point(1, 0) / 0.0;
    EXPECT_TRUE(std::isinf(divided.x));
    EXPECT_TRUE(std::isnan(divided.y));
}

// ---------------------------------------------------------------------------------------------
// Arc centre

class CenterPoint : public ::testing::TestWithParam<double>
{
};

TEST_P(CenterPoint, CentreSeesTheArcCounterClockwiseUnderItsAngle)
{
    const double angle = GetParam();
    const Point start(1, 2);
    const Point end(4, 6); // chord length 5
    const Point center = centerPoint(start, end, angle);

    // Radius of an arc spanning angle over a chord c: c / (2 sin(angle / 2)).
    const double radius = 5.0 / (2.0 * std::sin(angle * pi / 360.0));
    EXPECT_NEAR((start - center).magnitude(), radius, 1e-10);
    EXPECT_NEAR((end - center).magnitude(), radius, 1e-10);

    // Turning counter-clockwise from the start direction to the end direction sweeps the angle.
    const Point cs = start - center;
    const Point ce = end - center;
    double seen = std::atan2(cs % ce, cs & ce) * 180.0 / pi;
    if (seen < 0.0)
        seen += 360.0;
    EXPECT_NEAR(seen, angle, 1e-9);
    // Left of start -> end (non-negative cross product) up to 180 degrees, right beyond.
    const double side = (end - start) % (center - start);
    if (angle <= 180.0)
        EXPECT_GE(side, -1e-12);
    else
        EXPECT_LT(side, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Angles, CenterPoint,
                         ::testing::Values(10.0, 60.0, 90.0, 135.0, 179.0, 181.0, 270.0, 350.0));

TEST(CenterPointCases, HalfCircleAndQuarterCircle)
{
    const Point mid = centerPoint(Point(0, 0), Point(2, 0), 180);
    EXPECT_NEAR(mid.x, 1, 1e-12);
    EXPECT_NEAR(mid.y, 0, 1e-12);

    // 90 degrees: c/2 from the midpoint, left of (0,0) -> (2,0) is +y.
    const Point quarter = centerPoint(Point(0, 0), Point(2, 0), 90);
    EXPECT_NEAR(quarter.x, 1, 1e-12);
    EXPECT_NEAR(quarter.y, 1, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Segment crossing

struct SegmentCase {
    const char* name;
    Point p1, p2, p3, p4;
    bool crosses;
    Point at;
};

void PrintTo(const SegmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class SegmentCrossing : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(SegmentCrossing, ResultAndPoint)
{
    const SegmentCase& c = GetParam();
    const Point untouched(-77, -77);
    Point out = untouched;
    EXPECT_EQ(intersectionLines(c.p1, c.p2, c.p3, c.p4, out), c.crosses);
    const Point expected = c.crosses ? c.at : untouched;
    EXPECT_NEAR(out.x, expected.x, 1e-12);
    EXPECT_NEAR(out.y, expected.y, 1e-12);

    // The same answer through the edge interface with two straight edges.
    const QList<Point> points = intersection(c.p1, c.p2, Point(), 0, 0, c.p3, c.p4, Point(), 0, 0);
    ASSERT_EQ(points.size(), c.crosses ? 1 : 0);
    if (c.crosses) {
        EXPECT_TRUE(points[0] == c.at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCrossing,
    ::testing::Values(
        SegmentCase{"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        SegmentCase{"sharedEnd", {0, 0}, {1, 0}, {1, 0}, {1, 1}, false, {}},
        SegmentCase{"sharedStart", {0, 0}, {1, 0}, {0, 0}, {0, 1}, false, {}},
        SegmentCase{"sharedEndNearlyEqual", {0, 0}, {1, 0}, {1 + 1e-12, 0}, {1, 1}, false, {}},
        SegmentCase{"teeOnSecond", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true, {1, 0}}, // ub = 0
        SegmentCase{"teeOnFirst", {1, 1}, {1, 0}, {0, 0}, {2, 0}, true, {1, 0}},  // ua = 1
        SegmentCase{"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {}},
        SegmentCase{"collinearOverlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {}},
        SegmentCase{"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false, {}},
        SegmentCase{"notANumber", {0, 0}, {1, 1}, {NAN, 0}, {1, 0}, false, {}}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Edge crossings with arcs. Arcs run counter-clockwise from start to end around their centre.

struct Arc {
    Point start, end, center;
    double radius, angle;
};

Arc arcOf(const Point& center, double radius, double fromDegrees, double toDegrees)
{
    return Arc{polar(radius, fromDegrees, center), polar(radius, toDegrees, center), center, radius,
               toDegrees - fromDegrees};
}

// The arc an edge of the scene draws: its centre from centerPoint.
Arc arcThrough(const Point& start, const Point& end, double angle)
{
    const Point center = centerPoint(start, end, angle);
    return Arc{start, end, center, (start - center).magnitude(), angle};
}

Arc segment(const Point& start, const Point& end)
{
    return Arc{start, end, Point(), 0, 0};
}

QList<Point> cross(const Arc& a, const Arc& b)
{
    return intersection(a.start, a.end, a.center, a.radius, a.angle, b.start, b.end, b.center,
                        b.radius, b.angle);
}

struct EdgeCase {
    const char* name;
    Arc first;
    Arc second;
    std::vector<Point> expected; // in the order reported
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EdgeCrossing : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(EdgeCrossing, PointsAndOrder)
{
    const EdgeCase& c = GetParam();
    const QList<Point> points = cross(c.first, c.second);
    ASSERT_EQ(points.size(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-9) << "point " << i;
    }
}

const double s3 = std::sqrt(3.0) / 2.0;
const Arc unitArc = arcOf(Point(0, 0), 1, -80, 80);

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeCrossing,
    ::testing::Values(
        // Unit circle and the circle of radius 1 around (1, 0) cross at (1/2, +-sqrt(3)/2);
        // the first candidate lies to the left of the line of centres.
        EdgeCase{"arcArcTwo", unitArc, arcOf(Point(1, 0), 1, 100, 260), {{0.5, s3}, {0.5, -s3}}},
        EdgeCase{"arcArcOneOnSecondArc", unitArc, arcOf(Point(1, 0), 1, 100, 200), {{0.5, s3}}},
        EdgeCase{"arcArcNone", unitArc, arcOf(Point(1, 0), 1, 150, 210), {}},
        EdgeCase{"sameArc", unitArc, unitArc, {}},
        EdgeCase{
            "sameArcReversed", unitArc, Arc{unitArc.end, unitArc.start, Point(0, 0), 1, 160}, {}},
        EdgeCase{"touchingCircles", unitArc, arcOf(Point(2, 0), 1, 100, 260), {}},
        EdgeCase{"circleInside", unitArc, arcOf(Point(0.1, 0), 0.5, -80, 80), {}},
        EdgeCase{"concentric", unitArc, arcOf(Point(0, 0), 2, -80, 80), {}},
        // The first arc ends half a degree past the upper crossing: that one counts as its end
        // point (within sqrt of |chord|^2 / 10000), the lower one is reported.
        EdgeCase{"crossingAtArcEnd",
                 arcOf(Point(0, 0), 1, -80, 60.5),
                 arcOf(Point(1, 0), 1, 100, 260),
                 {{0.5, -s3}}},
        EdgeCase{"lineArcOne", segment({-2, 0.5}, {2, 0.5}), unitArc, {{s3, 0.5}}},
        EdgeCase{"lineArcTwo", segment({0.5, -2}, {0.5, 2}), unitArc, {{0.5, s3}, {0.5, -s3}}},
        EdgeCase{
            "lineArcTwoReversed", segment({0.5, 2}, {0.5, -2}), unitArc, {{0.5, -s3}, {0.5, s3}}},
        EdgeCase{"lineStopsShort", segment({-2, 0.5}, {0.5, 0.5}), unitArc, {}},
        EdgeCase{"lineCrossesCircleOffArc", segment({-0.5, -2}, {-0.5, 2}), unitArc, {}},
        EdgeCase{"lineThroughArcEnd", segment({0, 0}, unitArc.end * 2), unitArc, {}},
        // A vertical line 10000 units or longer crosses like any other.
        EdgeCase{"longVerticalLine",
                 segment({5000, -20000}, {5000, 20000}),
                 arcOf(Point(0, 0), 10000, -80, 80),
                 {{5000, 10000 * s3}, {5000, -10000 * s3}}},
        // Half and three-quarter circles: the side of the centre that the chord does not reach
        // belongs to the arc too.
        EdgeCase{"halfCircleLineTwo",
                 segment({0.5, -2}, {0.5, 2}),
                 arcOf(Point(0, 0), 1, -90, 90),
                 {{0.5, s3}, {0.5, -s3}}},
        EdgeCase{"halfCircleLineOffArc",
                 segment({-0.5, -2}, {-0.5, 2}),
                 arcOf(Point(0, 0), 1, -90, 90),
                 {}},
        EdgeCase{"halfCircleLineThroughCentre",
                 segment({-2, 0}, {2, 0}),
                 arcThrough({0, -1}, {0, 1}, 180),
                 {{1, 0}}},
        EdgeCase{"halfCircleArcTwo",
                 arcOf(Point(0, 0), 1, -90, 90),
                 arcOf(Point(1, 0), 1, 100, 260),
                 {{0.5, s3}, {0.5, -s3}}},
        EdgeCase{"threeQuarterLineOneOnArc",
                 segment({-2, -0.5}, {2, -0.5}),
                 arcThrough({1, 0}, {0, -1}, 270),
                 {{-s3, -0.5}}},
        EdgeCase{"threeQuarterLineFarSide",
                 segment({-2, 0.5}, {2, 0.5}),
                 arcThrough({1, 0}, {0, -1}, 270),
                 {{s3, 0.5}, {-s3, 0.5}}},
        EdgeCase{"threeQuarterLineInGap",
                 segment({0.5, -2}, {0.5, -0.1}),
                 arcThrough({1, 0}, {0, -1}, 270),
                 {}},
        EdgeCase{"threeQuarterArcOne",
                 arcThrough({1, 0}, {0, -1}, 270),
                 arcOf(Point(1, 0), 1, 100, 260),
                 {{0.5, s3}}},
        // The same end points in the other direction: the quarter circle that the
        // three-quarter one leaves open.
        EdgeCase{"quarterInThreeQuarterGap",
                 segment({0.5, -2}, {0.5, 2}),
                 arcThrough({0, -1}, {1, 0}, 90),
                 {{0.5, -s3}}},
        // An arc given first is taken as its chord.
        EdgeCase{"arcFirstIsChord",
                 arcOf(Point(0, 0), 1, 0, 90),
                 segment({0, 0}, {1, 1}),
                 {{0.5, 0.5}}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Fast trigonometry

// Truncating x * 32000 / (2 pi) to an index of the table sin(i * 2 pi / 31999) picks a sample
// angle within 2 pi / 31999 of x, and |sin' | <= 1.
const double sineTableError = 2.0 * pi / 31999.0 + 1e-12;
// max |atan r - (0.9675 r - 0.1821 r^3)| over [-1, 1] (at |r| ~ 0.827), plus the shift of the
// 1e-8 added to |y|, which at radius >= 1e-3 moves the angle by at most 1e-5.
const double atanError = 6.14e-3 + 1e-5;

TEST(FastTrigonometry, SineAndCosineWithinOneTableStep)
{
    double worst = 0.0;
    const int samples = 1000000;
    for (int i = 0; i <= samples; ++i) {
        const double x = -4.0 * pi + 8.0 * pi * i / samples;
        worst = std::max(worst, std::abs(fastsin(x) - std::sin(x)));
        worst = std::max(worst, std::abs(fastcos(x) - std::cos(x)));
    }
    EXPECT_LE(worst, sineTableError);
}

TEST(FastTrigonometry, SineReductionAndTableEnds)
{
    EXPECT_EQ(fastsin(2.0 * pi), 0.0);
    EXPECT_EQ(fastsin(0.0), 0.0);
    EXPECT_NEAR(fastsin(-pi / 2), -1.0, 1e-7);

    // Just below 2 pi the index would pass the table's end.
    const double below = std::nextafter(2.0 * pi, 0.0);
    EXPECT_NEAR(fastsin(below), std::sin(below), sineTableError);
    EXPECT_NEAR(fastsin(-1e-300), 0.0, sineTableError);

    const double huge = fastsin(1e300);
    EXPECT_TRUE(huge >= -1.0 && huge <= 1.0);
}

TEST(FastTrigonometry, NonFiniteArgumentsGiveNotANumber)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(fastsin(x))) << x;
        EXPECT_TRUE(std::isnan(fastcos(x))) << x;
    }
}

TEST(FastTrigonometry, ArctangentWithinPolynomialError)
{
    double worst = 0.0;
    for (const double radius : {1e-3, 1.0, 1e6}) {
        const int samples = 200000;
        for (int i = 0; i < samples; ++i) {
            const double a = -pi + 2.0 * pi * (i + 0.5) / samples;
            const double y = radius * std::sin(a);
            const double x = radius * std::cos(a);
            worst = std::max(worst, std::abs(fastatan2(y, x) - std::atan2(y, x)));
        }
    }
    EXPECT_LE(worst, atanError);
}

TEST(FastTrigonometry, ArctangentAxes)
{
    EXPECT_NEAR(fastatan2(0, 0), pi / 2, atanError);
    EXPECT_NEAR(fastatan2(-1, 0), -pi / 2, atanError);
    EXPECT_NEAR(fastatan2(1, 1), pi / 4, atanError);
    EXPECT_NEAR(fastatan2(0, -1), pi, atanError);
}

} // namespace
