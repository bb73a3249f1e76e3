/*
 * Does the arithmetic behind the views, apart from any drawing: the functions take plain numbers,
 * points and records and hand back vertices, texts or a changed view. Some results feed others:
 * colorBarLabels gives texts that colorBarTextChars can measure for colorBarLayout, and
 * keepArrowsInside can thin the arrows of vectorArrows with a TriangleCover of the domain. Angles
 * passed in or out are in degrees and become radians inside.
 */
#include "sceneview_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace SceneViewGeometry
{
namespace
{
constexpr double pi = 3.141592653589793;
// Below this a zoom rectangle or a range counts as empty.
constexpr double tiny = 1e-10;
} // namespace

// A count of -1 asks for one derived from the angle: 10 below 10 degrees, else one per 3 degrees,
// so 90 gives 30. The minimum of 2 keeps the division by n - 1 in arcVertices valid.
int arcSegmentCount(double arcAngle, int segments)
{
    if (segments == -1)
        segments = arcAngle < 10.0 ? 10 : static_cast<int>(arcAngle / 3.0);
    return std::max(segments, 2);
}

std::vector<Point> arcVertices(const Point& center, double radius, double startAngle,
                               double arcAngle, int segments)
{
    const int n = arcSegmentCount(arcAngle, segments);
    std::vector<Point> vertices;
    vertices.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double phi = (startAngle + i * arcAngle / (n - 1)) / 180.0 * pi;
        vertices.emplace_back(center.x + radius * std::cos(phi), center.y + radius * std::sin(phi));
    }
    return vertices;
}

// atan2 gives the direction from start to center, and taking off 180 turns it round. The result
// lies above -360 and up to 0: a start straight above the center gives -270, the same direction as
// 90.
double edgeArcStartAngle(const Point& center, const Point& start)
{
    return std::atan2(center.y - start.y, center.x - start.x) / pi * 180.0 - 180.0;
}

// (x, y) is the pen position with y upwards. Characters outside 32 to 127 are skipped without
// moving the pen, since the index code - 32 serves only that range.
std::vector<GlyphQuad> textQuads(int x, int y, const QString& text, const GlyphTable& glyphs)
{
    std::vector<GlyphQuad> quads;
    double advance = 0.0;
    for (const QChar character : text) {
        const int code = character.unicode();
        if (code < 32 || code > 127)
            continue;
        const GlyphRecord& g = glyphs[code - 32];
        const double x0 = std::floor(x + g.xoff) + advance;
        const double y0 = std::floor(y - g.yoff);
        GlyphQuad quad;
        quad.x0 = static_cast<int>(x0);
        quad.y0 = static_cast<int>(y0);
        quad.x1 = static_cast<int>(x0 + (g.x1 - g.x0));
        quad.y1 = static_cast<int>(y0 - (g.y1 - g.y0));
        quad.s0 = g.x0 / double(fontBitmapSize);
        quad.t0 = g.y0 / double(fontBitmapSize);
        quad.s1 = g.x1 / double(fontBitmapSize);
        quad.t1 = g.y1 / double(fontBitmapSize);
        advance += g.xadvance;
        quads.push_back(quad);
    }
    return quads;
}

Point glyphCell(const GlyphTable& glyphs)
{
    const GlyphRecord& m = glyphs['m' - 32];
    return Point(m.x1 - m.x0, m.y1 - m.y0);
}

// The widget's centre maps to the offset. In a 200 by 100 view at scale 1 with offset (0, 0), the
// top right pixel (200, 0) maps to (2, 1).
Point View2D::position(double x, double y) const
{
    return Point(aspect() * (2.0 * x / width - 1.0) / scale + offset.x,
                 offset.y - (2.0 * y / height - 1.0) / scale);
}

// Not the exact inverse of position, since y runs upwards here: transforming position(x, y) gives
// (x, height - y).
Point View2D::transform(const Point& p) const
{
    return Point(((p.x - offset.x) * scale / aspect() + 1.0) * width / 2.0,
                 ((p.y - offset.y) * scale + 1.0) * height / 2.0);
}

double zoomFactor(double power)
{
    return std::pow(1.2, power);
}

// An empty rectangle, or bands that leave no free area, leave the view as it was. The corners may
// come in any order, because only absolute differences and the midpoint are used.
void zoomToRegion(View2D& view, const Point& start, const Point& end, const Point& rulersArea,
                  bool showRulers, double reservedRight)
{
    if (std::abs(end.x - start.x) < tiny || std::abs(end.y - start.y) < tiny)
        return;
    const double left = showRulers ? rulersArea.x : 0.0;
    const double bottom = showRulers ? rulersArea.y : 0.0;
    const double freeWidth = view.width - left - std::max(reservedRight, 0.0);
    const double freeHeight = view.height - bottom;
    if (!(freeWidth > 0.0 && freeHeight > 0.0))
        return;
    const double dx = std::abs(end.x - start.x);
    const double dy = std::abs(end.y - start.y);
    // A model unit is height * scale / 2 pixels in both directions: the rectangle fills 90 % of
    // the free area in the direction where it is tighter.
    view.scale = 1.8 * std::min(freeWidth / dx, freeHeight / dy) / view.height;
    // The free area's centre lies (left - reservedRight) / 2 pixels right of the view's centre
    // and bottom / 2 pixels above it.
    const double unitsPerPixel = 2.0 / (view.height * view.scale);
    view.offset =
        Point((start.x + end.x) / 2.0 - (left - std::max(reservedRight, 0.0)) / 2.0 * unitsPerPixel,
              (start.y + end.y) / 2.0 - bottom / 2.0 * unitsPerPixel);
}

// Keeps the model point under the mouse in place: it is brought to the centre, the scale changes,
// and it is moved back by the distance measured at the new scale. If the mouse is 1 unit right of
// the centre and the scale doubles, the offset goes on by 1 and back by 0.5.
void wheelZoom(View2D& view, double x, double y, int delta)
{
    auto shift = [&]() {
        return Point(view.aspect() * (x - view.width / 2.0) * (2.0 / view.width) / view.scale,
                     (y - view.height / 2.0) * (2.0 / view.height) / view.scale);
    };
    Point u = shift();
    view.offset.x += u.x;
    view.offset.y -= u.y;
    view.scale *= zoomFactor(delta / 150.0);
    u = shift();
    view.offset.x -= u.x;
    view.offset.y += u.y;
}

// Expects start at the lower left and end at the upper right: when end lies below start, the
// centre changes but the scale stays. The view is 2 / scale units high, so 1.8 / dy fills 90 % of
// it.
void zoomToRegionPlain(View2D& view, const Point& start, const Point& end)
{
    const double dx = end.x - start.x;
    double dy = end.y - start.y;
    if (std::abs(dx) < tiny || std::abs(dy) < tiny)
        return;
    if (dx / dy > view.aspect())
        dy = dx / view.aspect();
    if (dy > 0.0)
        view.scale = 1.8 / dy;
    view.offset = Point((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
}

// cornerMin is the top left and cornerMax the bottom right, hence the reversed y difference. The
// limit of 200 counts both directions together; a step of 0 gives no finite count and so no grid.
bool gridIsDrawn(const Point& cornerMin, const Point& cornerMax, double step)
{
    const double nx = (cornerMax.x - cornerMin.x) / step;
    const double ny = (cornerMin.y - cornerMax.y) / step;
    return nx > 0.0 && ny > 0.0 && nx + ny < 200.0;
}

// A spacing of 3 gives labels every 5 with minor ticks of 1, a spacing of 7 labels every 10 with
// ticks of 2. A spacing that is not positive and finite returns the default RulerSteps.
RulerSteps rulerSteps(double labelSpacing)
{
    RulerSteps steps;
    if (!(labelSpacing > 0.0) || !std::isfinite(labelSpacing))
        return steps;
    // The smallest of 1, 2 and 5 times a power of ten that keeps the labels apart; the minor
    // ticks divide it into round steps again (0.2, 0.5 or 1 of the power).
    const double power = std::pow(10.0, std::floor(std::log10(labelSpacing)));
    static const struct {
        double mantissa;
        int divisions;
    } series[] = {{1.0, 5}, {2.0, 4}, {5.0, 5}, {10.0, 5}};
    for (const auto& entry : series) {
        const double label = entry.mantissa * power;
        // The small allowance keeps a spacing that is itself a round step from moving on to the
        // next entry through round-off.
        if (label >= labelSpacing * (1.0 - 1e-12)) {
            steps.minor = label / entry.divisions;
            steps.labelEvery = entry.divisions;
            return steps;
        }
    }
    return steps;
}

namespace
{
bool exponentLabel(int i, double step)
{
    return i != 0 && (std::abs(step) > 1000.0 || std::abs(step) < 0.001);
}

// Pads or cuts to nine characters, so 12345.678901 becomes 12345.678.
QString rulerText(QString text)
{
    return (text + QString(8, ' ')).left(9);
}
} // namespace

QString rulerLabelX(double x, int i, double step)
{
    return rulerText(exponentLabel(i, step) ? QString::number(x, 'e', 2)
                                            : QString::number(x, 'f', 6));
}

QString rulerLabelY(double y, int i, double step)
{
    const QString number =
        exponentLabel(i, step) ? QString::number(y, 'e', 2) : QString::number(y, 'f', 7);
    return rulerText((i >= 0 ? " " : "") + number);
}

// With cw 8 and 7 characters the text takes 64 and the bar at least 109. A caption of 20
// characters asks for 190, which a view 1000 wide grants, while one 400 wide limits it to 140.
ColorBarLayout colorBarLayout(int width, double cw, double ch, int textChars, bool showRulers,
                              int captionChars)
{
    // The widest share of the view a caption may give the bar.
    constexpr double widestCaptionShare = 0.35;
    ColorBarLayout layout;
    layout.textWidth = cw * (textChars + 1);
    // A long caption widens the bar up to a share of the view that leaves the model its room;
    // beyond that the caption is cut to the bar.
    const double captionWidth = std::min(cw * captionChars + 30.0, widestCaptionShare * width);
    layout.barWidth = std::max(layout.textWidth + 45.0, captionWidth);
    layout.barHeight = 40.0 * ch;
    layout.bottom = showRulers ? 2.0 * ch * 1.8 : 10.0;
    layout.left = width - layout.barWidth;
    layout.top = layout.bottom + layout.barHeight;
    return layout;
}

QStringList wrappedCaption(const QString& caption, double room,
                           const std::function<int(const QString&)>& width)
{
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        if (line.isEmpty() || width(longer) <= room) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
        // A word wider than the room alone is broken where it must be.
        while (line.size() > 1 && width(line) > room) {
            // At least one character is taken, so the loop ends even if room is less than one
            // character. The remainder stays in line, where the next word may join it.
            int fits = line.size() - 1;
            while (fits > 1 && width(line.left(fits)) > room)
                --fits;
            lines << line.left(fits);
            line = line.mid(fits);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The logarithmic form undoes scalarPaletteCoordinate, so label and colour agree: from 0 to 100
// with base 10, label 5 is 31.6. Label 0 is then min plus range / base, here 10, not min.
double colorBarLabelValue(int i, double min, double max, bool logarithmic, int base)
{
    double value = logarithmic ? min + (max - min) * std::pow(base, i / 10.0) / base
                               : min + (i / 10.0) * (max - min);
    if (std::abs(value) < tiny)
        value = 0.0;
    return value;
}

namespace
{
// Below a thousandth and from 100000 on, fixed notation would need too many digits.
constexpr double fixedFrom = 1e-3;
constexpr double fixedBelow = 1e5;

bool fixedNotation(double magnitude)
{
    return magnitude >= fixedFrom && magnitude < fixedBelow;
}

// The digits (after the point, of the mantissa in exponent notation) that show the labels of a
// linear bar over [min, max] to a thousandth of their step: from those of the step itself, one or
// two more where the labels need them (293.15 to 373.15), never more than `most`.
int labelDigits(double min, double max, int most)
{
    const double magnitude = std::max(std::abs(min), std::abs(max));
    const double step = std::abs(max - min) / 10.0;
    // When the range vanishes against the values, the magnitude takes over, which keeps a zero
    // step out of log10.
    const double reference = step > 1e-9 * magnitude ? step : magnitude;
    const int stepExponent = static_cast<int>(std::floor(std::log10(reference)));
    const bool fixed = fixedNotation(magnitude);
    const int magnitudeExponent = static_cast<int>(std::floor(std::log10(magnitude)));
    int digits = std::clamp(fixed ? -stepExponent : magnitudeExponent - stepExponent, 0, most);
    // Each candidate is printed and parsed back: from 293.15 to 373.15 the step is 8, so the
    // search starts at 0 digits and stops at 2, where 293.15 first comes back within 0.008.
    for (; digits < most; ++digits) {
        bool exact = true;
        for (int i = 0; i <= 10 && exact; ++i) {
            const double value = min + (i / 10.0) * (max - min);
            const double shown = QString::number(value, fixed ? 'f' : 'e', digits).toDouble();
            exact = std::abs(shown - value) <= 1e-3 * reference;
        }
        if (exact)
            break;
    }
    return digits;
}
} // namespace

// The notation follows the larger end of the range, not the value, so the labels of one bar match.
// A range too close to 0 returns early because labelDigits takes the logarithm of the magnitude.
QString colorBarLabelText(double value, double min, double max, int decimals)
{
    const double magnitude = std::max(std::abs(min), std::abs(max));
    if (!std::isfinite(value) || !std::isfinite(magnitude))
        return QString::number(value);
    if (std::abs(value) < tiny || std::abs(value) < 1e-9 * magnitude)
        value = 0.0;
    if (!(magnitude > tiny))
        return "0";
    return QString::number(value, fixedNotation(magnitude) ? 'f' : 'e',
                           labelDigits(min, max, std::max(decimals, 0)));
}

QStringList colorBarLabels(double min, double max, bool logarithmic, int base, int decimals)
{
    QStringList labels;
    for (int i = 0; i <= 10; ++i)
        labels << colorBarLabelText(colorBarLabelValue(i, min, max, logarithmic, base), min, max,
                                    decimals);
    return labels;
}

// Labels without a minus sign count one more, reserving the sign's column: 5.0 and -5.0 both count
// 4.
int colorBarTextChars(const QStringList& labels)
{
    int chars = 0;
    for (const QString& label : labels)
        chars = std::max(chars, static_cast<int>(label.length()) + (label.startsWith('-') ? 0 : 1));
    return chars;
}

// irange is the reciprocal of the range, as inverseRange gives it. Nothing is clamped: values
// outside the range leave 0 to 1, and on the logarithmic scale a value between min and min + range
// / base comes out negative. At or below min, where the logarithm has no value, the result is 0
// for a positive irange.
double scalarPaletteCoordinate(double value, double min, double irange, bool logarithmic, int base)
{
    const double linear = (value - min) * irange;
    if (!logarithmic)
        return linear;
    const double argument = base * linear;
    if (!(argument > 0.0))
        return 0.0;
    return std::log10(argument) / std::log10(double(base));
}

// Levels are whole multiples of step, so neighbouring triangles use the same ones. Each segment
// joins the long edge, between the lowest and the highest vertex, to one of the other two edges.
void contourSegments(const std::array<std::array<double, 3>, 3>& vertices, double step,
                     std::vector<Segment>& out)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return;
    auto v = [&](int i) { return vertices[i][2]; };
    // A fixed sorting network; the parity of its swaps keeps the segments' orientation.
    int i0 = 0, i1 = 1, i2 = 2, swaps = 0;
    if (v(1) < v(0)) {
        std::swap(i0, i1);
        ++swaps;
    }
    if (v(2) < v(i1)) {
        i2 = i1;
        i1 = 2;
        ++swaps;
    }
    if (v(i1) < v(i0)) {
        std::swap(i0, i1);
        ++swaps;
    }
    if (v(i2) < v(i1)) {
        std::swap(i1, i2);
        ++swaps;
    }
    // Nearly flat triangles give no line; this also keeps the long edge's value difference, a
    // divisor in along, away from 0.
    if (std::abs(v(i2) - v(i0)) < 0.001 * std::abs(step))
        return;
    double level = std::ceil(v(i0) / step) * step;
    if (level >= v(i2))
        return;

    auto along = [&](int from, int to, double value) {
        const double t = (value - v(from)) / (v(to) - v(from));
        return Point((1.0 - t) * vertices[from][0] + t * vertices[to][0],
                     (1.0 - t) * vertices[from][1] + t * vertices[to][1]);
    };
    // level carries over from the first sweep to the second, so none is drawn twice: with values
    // 0.5, 1.5 and 3.2 and step 1, level 1 crosses the lower edge and levels 2 and 3 the upper. An
    // edge of equal values gets no level, which avoids a division by 0.
    auto sweep = [&](int leftFrom, int leftTo) {
        while (level < v(leftTo)) {
            const Point left = along(leftFrom, leftTo, level);
            const Point right = along(i0, i2, level);
            out.push_back(swaps % 2 == 1 ? Segment{left, right} : Segment{right, left});
            level += step;
        }
    };
    sweep(i0, i1);
    sweep(i1, i2);
}

// Data from 3 to 13 gives 1 to 15, so in vectorArrows the value 3 gets a seventh of the full
// proportional length instead of none.
void vectorRange(double dataMin, double dataMax, double& rangeMin, double& rangeMax)
{
    const double d = (dataMax - dataMin) * 0.2;
    rangeMin = dataMin - d;
    rangeMax = dataMax + d;
}

namespace
{
// The affine interpolant c(x, y) = k0 + k1 x + k2 y of vertex values c over a triangle.
struct Affine {
    double k0, k1, k2;
    double operator()(double x, double y) const { return k0 + k1 * x + k2 * y; }
};

// det is twice the signed area, so the vertices must not lie on one line; vectorArrows returns
// before this for a det of 0.
Affine interpolant(const std::array<std::array<double, 4>, 3>& t, int component)
{
    const double x0 = t[0][0], y0 = t[0][1], x1 = t[1][0], y1 = t[1][1], x2 = t[2][0], y2 = t[2][1];
    const double c0 = t[0][component], c1 = t[1][component], c2 = t[2][component];
    const double det = x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
    return {(c0 * (x1 * y2 - y1 * x2) + c1 * (x2 * y0 - x0 * y2) + c2 * (x0 * y1 - x1 * y0)) / det,
            (c0 * (y1 - y2) + c1 * (y2 - y0) + c2 * (y0 - y1)) / det,
            (c0 * (x2 - x1) + c1 * (x0 - x2) + c2 * (x1 - x0)) / det};
}

// Expects the vertices counter-clockwise, as the left side of each edge counts as inside. Points
// exactly on an edge are inside too.
bool inside(const std::array<std::array<double, 4>, 3>& t, double px, double py)
{
    for (int k = 0; k < 3; ++k) {
        const auto& a = t[k];
        const auto& b = t[(k + 1) % 3];
        if ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]) < 0.0)
            return false;
    }
    return true;
}
} // namespace

// The samples lie on one grid fixed to the model's origin, not to the triangle, so the arrows of
// neighbouring triangles form a common pattern.
void vectorArrows(const std::array<std::array<double, 4>, 3>& triangle,
                  const VectorSettings& settings, std::vector<VectorArrow>& out)
{
    const double gs = settings.gridStep;
    if (!(gs > 0.0) || !std::isfinite(gs))
        return;
    const double x0 = triangle[0][0], y0 = triangle[0][1], x1 = triangle[1][0], y1 = triangle[1][1],
                 x2 = triangle[2][0], y2 = triangle[2][1];
    const double det = x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
    if (det == 0.0)
        return;
    const Affine vx = interpolant(triangle, 2);
    const Affine vy = interpolant(triangle, 3);
    const double xmin = std::min({x0, x1, x2}), xmax = std::max({x0, x1, x2});
    const double ymin = std::min({y0, y1, y2}), ymax = std::max({y0, y1, y2});
    const double rmin = settings.rangeMin, rmax = settings.rangeMax;
    const bool spread = std::abs(rmin - rmax) > tiny;
    // Not finite for an empty range, so it is used only where spread holds.
    const double irange = 1.0 / (rmax - rmin);

    for (int i = static_cast<int>(std::floor(xmin / gs)); i < std::ceil(xmax / gs); ++i) {
        for (int j = static_cast<int>(std::floor(ymin / gs)); j < std::ceil(ymax / gs); ++j) {
            // Every other row is staggered by half a step.
            const double px = i * gs + (j % 2 == 0 ? gs / 2.0 : 0.0);
            const double py = j * gs;
            if (!inside(triangle, px, py))
                continue;
            const double dx = vx(px, py), dy = vy(px, py);
            const double value = std::sqrt(dx * dx + dy * dy);
            const double angle = std::atan2(dy, dx);

            // Half of the drawn arrow, since the tip lies 2 * dd from the tail. In proportional
            // mode a value below a millionth of rmax gets length 0, but its arrow is still added.
            double length = settings.scale * gs;
            if (settings.proportional && spread)
                length = value / rmax < 1e-6 ? 0.0 : settings.scale * (value - rmin) * irange * gs;
            const Point u(std::cos(angle), std::sin(angle));
            const double dd = length;

            VectorArrow arrow;
            arrow.sample = Point(px, py);
            arrow.length = dd;
            arrow.grey = settings.colored && spread ? 0.7 - (value - rmin) * 0.7 * irange : 0.0;

            Point p = arrow.sample;
            // 1 puts the tip on the sample and 2 the middle; otherwise the tail starts there.
            if (settings.center == 1)
                p = p - u * (2.0 * dd);
            else if (settings.center == 2)
                p = p - u * dd;
            arrow.tail = p;
            arrow.tip = p + u * (2.0 * dd);
            const Point nMinus(std::cos(angle - pi / 2.0), std::sin(angle - pi / 2.0));
            const Point nPlus(std::cos(angle + pi / 2.0), std::sin(angle + pi / 2.0));
            if (settings.type == 1) {
                arrow.triangles.push_back(
                    {p + nMinus * (dd / 3.5), p + nPlus * (dd / 3.5), p + u * (2.0 * dd)});
            } else {
                const Point mid = p + u * dd;
                const double w = dd / 15.0;
                arrow.triangles.push_back(
                    {mid + nMinus * (dd / 5.0), mid + nPlus * (dd / 5.0), p + u * (2.0 * dd)});
                arrow.triangles.push_back({mid + nPlus * w, mid + nMinus * w, p + nPlus * w});
                arrow.triangles.push_back({p + nMinus * w, p + nPlus * w, mid + nMinus * w});
            }
            out.push_back(std::move(arrow));
        }
    }
}

// Lists each triangle in every bucket its bounding box touches, so contains can look into a single
// bucket. A small cell makes short lists but many entries: a box ten cells wide and high takes
// about a hundred. The cell is a divisor, hence the fallback to 1.
TriangleCover::TriangleCover(std::vector<std::array<Point, 3>> triangles, double cell)
    : m_triangles(std::move(triangles)), m_cell(cell > 0.0 && std::isfinite(cell) ? cell : 1.0)
{
    for (int t = 0; t < static_cast<int>(m_triangles.size()); ++t) {
        const auto& c = m_triangles[static_cast<size_t>(t)];
        const Point lo(std::min({c[0].x, c[1].x, c[2].x}), std::min({c[0].y, c[1].y, c[2].y}));
        const Point hi(std::max({c[0].x, c[1].x, c[2].x}), std::max({c[0].y, c[1].y, c[2].y}));
        const auto first = bucket(lo);
        const auto last = bucket(hi);
        for (long i = first.first; i <= last.first; ++i)
            for (long j = first.second; j <= last.second; ++j)
                m_buckets[{i, j}].push_back(t);
    }
}

std::pair<long, long> TriangleCover::bucket(const Point& point) const
{
    // floor and not a plain cast, which would put -0.5 and 0.5 into the same bucket.
    return {static_cast<long>(std::floor(point.x / m_cell)),
            static_cast<long>(std::floor(point.y / m_cell))};
}

bool TriangleCover::contains(const Point& point) const
{
    const auto found = m_buckets.find(bucket(point));
    if (found == m_buckets.end())
        return false;
    for (int t : found->second) {
        const auto& c = m_triangles[static_cast<size_t>(t)];
        // The same side of all three edges, whichever way the triangle turns; the tolerance is
        // relative to the triangle's size, so that points on a shared edge are inside.
        const double area =
            (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
        // If all three corners coincide, every side would be 0 and any point would pass.
        if (area == 0.0)
            continue;
        const double tolerance = -1e-9 * std::abs(area);
        bool inside = true;
        for (int k = 0; k < 3 && inside; ++k) {
            const Point& a = c[static_cast<size_t>(k)];
            const Point& b = c[static_cast<size_t>((k + 1) % 3)];
            const double side = ((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x)) *
                                (area > 0.0 ? 1.0 : -1.0);
            inside = side >= tolerance;
        }
        if (inside)
            return true;
    }
    return false;
}

// Only tail and tip are tested, so an arrow that crosses a gap between them stays. The remaining
// arrows keep their order.
void keepArrowsInside(std::vector<VectorArrow>& arrows, const TriangleCover& domain)
{
    arrows.erase(std::remove_if(arrows.begin(), arrows.end(),
                                [&domain](const VectorArrow& arrow) {
                                    return !domain.contains(arrow.tail) ||
                                           !domain.contains(arrow.tip);
                                }),
                 arrows.end());
}

namespace
{

// A multiple of the grid step as the decimal it stands for: 6 * 0.1 is 0.6000000000000001 in
// doubles, which every dialog would show; the grid means 0.6. Fifteen significant digits hold
// any multiple of a decimal step exactly and drop only the round-off of the product.
double gridMultiple(double step, double count)
{
    constexpr int significantDigits = 15;
    char text[32];
    const double product = step * count + 0.0; // never -0
    const auto written = std::to_chars(text, text + sizeof(text), product,
                                       std::chars_format::general, significantDigits);
    // The raw product stands if the parsing fails. Both conversions ignore the locale, so the
    // decimal point matches.
    double value = product;
    std::from_chars(text, written.ptr, value);
    return value;
}

} // namespace

// Halves go upwards, also below zero: with step 0.5, 0.75 snaps to 1 and -0.75 to -0.5. The step
// must not be 0.
Point snapToGrid(const Point& point, double step)
{
    return Point(gridMultiple(step, std::floor(point.x / step + 0.5)),
                 gridMultiple(step, std::floor(point.y / step + 0.5)));
}

bool editorDrawsArc(double edgeAngle)
{
    return std::abs(edgeAngle) >= 1e-10;
}

double meshAreaRadius(double area)
{
    return area > 0.0 ? std::sqrt(area / M_PI) : 0.0;
}

// With snapping, displacements add up in accumulator, which has to persist between calls, until an
// axis exceeds the step. It then moves by one step, however far the drag went, and that axis
// starts again from 0. With step 1, drags of 0.6 and 0.7 give no move and then a move of 1.
std::vector<Point> dragTranslations(Point& accumulator, const Point& displacement, double step,
                                    bool snap)
{
    accumulator.x += displacement.x;
    accumulator.y += displacement.y;
    if (!snap)
        return {displacement};

    std::vector<Point> moves;
    if (std::abs(accumulator.x) > step) {
        moves.emplace_back(accumulator.x > 0.0 ? step : -step, 0.0);
        accumulator.x = 0.0;
    }
    if (std::abs(accumulator.y) > step) {
        moves.emplace_back(0.0, accumulator.y > 0.0 ? step : -step);
        accumulator.y = 0.0;
    }
    return moves;
}

bool inRectangle(const Point& point, const Point& lo, const Point& hi)
{
    return lo.x <= point.x && point.x <= hi.x && lo.y <= point.y && point.y <= hi.y;
}

// An empty range gives 1 instead of infinity, so a constant field still has a finite palette
// coordinate.
double inverseRange(double min, double max)
{
    return std::abs(min - max) < 1e-10 ? 1.0 : 1.0 / (max - min);
}

// The setting divides, so a larger one gives a thinner solid: size 2 and setting 4 give 0.5. It
// must not be 0.
double solidDepth(double size, double heightSetting)
{
    return size / heightSetting;
}

// A full turn takes 29 steps and 90 degrees 7; the minimum of 1 keeps the result usable as a
// divisor.
int revolutionSteps(double angle)
{
    return std::max(1, static_cast<int>(angle * 29.0 / 360.0));
}

std::vector<double> solidOutlineArcAngles(double edgeAngle)
{
    // One vertex per started 2 degrees: 45 vertices 90/44 degrees apart for a quarter circle.
    const int count = std::max(2, static_cast<int>(std::ceil(std::abs(edgeAngle) / 2.0)));
    std::vector<double> angles(static_cast<size_t>(count));
    // The sign of edgeAngle carries through, so a negative arc runs from 0 downwards.
    for (int j = 0; j < count; ++j)
        angles[static_cast<size_t>(j)] = edgeAngle * j / (count - 1);
    return angles;
}

int solidOutlineArcChords(double edgeAngle)
{
    return std::max(2, static_cast<int>(edgeAngle / 5.0));
}

// Turns about the y axis with x as the radius: (2, 1) at 90 degrees becomes (0, 1, 2).
std::array<double, 3> revolve(const Point& point, double phi)
{
    const double t = phi / 180.0 * M_PI;
    return {point.x * std::cos(t), point.y, point.x * std::sin(t)};
}

// Adds 5 % of the longer side around the box and 5 % of the value range at both ends of the
// height. Values from 0 to 10 give 0.5 and -10.5, as the range extends downwards from 0.
ReliefBox reliefBox(const Point& boxStart, const Point& boxEnd, double min, double max)
{
    const double size = std::max(std::abs(boxEnd.x - boxStart.x), std::abs(boxEnd.y - boxStart.y));
    const double b = 0.05 * size;
    const double zb = 0.05 * (max - min);
    return ReliefBox{Point(boxStart.x - b, boxStart.y - b), Point(boxEnd.x + b, boxEnd.y + b), zb,
                     -(max - min) - zb};
}

// The window of loadProjection3d is 1 unit high, so 0.9 / extent fills 90 %: a 2 by 1 rectangle at
// aspect 1 gives 0.45. False means an empty rectangle and an unchanged scale; when end lies below
// start the result is true but the scale stays.
bool zoomToRegion3d(double& scale, const Point& start, const Point& end, double aspect)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    if (std::abs(dx) < 1e-10 || std::abs(dy) < 1e-10)
        return false;
    double extent = dy;
    if (dx / dy > aspect)
        extent = dx / aspect;
    if (extent > 0.0)
        scale = 0.9 / extent;
    return true;
}

// The base corners come first, left then right of the direction, and the tip last. From (0, 0) to
// (10, 0) with size 100 the head is 4 long, with corners (6, 1.6) and (6, -1.6).
std::array<Point, 3> chartArrowHead(const Point& start, const Point& end, double size)
{
    const double alpha = std::atan2(end.y - start.y, end.x - start.x);
    const double length = size / 25.0;
    const double width = length / 2.5;
    const Point base = end - Point(std::cos(alpha), std::sin(alpha)) * length;
    return {base + Point(std::cos(alpha + pi / 2.0), std::sin(alpha + pi / 2.0)) * width,
            base + Point(std::cos(alpha - pi / 2.0), std::sin(alpha - pi / 2.0)) * width, end};
}

} // namespace SceneViewGeometry
