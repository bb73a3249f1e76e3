#include "util/point.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr double pi = M_PI;
constexpr double twoPi = 2.0 * M_PI;

// Two segments whose direction vectors span less than this (cross product) count as parallel.
constexpr double parallelTolerance = 1e-10;

// The sine table holds sin(i * 2 pi / (size - 1)) for i = 0 ... size - 1, so its last entry is
// sin(2 pi); lookups scale by size / (2 pi).
constexpr int sineTableSize = 32000;

using SineTable = std::array<double, sineTableSize>;

const SineTable& sineTable()
{
    // Built on first use; the initialisation of a function-local static is thread-safe.
    static const SineTable table = [] {
        SineTable t;
        for (int i = 0; i < sineTableSize; ++i)
            t[i] = std::sin(i * twoPi / (sineTableSize - 1));
        return t;
    }();
    return table;
}

// Counter-clockwise angle from the direction a to the direction b, in [0, 2 pi).
double counterClockwiseAngle(const Point& a, const Point& b)
{
    const double angle = std::atan2(a % b, a & b);
    return angle < 0.0 ? angle + twoPi : angle;
}

// Whether x lies on the arc that runs counter-clockwise from start to end around center. The
// direction from the centre to x must lie strictly between those to the start and to the end, so
// half circles and arcs of more than 180 degrees are handled like short ones. A point at an end
// point of the arc never passes.
bool isOnArc(const Point& x, const Point& start, const Point& end, const Point& center)
{
    if (x == start || x == end)
        return false;

    const Point s = start - center;
    const double sweep = counterClockwiseAngle(s, end - center);
    const double position = counterClockwiseAngle(s, x - center);
    return position > 0.0 && position < sweep;
}

bool fartherThan(const Point& a, const Point& b, double tolSquared)
{
    return (a - b).magnitudeSquared() > tolSquared;
}

QList<Point> intersectionArcArc(const Point& p1s, const Point& p1e, const Point& center1,
                                double radius1, const Point& p2s, const Point& p2e,
                                const Point& center2, double radius2, double tolSquared)
{
    QList<Point> out;

    // The same arc, in either direction.
    if ((p1s == p2e && p1e == p2s) || (p1e == p2e && p1s == p2s))
        return out;

    const Point d = center2 - center1;
    const double dist = d.magnitude();
    // Touching circles give no point; concentric ones none either.
    if (!(dist < radius1 + radius2) || dist == 0.0)
        return out;

    // Foot of the common chord on the line of centres, and the half chord perpendicular to it.
    const double a = (radius1 * radius1 - radius2 * radius2 + dist * dist) / (2.0 * dist);
    const double hSquared = radius1 * radius1 - a * a;
    // One circle inside the other: no real crossing.
    if (!(hSquared >= 0.0))
        return out;
    const Point foot = center1 + d * (a / dist);
    const Point normal = Point(-d.y, d.x) * (std::sqrt(hSquared) / dist);

    for (const Point& candidate : {foot + normal, foot - normal}) {
        if (isOnArc(candidate, p1s, p1e, center1) && isOnArc(candidate, p2s, p2e, center2) &&
            fartherThan(candidate, p1s, tolSquared) && fartherThan(candidate, p1e, tolSquared) &&
            fartherThan(candidate, p2e, tolSquared) && fartherThan(candidate, p2s, tolSquared))
            out.append(candidate);
    }
    return out;
}

QList<Point> intersectionLineArc(const Point& p1s, const Point& p1e, const Point& p2s,
                                 const Point& p2e, const Point& center2, double radius2,
                                 double tolSquared)
{
    QList<Point> out;

    // Points s + u d of the line at distance radius2 from the centre: qa u^2 + qb u + qc = 0.
    const Point d = p1e - p1s;
    const Point sc = p1s - center2;
    const double qa = d & d;
    const double qb = 2.0 * (d & sc);
    const double qc = (sc & sc) - radius2 * radius2;
    const double discriminant = qb * qb - 4.0 * qa * qc;
    if (!(discriminant >= 0.0) || qa == 0.0)
        return out;
    const double root = std::sqrt(discriminant);

    // The root's own parameter tells whether the point lies on the segment. A tangent line can
    // give the same point twice.
    for (const double u : {(-qb + root) / (2.0 * qa), (-qb - root) / (2.0 * qa)}) {
        const Point candidate = p1s + d * u;
        if (u >= 0.0 && u <= 1.0 && isOnArc(candidate, p2s, p2e, center2) &&
            fartherThan(candidate, p2s, tolSquared) && fartherThan(candidate, p2e, tolSquared))
            out.append(candidate);
    }
    return out;
}

} // namespace

bool almostEqualRelAndAbs(double a, double b, double maxDiff, double maxRelDiff)
{
    const double diff = std::abs(a - b);
    if (diff <= maxDiff)
        return true;

    const double largest = std::max(std::abs(a), std::abs(b));
    return diff <= largest * maxRelDiff;
}

double Point::magnitude() const
{
    return std::sqrt(x * x + y * y);
}

double Point::angle() const
{
    return std::atan2(y, x);
}

Point Point::normalizePoint() const
{
    const double m = magnitude();
    return Point(x / m, y / m);
}

QString Point::toString() const
{
    return QString("x = %1, y = %2, magnitude = %3")
        .arg(x, 0, 'g', 6)
        .arg(y, 0, 'g', 6)
        .arg(magnitude(), 0, 'g', 6);
}

bool Point::operator==(const Point& p) const
{
    return almostEqualRelAndAbs(p.x, x, 1e-10, 1e-5) && almostEqualRelAndAbs(p.y, y, 1e-10, 1e-5);
}

Point centerPoint(const Point& pointStart, const Point& pointEnd, double angle)
{
    const Point d = pointEnd - pointStart;
    const double chord = d.magnitude();
    const double radius = chord / (2.0 * std::sin(angle / 180.0 * pi / 2.0));
    // Distance of the centre from the chord's midpoint; round-off may make the radicand negative.
    double shift = std::sqrt(std::max(radius * radius - chord * chord / 4.0, 0.0));
    // The arc runs counter-clockwise from start to end: up to 180 degrees the centre lies on the
    // left of the chord, beyond it on the right.
    if (angle > 180.0)
        shift = -shift;

    return pointStart + d / 2.0 + Point(-d.y, d.x) * (shift / chord);
}

bool intersectionLines(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                       Point& out)
{
    if (p4 == p1 || p2 == p3 || p2 == p4 || p1 == p3)
        return false;

    const double den = (p2.x - p1.x) * (p4.y - p3.y) - (p4.x - p3.x) * (p2.y - p1.y);
    if (!(std::abs(den) > parallelTolerance))
        return false;

    // Parameters of the crossing along p1-p2 (ua) and along p3-p4 (ub).
    const double ua = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / den;
    const double ub = ((p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x)) / den;
    // Written so that not-a-number parameters fail too.
    if (!(ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0))
        return false;

    out = p1 + (p2 - p1) * ua;
    return true;
}

QList<Point> intersection(const Point& p1s, const Point& p1e, const Point& center1, double radius1,
                          double angle1, const Point& p2s, const Point& p2e, const Point& center2,
                          double radius2, double angle2)
{
    // Squared length of the first edge over 10000: crossings closer than its root to an arc's
    // end point are taken for that end point.
    const double tolSquared = (p1e - p1s).magnitudeSquared() / 10000.0;

    if (angle1 > 0.0 && angle2 > 0.0)
        return intersectionArcArc(p1s, p1e, center1, radius1, p2s, p2e, center2, radius2,
                                  tolSquared);
    if (angle2 > 0.0)
        return intersectionLineArc(p1s, p1e, p2s, p2e, center2, radius2, tolSquared);

    QList<Point> out;
    Point crossing;
    if (intersectionLines(p1s, p1e, p2s, p2e, crossing))
        out.append(crossing);
    return out;
}

double fastsin(double x)
{
    if (!std::isfinite(x))
        return std::nan("");

    // Reduce to [0, 2 pi); fmod is exact, so large arguments cost no more than small ones.
    x = std::fmod(x, twoPi);
    if (x < 0.0)
        x += twoPi;
    if (x >= twoPi)
        x -= twoPi;

    // Just below 2 pi the scaled index rounds up to the table size; stay on the last entry.
    const int index = std::min(static_cast<int>(x * (sineTableSize / twoPi)), sineTableSize - 1);
    return sineTable()[index];
}

double fastcos(double x)
{
    return fastsin(pi / 2.0 - x);
}

double fastatan2(double y, double x)
{
    // Keeps the divisions finite at the origin.
    const double ay = std::abs(y) + 1e-8;

    // r = tan(base - angle), within [-1, 1]; atan(r) ~ 0.9675 r - 0.1821 r^3 on that interval.
    double r;
    double base;
    if (x >= 0.0) {
        r = (x - ay) / (x + ay);
        base = pi / 4.0;
    } else {
        r = (x + ay) / (ay - x);
        base = 3.0 * pi / 4.0;
    }
    const double angle =
        base + (static_cast<double>(0.1821f) * r * r - static_cast<double>(0.9675f)) * r;

    return y < 0.0 ? -angle : angle;
}
