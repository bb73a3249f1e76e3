#pragma once

#include "util/point.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <vector>

/// What the OpenGL views draw, computed without OpenGL: arcs, the quads of baked text, the 2-D
/// view transform with its zooms, grid and ruler steps and labels, the colour bar, contour lines
/// of a linear triangle, vector arrows and the chart line's arrow head. The views only hand these
/// numbers to OpenGL, so every rule of the pictures is tested headless here.
namespace SceneViewGeometry
{

/// @name Arcs
/// @{
/// The vertex count of an arc: `segments`, or for -1 the automatic count (10 below 10 degrees,
/// else arcAngle / 3); at least 2.
int arcSegmentCount(double arcAngle, int segments);
/// A line strip of arcSegmentCount vertices from startAngle over arcAngle (degrees).
std::vector<Point> arcVertices(const Point& center, double radius, double startAngle,
                               double arcAngle, int segments);
/// The angle in degrees of the start point seen from the centre, as the edge drawing uses it.
double edgeArcStartAngle(const Point& center, const Point& start);
/// @}

/// @name Baked text
/// @{
/// One glyph of a font baked into a 512 x 512 alpha bitmap (the layout of stb_truetype's baked
/// character): the box in the bitmap, the offset from the pen to the box's top-left corner (y
/// downwards) and the pen advance.
struct GlyphRecord {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance;
};
/// The glyphs of the characters 32 to 127.
using GlyphTable = std::array<GlyphRecord, 96>;
constexpr int fontBitmapSize = 512;

/// A glyph's rectangle in window pixels (y upwards) and its texture coordinates.
struct GlyphQuad {
    int x0, y0, x1, y1;
    double s0, t0, s1, t1;
};
/// The quads of a text whose pen starts at (x, y); characters outside 32 to 127 are skipped
/// without advancing the pen.
std::vector<GlyphQuad> textQuads(int x, int y, const QString& text, const GlyphTable& glyphs);
/// The width and height of the glyph of "m", by which the views lay out text.
Point glyphCell(const GlyphTable& glyphs);
/// @}

/// @name The 2-D view
/// @{
/// The planar view state of a widget: the visible height is 2 / scale model units around the
/// model point `offset`.
struct View2D {
    int width = 1;
    int height = 1;
    double scale = 1.0;
    Point offset;

    double aspect() const { return double(width) / height; }
    /// The model point under widget pixel (x, y), y counted downwards.
    Point position(double x, double y) const;
    /// Window pixels of a model point, origin at the bottom left, y upwards.
    Point transform(const Point& p) const;
};

/// The zoom factor of a zoom by `power` steps (1.2 ^ power).
double zoomFactor(double power);
/// Fits the model rectangle into 90 % of the free part of the view, centred there: the view
/// without the rulers' bands (rulersArea: pixel width of the left band, pixel height of the
/// bottom band) when they are shown, and without reservedRight pixels at the right (the colour
/// bar). A rectangle thinner than 1e-10 in either direction, or a view without free part,
/// changes nothing.
void zoomToRegion(View2D& view, const Point& start, const Point& end, const Point& rulersArea,
                  bool showRulers, double reservedRight = 0.0);
/// Zooms by 1.2 ^ (delta / 150) keeping the model point under the pixel (x, y) in place.
void wheelZoom(View2D& view, double x, double y, int delta);
/// The preview's zoom to a region: no room for rulers.
void zoomToRegionPlain(View2D& view, const Point& start, const Point& end);

/// Grid lines are drawn only below 200 lines over the visible rectangle (cornerMin is the top
/// left, cornerMax the bottom right model corner).
bool gridIsDrawn(const Point& cornerMin, const Point& cornerMax, double step);
/// The steps of the rulers: labels every `labelEvery` minor ticks.
struct RulerSteps {
    double minor = 0.0;
    int labelEvery = 5;
};
/// The ruler steps whose labels are round numbers (1, 2 or 5 times a power of ten) at least
/// labelSpacing (model units, the width a label takes) apart, as close as that allows; minor ticks
/// at a fifth or a quarter of the label step. A spacing that is not a positive number gives a
/// minor step of 0 (no rulers).
RulerSteps rulerSteps(double labelSpacing);
/// The label of the bottom ruler at x = i step; of the left ruler at y = i step (9 characters).
QString rulerLabelX(double x, int i, double step);
QString rulerLabelY(double y, int i, double step);
/// @}

/// @name Colour bars
/// @{
struct ColorBarLayout {
    double textWidth, barWidth, barHeight, left, bottom, top;
    /// The lines of the caption, wrapped within the bar: each beyond the first raises the top
    /// by captionLineHeight over the strip, whose place stays.
    int captionLines = 1;
    double captionLineHeight = 0.0;
    /// Where the caption's room ends and the strip's begins: the top of a one-line bar.
    double stripTop() const { return top - (captionLines - 1) * captionLineHeight; }
};
/// The scalar colour bar in the lower right corner of a W pixels wide view; cw and ch are the
/// post font's cell. The labels' column is textChars cells wide plus one; the bar is wide enough
/// for a caption of captionChars cells too, up to 35 % of the view's width.
ColorBarLayout colorBarLayout(int width, double cw, double ch, int textChars, bool showRulers,
                              int captionChars = 0);
/// The caption cut into lines at its blanks, none wider than room by the width function (a word
/// wider than room alone on its line, broken where it must be); no line for an empty caption.
QStringList wrappedCaption(const QString& caption, double room,
                           const std::function<int(const QString&)>& width);
/// The value of label i (0 to 10, bottom up); logarithmic labels invert the views' mapping.
double colorBarLabelValue(int i, double min, double max, bool logarithmic, int base);
/// The label's text in a bar over [min, max]: fixed notation while the range's magnitude lies in
/// [1e-3, 1e5), exponent notation beyond, with the digits that show the bar's labels to a
/// thousandth of their step (at most decimals), so that 0 to 100 reads "0", "10", ... "100".
/// Values within 1e-10 of zero, or within 1e-9 of the magnitude, read as zero.
QString colorBarLabelText(double value, double min, double max, int decimals);
/// The eleven labels of a bar (bottom up) and the cells their column takes (a positive label is
/// indented by one cell so that its digits line up with those of a negative one).
QStringList colorBarLabels(double min, double max, bool logarithmic, int base, int decimals);
int colorBarTextChars(const QStringList& labels);
/// The palette coordinate of a value (0 at min, 1 at max); logarithmic with the base. A
/// logarithm of 0 or less is clamped to the first colour.
double scalarPaletteCoordinate(double value, double min, double irange, bool logarithmic, int base);
/// @}

/// @name Contours and vectors
/// @{
struct Segment {
    Point a, b;
};
/// The contour lines of one linear triangle (x, y, value per vertex) at the multiples of step
/// inside its value range, appended to `out`.
void contourSegments(const std::array<std::array<double, 3>, 3>& vertices, double step,
                     std::vector<Segment>& out);

struct VectorSettings {
    /// Grid spacing of the samples.
    double gridStep;
    /// The data's magnitude range widened by a fifth on both sides.
    double rangeMin, rangeMax;
    double scale = 0.6;
    bool proportional = true;
    bool colored = true;
    /// 0 arrow, 1 cone.
    int type = 0;
    /// 0 tail, 1 head, 2 centre on the sample.
    int center = 0;
};
/// The widened range of a vector view: the data's range plus a fifth on both sides.
void vectorRange(double dataMin, double dataMax, double& rangeMin, double& rangeMax);

struct VectorArrow {
    Point sample;
    /// Half the arrow's length.
    double length;
    /// Grey level of the arrow (0 black).
    double grey;
    /// Filled triangles: one for a cone, three (head, shaft) for an arrow.
    std::vector<std::array<Point, 3>> triangles;
    /// The ends of the arrow along its direction.
    Point tail, tip;
};
/// The arrows sampled on the staggered grid inside one linear triangle (x, y, vx, vy per
/// vertex, counter-clockwise), appended to `out`.
void vectorArrows(const std::array<std::array<double, 4>, 3>& triangle,
                  const VectorSettings& settings, std::vector<VectorArrow>& out);
/// The points of a union of triangles (the linearized domain), found through a grid of buckets
/// of the given cell size; a point on a triangle's edge counts as inside.
class TriangleCover
{
public:
    TriangleCover(std::vector<std::array<Point, 3>> triangles, double cell);
    bool contains(const Point& point) const;

private:
    std::pair<long, long> bucket(const Point& point) const;

    std::vector<std::array<Point, 3>> m_triangles;
    double m_cell;
    std::map<std::pair<long, long>, std::vector<int>> m_buckets;
};
/// Removes the arrows whose tail or tip lies outside the domain: an arrow sampled near the
/// boundary and pointing out of it is not drawn.
void keepArrowsInside(std::vector<VectorArrow>& arrows, const TriangleCover& domain);
/// @}

/// @name The geometry editor
/// @{
/// The point snapped to the grid: v := step * floor(v / step + 0.5) in x and y, as the double of
/// that decimal multiple (6 steps of 0.1 are 0.6, not 0.6000000000000001).
Point snapToGrid(const Point& point, double step);
/// Whether the editor draws an edge as an arc: from the threshold of the other views (1e-10
/// degrees) on, so that every view shows a flat arc alike.
bool editorDrawsArc(double edgeAngle);
/// The radius of the circle whose area is a label's mesh-area constraint (0 for none).
double meshAreaRadius(double area);
/// Adds the mouse displacement of a drag to the accumulator and answers the translations to
/// apply: with snapping, one grid step along an axis whose accumulated part exceeds the step
/// (strictly; that part is then set to zero), x before y; without it, the displacement itself.
std::vector<Point> dragTranslations(Point& accumulator, const Point& displacement, double step,
                                    bool snap);
/// Whether the point lies in the rectangle from lo to hi, bounds included.
bool inRectangle(const Point& point, const Point& lo, const Point& hi);
/// @}

/// @name The 3-D views
/// @{
/// 1 / (max - min), or 1 for a range narrower than 1e-10.
double inverseRange(double min, double max);
/// The thickness of the planar solid and the height of the whole value range in the relief:
/// the larger side of the geometry divided by the height setting.
double solidDepth(double size, double heightSetting);
/// The number of steps in which walls and node circles are revolved through `angle` degrees:
/// the integer part of angle * 29 / 360, at least 1 (so that a small angle is still swept).
int revolutionSteps(double angle);
/// The vertex angles (degrees from the arc's start) of an arc in the revolved outline: about
/// one per 2 degrees, the first at 0 and the last at the arc's angle, at least two.
std::vector<double> solidOutlineArcAngles(double edgeAngle);
/// The number of chords of an arc in the extruded outline: one per 5 degrees, at least 2.
int solidOutlineArcChords(double edgeAngle);
/// A point of the plane turned by phi degrees about the axis (the y axis): (x cos, y, x sin).
std::array<double, 3> revolve(const Point& point, double phi);

/// The frame around the relief: the geometry's box widened by 5 % of its larger side, and the
/// heights of its bottom and top (5 % of the value range beyond either end; the relief grows
/// towards negative z).
struct ReliefBox {
    Point start, end;
    double zBottom, zTop;
};
ReliefBox reliefBox(const Point& boxStart, const Point& boxEnd, double min, double max);

/// The 3-D view's zoom to a rectangle: the scale that fits its height (or its width, when it is
/// wider than the view) into 90 % of the view; `scale` unchanged for a rectangle thinner than
/// 1e-10. Returns whether anything changed.
bool zoomToRegion3d(double& scale, const Point& start, const Point& end, double aspect);
/// @}

/// The filled head of the chart line's arrow: a 25th of `size` long, 2 / 2.5 of that wide.
std::array<Point, 3> chartArrowHead(const Point& start, const Point& end, double size);

} // namespace SceneViewGeometry
