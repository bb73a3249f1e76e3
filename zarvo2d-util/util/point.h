#pragma once

#include <QList>
#include <QString>

/// True when |a - b| <= maxDiff, or else when |a - b| <= maxRelDiff * max(|a|, |b|).
/// The absolute test catches values near zero, the relative one large values.
bool almostEqualRelAndAbs(double a, double b, double maxDiff, double maxRelDiff);

/// A point or a vector in the plane. A plain value type: copy it freely.
struct Point {
    double x;
    double y;

    Point() : x(0.0), y(0.0) {}
    Point(double x, double y) : x(x), y(y) {}

    Point& operator=(const Point& p) = default;

    Point operator+(const Point& p) const { return Point(x + p.x, y + p.y); }
    /// This point minus the argument.
    Point operator-(const Point& p) const { return Point(x - p.x, y - p.y); }
    Point operator*(double num) const { return Point(x * num, y * num); }
    /// Division by zero gives infinities or not-a-number, never an error.
    Point operator/(double num) const { return Point(x / num, y / num); }
    /// Dot product.
    double operator&(const Point& p) const { return x * p.x + y * p.y; }
    /// Cross product (the z component of the 3-D cross product).
    double operator%(const Point& p) const { return x * p.y - y * p.x; }

    double magnitude() const;
    double magnitudeSquared() const { return x * x + y * y; }
    /// Polar angle in radians, from -pi to pi.
    double angle() const;
    /// This vector divided by its magnitude; the zero vector gives not-a-number components.
    Point normalizePoint() const;
    /// "x = ..., y = ..., magnitude = ..." with six significant digits each.
    QString toString() const;

    /// Equal within an absolute tolerance of 1e-10 or a relative one of 1e-5, per coordinate.
    bool operator==(const Point& p) const;
    bool operator!=(const Point& p) const { return !(*this == p); }
};

/// An axis-parallel rectangle: start holds the least x and y, end the greatest.
struct RectPoint {
    Point start;
    Point end;

    RectPoint() = default;
    RectPoint(const Point& start, const Point& end) : start(start), end(end) {}

    double width() const { return end.x - start.x; }
    double height() const { return end.y - start.y; }
};

/// Centre of the circular arc that runs counter-clockwise from start to end and spans angle
/// degrees. Up to 180 degrees the centre lies on the left of the direction start -> end (180
/// degrees gives the chord's midpoint), for larger angles on its right.
Point centerPoint(const Point& pointStart, const Point& pointEnd, double angle);

/// Whether the segment p1-p2 crosses the segment p3-p4, end points included, and if so where
/// (written to out, which is left untouched otherwise). Segments that share an end point, and
/// parallel or collinear segments, do not cross.
bool intersectionLines(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                       Point& out);

/// Crossing points of two edges. An edge with an angle greater than zero is a circular arc with
/// the given centre and radius that runs counter-clockwise from its start to its end, of any
/// angle below 360 degrees; any other edge is a straight segment (its centre and radius are
/// ignored). Pass a straight edge first: an arc followed by a straight edge is treated as two
/// segments. Crossings within a small tolerance of an arc's end points are not reported, nor are
/// those of two identical arcs or of touching circles.
QList<Point> intersection(const Point& p1s, const Point& p1e, const Point& center1, double radius1,
                          double angle1, const Point& p2s, const Point& p2e, const Point& center2,
                          double radius2, double angle2);

/// Sine from a table of 32000 samples over one period, without interpolation: the error is at
/// most one table step (about 2e-4). Infinite and not-a-number arguments give not-a-number.
double fastsin(double x);
/// Cosine through fastsin, with the same accuracy.
double fastcos(double x);
/// Approximation of atan2(y, x) by a cubic polynomial, accurate to about 6.2e-3 radians away
/// from the origin.
double fastatan2(double y, double x);
