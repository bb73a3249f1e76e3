// What the OpenGL views draw, checked without OpenGL: arcs, baked text, the 2-D view's zooms and
// conversions, grid and ruler steps and labels, the colour bar, contour lines, vector arrows and
// the chart line's arrow head.

#include "sceneview_geometry.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

using namespace SceneViewGeometry;

namespace
{

constexpr double eps = 1e-12;

TEST(Arcs, SegmentCounts)
{
    struct Case {
        double angle;
        int segments;
        int expected;
    };
    for (const Case c : {Case{5, -1, 10}, Case{9.99, -1, 10}, Case{90, -1, 30}, Case{100, -1, 33},
                         Case{90, 1, 2}, Case{90, 0, 2}, Case{90, 7, 7}})
        EXPECT_EQ(arcSegmentCount(c.angle, c.segments), c.expected) << c.angle << " " << c.segments;
}

TEST(Arcs, VerticesRunFromTheStartOverTheAngle)
{
    const Point center(1.0, 2.0);
    const auto vertices = arcVertices(center, 0.5, 30.0, 90.0, -1);
    ASSERT_EQ(vertices.size(), 30u);
    for (const Point& p : vertices)
        EXPECT_NEAR(std::hypot(p.x - center.x, p.y - center.y), 0.5, eps);
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(vertices.front().x, 1.0 + 0.5 * std::cos(pi / 6), eps);
    EXPECT_NEAR(vertices.back().x, 1.0 + 0.5 * std::cos(2 * pi / 3), eps);
    EXPECT_NEAR(vertices.back().y, 2.0 + 0.5 * std::sin(2 * pi / 3), eps);
    // An edge's arc starts at the direction from its centre to its start node.
    EXPECT_NEAR(edgeArcStartAngle(Point(0, 0), Point(1, 0)), 0.0, eps);
    EXPECT_NEAR(edgeArcStartAngle(Point(0, 0), Point(0, 1)), 90.0 - 360.0, eps);
}

GlyphTable fakeGlyphs()
{
    GlyphTable glyphs{};
    for (int i = 0; i < 96; ++i)
        glyphs[i] = {static_cast<unsigned short>(8 * i),
                     0,
                     static_cast<unsigned short>(8 * i + 6),
                     10,
                     1.5f,
                     -9.0f,
                     7.25f};
    return glyphs;
}

TEST(BakedText, QuadsAdvanceOverPrintableCharactersOnly)
{
    const GlyphTable glyphs = fakeGlyphs();
    // A tab and a degree sign are skipped and leave no gap.
    const auto quads = textQuads(10, 20, QString("a\tb") + QChar(0xB0) + "c", glyphs);
    ASSERT_EQ(quads.size(), 3u);
    const double advances[] = {0.0, 7.25, 14.5};
    for (int k = 0; k < 3; ++k) {
        // floor(10 + 1.5) + advance, truncated; the glyph hangs down from y - yoff.
        EXPECT_EQ(quads[k].x0, static_cast<int>(11 + advances[k]));
        EXPECT_EQ(quads[k].x1, quads[k].x0 + 6);
        EXPECT_EQ(quads[k].y0, 29);
        EXPECT_EQ(quads[k].y1, 19);
    }
    const int b = 'b' - 32;
    EXPECT_DOUBLE_EQ(quads[1].s0, 8.0 * b / 512.0);
    EXPECT_DOUBLE_EQ(quads[1].s1, (8.0 * b + 6) / 512.0);
    EXPECT_DOUBLE_EQ(quads[1].t1, 10.0 / 512.0);
    EXPECT_EQ(glyphCell(glyphs).x, 6.0);
    EXPECT_EQ(glyphCell(glyphs).y, 10.0);
}

View2D view(int width, int height, double scale = 1.0, Point offset = Point())
{
    View2D v;
    v.width = width;
    v.height = height;
    v.scale = scale;
    v.offset = offset;
    return v;
}

TEST(View2DTransform, PositionAndTransformAreInverse)
{
    const View2D v = view(640, 480, 2.5, Point(0.3, -0.7));
    const Point model = v.position(100, 50);
    const Point pixels = v.transform(model);
    EXPECT_NEAR(pixels.x, 100, 1e-9);
    EXPECT_NEAR(pixels.y, 480 - 50, 1e-9);
    // The centre pixel shows the offset; the visible height is 2 / scale.
    EXPECT_NEAR(v.position(320, 240).x, 0.3, eps);
    EXPECT_NEAR(v.position(320, 0).y - v.position(320, 480).y, 2 / 2.5, eps);
}

TEST(View2DTransform, ZoomStepsAreNotReciprocal)
{
    EXPECT_NEAR(zoomFactor(1.2) * zoomFactor(-1.0 / 1.2), 1.0691364189, 1e-9);
}

TEST(View2DTransform, WheelKeepsThePointUnderTheMouse)
{
    View2D v = view(800, 400, 1.3, Point(0.2, 0.1));
    const Point before = v.position(120, 310);
    wheelZoom(v, 120, 310, 120);
    EXPECT_NEAR(v.scale, 1.3 * 1.1570310048, 1e-9);
    const Point after = v.position(120, 310);
    EXPECT_NEAR(after.x, before.x, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);
}

TEST(View2DTransform, ZoomToRegionCentresBesideTheRulers)
{
    // A square in a wide view: the height limits; 10 % of the usable height as margin.
    View2D v = view(800, 400);
    const Point rulers(60, 30);
    zoomToRegion(v, Point(0, 0), Point(1, 1), rulers, true);
    // The square fills 90 % of the 370 pixels above the bottom band (a unit is 400 s / 2 pixels).
    EXPECT_DOUBLE_EQ(v.scale, 1.8 * 370.0 / 400.0);
    // The square's centre sits at the centre of the area right of and above the rulers.
    const Point centre = v.transform(Point(0.5, 0.5));
    EXPECT_NEAR(centre.x, 60 + (800 - 60) / 2.0, 1e-9);
    EXPECT_NEAR(centre.y, 30 + (400 - 30) / 2.0, 1e-9);

    // Without rulers the plain midpoint; a wide rectangle is limited by its width.
    zoomToRegion(v, Point(0, 0), Point(8, 1), rulers, false);
    EXPECT_DOUBLE_EQ(v.scale, 1.8 / (8 / 2.0));
    EXPECT_NEAR(v.offset.x, 4.0, eps);
    EXPECT_NEAR(v.offset.y, 0.5, eps);

    // A wide rectangle beside the rulers and a colour bar of 100 pixels: 90 % of the 640 pixels
    // between them, centred there.
    zoomToRegion(v, Point(0, 0), Point(8, 1), rulers, true, 100.0);
    EXPECT_NEAR(v.transform(Point(8, 0)).x - v.transform(Point(0, 0)).x, 0.9 * 640, 1e-9);
    EXPECT_NEAR(v.transform(Point(4, 0.5)).x, 60 + 640 / 2.0, 1e-9);
    EXPECT_NEAR(v.transform(Point(4, 0.5)).y, 30 + 370 / 2.0, 1e-9);

    // A rectangle thinner than 1e-10 changes nothing.
    const View2D kept = v;
    zoomToRegion(v, Point(0, 0), Point(1, 1e-11), rulers, true);
    EXPECT_EQ(v.scale, kept.scale);
    EXPECT_EQ(v.offset.x, kept.offset.x);
}

TEST(View2DTransform, PreviewZoomLeavesNoRoomForRulers)
{
    struct Case {
        int width, height;
        double dx, dy, scale;
    };
    for (const Case c :
         {Case{400, 200, 4, 1, 0.9}, Case{400, 200, 1, 4, 0.45}, Case{300, 200, 1.2, 1, 1.8}}) {
        View2D v = view(c.width, c.height);
        zoomToRegionPlain(v, Point(1, 1), Point(1 + c.dx, 1 + c.dy));
        EXPECT_NEAR(v.scale, c.scale, eps) << c.dx << " x " << c.dy;
        EXPECT_NEAR(v.offset.x, 1 + c.dx / 2, eps);
        EXPECT_NEAR(v.offset.y, 1 + c.dy / 2, eps);
    }
    View2D v = view(300, 200, 3.0);
    zoomToRegionPlain(v, Point(0, 0), Point(1e-11, 1));
    EXPECT_EQ(v.scale, 3.0);
}

TEST(GridAndRulers, DenseGridIsDropped)
{
    // 10 x 5 units at step 0.05: 300 lines.
    const Point cornerMin(0, 5), cornerMax(10, 0);
    EXPECT_FALSE(gridIsDrawn(cornerMin, cornerMax, 0.05));
    EXPECT_TRUE(gridIsDrawn(cornerMin, cornerMax, 0.1));
    // Upside-down corners draw no grid.
    EXPECT_FALSE(gridIsDrawn(cornerMax, cornerMin, 0.1));
}

// Ruler labels stand at 1, 2 or 5 times a power of ten, the nearest of those at least a label's
// width apart; the minor ticks divide them into round steps.
TEST(GridAndRulers, RulerLabelsAreRoundAndApart)
{
    struct Case {
        double spacing, label, minor;
        int every;
    };
    for (const Case c : {Case{0.0312, 0.05, 0.01, 5}, Case{0.05, 0.05, 0.01, 5},
                         Case{0.051, 0.1, 0.02, 5}, Case{1.3, 2.0, 0.5, 4}, Case{7.0, 10.0, 2.0, 5},
                         Case{3e-7, 5e-7, 1e-7, 5}, Case{120.0, 200.0, 50.0, 4}}) {
        SCOPED_TRACE(c.spacing);
        const RulerSteps steps = rulerSteps(c.spacing);
        EXPECT_NEAR(steps.minor, c.minor, 1e-12 * c.label);
        EXPECT_EQ(steps.labelEvery, c.every);
        EXPECT_GE(steps.minor * steps.labelEvery, c.spacing * (1 - 1e-12));
    }
    // No spacing to keep: no rulers.
    for (const double spacing : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(rulerSteps(spacing).minor, 0.0);
}

TEST(GridAndRulers, Labels)
{
    struct Case {
        bool left;
        double value;
        int i;
        double step;
        const char* text;
    };
    for (const Case c : {
             Case{true, 0.05, 5, 0.01, " 0.050000"},
             Case{true, -0.05, -5, 0.01, "-0.050000"},
             Case{false, 0.25, 5, 0.05, "0.250000 "},
             Case{false, 12.5, 5, 2.5, "12.500000"},
             // Tiny or huge steps switch to exponent notation, except at zero.
             Case{false, 0.0, 0, 0.0005, "0.000000 "},
             Case{false, 0.0025, 5, 0.0005, "2.50e-03 "},
             Case{true, -0.0025, -5, 0.0005, "-2.50e-03"},
             Case{true, 25000, 5, 5000, " 2.50e+04"},
         }) {
        const QString text =
            c.left ? rulerLabelY(c.value, c.i, c.step) : rulerLabelX(c.value, c.i, c.step);
        EXPECT_EQ(text.toStdString(), c.text);
        EXPECT_EQ(text.length(), 9);
    }
}

TEST(ColorBar, LayoutAndLabels)
{
    // "-1.0000e+00" has 11 characters: the text column is 12 cells wide.
    const ColorBarLayout bar = colorBarLayout(600, 9, 12, 11, false);
    EXPECT_DOUBLE_EQ(bar.textWidth, 108);
    EXPECT_DOUBLE_EQ(bar.barWidth, 153);
    EXPECT_DOUBLE_EQ(bar.left, 600 - 153);
    EXPECT_DOUBLE_EQ(bar.bottom, 10);
    EXPECT_DOUBLE_EQ(bar.top, 10 + 480);
    EXPECT_DOUBLE_EQ(colorBarLayout(600, 9, 12, 11, true).bottom, 3.6 * 12);
    // A caption wider than the labels widens the bar.
    EXPECT_DOUBLE_EQ(colorBarLayout(600, 9, 12, 4, false, 20).barWidth, 9 * 20 + 30);
    // Up to 35 % of the view: the model keeps its room in a narrow view.
    EXPECT_DOUBLE_EQ(colorBarLayout(400, 9, 12, 4, false, 40).barWidth, 0.35 * 400);

    EXPECT_EQ(colorBarLabelValue(5, -1e-3, 1e-3 + 1e-11, false, 10), 0.0);
    // min = max: every label the same.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(colorBarLabelValue(i, 2.5, 2.5, false, 10), 2.5);
    // Logarithmic labels name the values whose colours lie beside them.
    for (int i = 0; i <= 10; ++i) {
        const double v = colorBarLabelValue(i, 0, 1, true, 10);
        EXPECT_NEAR(v, std::pow(10.0, i / 10.0) / 10.0, 1e-15);
        EXPECT_NEAR(scalarPaletteCoordinate(v, 0, 1, true, 10), i / 10.0, 1e-12);
    }
}

// The labels read as the range calls for: whole numbers for 0 to 100 V, the digits a tenth of
// the range needs (one or two more where the labels need them), exponents only below 1e-3 and
// from 1e5 on, zero as zero.
TEST(ColorBar, LabelsReadAsTheRangeCallsFor)
{
    const struct {
        double min, max;
        int decimals;
        QStringList labels; // bottom, middle, top
    } cases[] = {
        {0, 100, 4, {"0", "50", "100"}},
        {-1, 1, 4, {"-1.0", "0.0", "1.0"}},
        {293.15, 373.15, 4, {"293.15", "333.15", "373.15"}},
        {0, 1, 4, {"0.0", "0.5", "1.0"}},
        {0, 0.0042, 4, {"0.0000", "0.0021", "0.0042"}},
        {1.2e8, 2.3e8, 4, {"1.20e+08", "1.75e+08", "2.30e+08"}},
        {0, 2.5e-5, 4, {"0.00e+00", "1.25e-05", "2.50e-05"}},
        {0, 100, 0, {"0", "50", "100"}},
        {1.2e8, 2.3e8, 0, {"1e+08", "2e+08", "2e+08"}},
        {2.5, 2.5, 4, {"2.5", "2.5", "2.5"}},
        {0, 0, 4, {"0", "0", "0"}},
    };
    for (const auto& c : cases) {
        const QStringList labels = colorBarLabels(c.min, c.max, false, 10, c.decimals);
        ASSERT_EQ(labels.size(), 11);
        EXPECT_EQ(QStringList({labels[0], labels[5], labels[10]}), c.labels)
            << c.min << " " << c.max << ": " << labels.join(" ").toStdString();
    }
    // Positive labels stand a cell in, where the minus sign of a negative one is.
    EXPECT_EQ(colorBarTextChars({"-1.0", "0.0", "1.0"}), 4);
    EXPECT_EQ(colorBarTextChars({"0", "100"}), 4);
}

TEST(ColorBar, PaletteCoordinates)
{
    EXPECT_DOUBLE_EQ(scalarPaletteCoordinate(0.5, 0.2, 1 / 0.6, false, 10), 0.5);
    // Outside the range the coordinate leaves [0, 1] (the texture clamps it).
    EXPECT_LT(scalarPaletteCoordinate(0.1, 0.2, 1 / 0.6, false, 10), 0.0);
    EXPECT_DOUBLE_EQ(scalarPaletteCoordinate(0.8, 0.2, 1 / 0.6, true, 10), 1.0);
    // log10(0) would be minus infinity: clamped to the first colour.
    EXPECT_EQ(scalarPaletteCoordinate(0.2, 0.2, 1 / 0.6, true, 10), 0.0);
    EXPECT_EQ(scalarPaletteCoordinate(0.0, 0.2, 1 / 0.6, true, 10), 0.0);
}

using Triangle3 = std::array<std::array<double, 3>, 3>;

// The linear value of the triangle at a point.
double valueAt(const Triangle3& t, const Point& p)
{
    const double det =
        (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]);
    const double l1 =
        ((p.x - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (p.y - t[0][1])) / det;
    const double l2 =
        ((t[1][0] - t[0][0]) * (p.y - t[0][1]) - (p.x - t[0][0]) * (t[1][1] - t[0][1])) / det;
    return t[0][2] + l1 * (t[1][2] - t[0][2]) + l2 * (t[2][2] - t[0][2]);
}

TEST(Contours, LevelsAreTheMultiplesOfTheStepInsideTheTriangle)
{
    struct Case {
        Triangle3 triangle;
        double step;
        std::vector<double> levels;
    };
    const std::vector<Case> cases = {
        // The level at the lowest vertex is a zero-length segment there; the highest value
        // itself is not drawn; a level at the middle value lies on the second edge.
        {{{{0, 0, 0}, {1, 0, 1}, {0, 1, 0.5}}}, 0.25, {0, 0.25, 0.5, 0.75}},
        {{{{0, 0, 0.3}, {2, 0, 0.9}, {0, 2, 0.6}}}, 0.25, {0.5, 0.75}},
        {{{{0, 0, -1}, {1, 0, -0.1}, {0, 1, -0.6}}}, 0.5, {-1, -0.5}},
        // Flat: span below 0.001 step.
        {{{{0, 0, 1}, {1, 0, 1.0002}, {0, 1, 1.0001}}}, 0.25, {}},
        // Between two levels.
        {{{{0, 0, 0.3}, {1, 0, 0.4}, {0, 1, 0.45}}}, 0.25, {}},
        // No step, no lines.
        {{{{0, 0, 0}, {1, 0, 1}, {0, 1, 0.5}}}, 0.0, {}},
    };
    for (const Case& c : cases) {
        std::vector<Segment> segments;
        contourSegments(c.triangle, c.step, segments);
        ASSERT_EQ(segments.size(), c.levels.size());
        for (std::size_t k = 0; k < segments.size(); ++k) {
            EXPECT_NEAR(valueAt(c.triangle, segments[k].a), c.levels[k], 1e-12);
            EXPECT_NEAR(valueAt(c.triangle, segments[k].b), c.levels[k], 1e-12);
        }
    }
}

TEST(Contours, SegmentOrientationFollowsTheSortSwaps)
{
    // Vertex 1 lowest: the sort swaps an odd number of times, the left point comes first.
    const Triangle3 odd = {{{0, 0, 0.5}, {1, 0, 0}, {0, 1, 1}}};
    std::vector<Segment> segments;
    contourSegments(odd, 0.25, segments);
    ASSERT_EQ(segments.size(), 4u);
    // Level 0.25 crosses the left edge (vertex 1 -> vertex 0) at its middle.
    EXPECT_NEAR(segments[1].a.x, 0.5, eps);
    EXPECT_NEAR(segments[1].a.y, 0.0, eps);

    // Sorted input: no swap, the right point (on the edge to the highest vertex) first.
    const Triangle3 even = {{{1, 0, 0}, {0, 0, 0.5}, {0, 1, 1}}};
    segments.clear();
    contourSegments(even, 0.25, segments);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_NEAR(segments[1].a.x, 0.75, eps);
    EXPECT_NEAR(segments[1].a.y, 0.25, eps);
}

using Triangle4 = std::array<std::array<double, 4>, 3>;

// A counter-clockwise triangle with a constant field (vx, vy).
Triangle4 constantField(double vx, double vy)
{
    return {{{0, 0, vx, vy}, {4, 0, vx, vy}, {0, 4, vx, vy}}};
}

VectorSettings settings(double dataMin, double dataMax)
{
    VectorSettings s;
    s.gridStep = 0.5;
    vectorRange(dataMin, dataMax, s.rangeMin, s.rangeMax);
    return s;
}

TEST(Vectors, LengthAndGreyFollowTheMagnitude)
{
    struct Case {
        double dataMin, dataMax;
        double length, grey;
    };
    // The sample's magnitude is 1: at the data's minimum, at its maximum, or constant.
    for (const Case c : {Case{1, 2, 0.6 * 0.5 / 7, 0.6}, Case{0.5, 1, 6 * 0.6 * 0.5 / 7, 0.1},
                         Case{1, 1, 0.6 * 0.5, 0.0}}) {
        std::vector<VectorArrow> arrows;
        vectorArrows(constantField(0.6, 0.8), settings(c.dataMin, c.dataMax), arrows);
        ASSERT_FALSE(arrows.empty());
        for (const VectorArrow& arrow : arrows) {
            EXPECT_NEAR(arrow.length, c.length, 1e-12) << c.dataMin << " " << c.dataMax;
            EXPECT_NEAR(arrow.grey, c.grey, 1e-12);
            ASSERT_EQ(arrow.triangles.size(), 3u);
            // The tip lies 2 lengths from the tail along the field.
            const Point tip = arrow.triangles[0][2];
            EXPECT_NEAR(tip.x - arrow.sample.x, 2 * c.length * 0.6, 1e-12);
            EXPECT_NEAR(tip.y - arrow.sample.y, 2 * c.length * 0.8, 1e-12);
        }
    }
}

TEST(Vectors, SamplesOnAStaggeredGridInsideTheTriangle)
{
    std::vector<VectorArrow> arrows;
    vectorArrows(constantField(1, 0), settings(1, 1), arrows);
    ASSERT_FALSE(arrows.empty());
    for (const VectorArrow& arrow : arrows) {
        const Point s = arrow.sample;
        EXPECT_GE(s.x, 0.0);
        EXPECT_GE(s.y, 0.0);
        EXPECT_LE(s.x + s.y, 4.0 + eps);
        const int j = static_cast<int>(std::lround(s.y / 0.5));
        // Rows of even j sit half a step to the right.
        const double shift = std::fmod(s.x, 0.5);
        EXPECT_NEAR(shift, j % 2 == 0 ? 0.25 : 0.0, 1e-12) << s.x << " " << s.y;
    }
    // Row 0 (y = 0) holds x = 0.25 .. 3.75; row 1 (y = 0.5) x = 0 .. 3.5.
    int row0 = 0, row1 = 0;
    for (const VectorArrow& arrow : arrows) {
        row0 += arrow.sample.y == 0.0;
        row1 += arrow.sample.y == 0.5;
    }
    EXPECT_EQ(row0, 8);
    EXPECT_EQ(row1, 8);
}

TEST(Vectors, AnchorsAndCones)
{
    VectorSettings s = settings(1, 1);
    s.center = 1;
    std::vector<VectorArrow> arrows;
    vectorArrows(constantField(0, 2), s, arrows);
    ASSERT_FALSE(arrows.empty());
    // The tip sits on the sample.
    EXPECT_NEAR(arrows[0].triangles[0][2].x, arrows[0].sample.x, eps);
    EXPECT_NEAR(arrows[0].triangles[0][2].y, arrows[0].sample.y, eps);

    s.center = 2;
    s.type = 1;
    arrows.clear();
    vectorArrows(constantField(0, 2), s, arrows);
    ASSERT_EQ(arrows[0].triangles.size(), 1u);
    // A centred cone: base on the sample minus one length, tip one length beyond the sample.
    const double dd = 0.6 * 0.5;
    EXPECT_NEAR(arrows[0].triangles[0][2].y, arrows[0].sample.y + dd, eps);
    EXPECT_NEAR(arrows[0].triangles[0][0].y, arrows[0].sample.y - dd, eps);
    EXPECT_NEAR(arrows[0].triangles[0][1].x - arrows[0].triangles[0][0].x, -2 * dd / 3.5, eps);
}

// The domain is the union of the linearized triangles, whichever way each turns; an arrow is
// kept only when both its ends lie in it.
TEST(Vectors, ArrowsLeavingTheDomainAreDropped)
{
    // The unit square as two triangles, one counter-clockwise, one clockwise, cut by a diagonal.
    const TriangleCover square(
        {{Point(0, 0), Point(1, 0), Point(1, 1)}, {Point(0, 0), Point(0, 1), Point(1, 1)}}, 0.3);
    for (const Point& p : {Point(0.5, 0.5), Point(0.2, 0.7), Point(0.7, 0.2), Point(0, 0),
                           Point(1, 0.5), Point(0.5, 1)})
        EXPECT_TRUE(square.contains(p)) << p.x << " " << p.y;
    for (const Point& p : {Point(-0.01, 0.5), Point(0.5, 1.01), Point(2, 2), Point(-5, -5)})
        EXPECT_FALSE(square.contains(p)) << p.x << " " << p.y;

    std::vector<VectorArrow> arrows(3);
    arrows[0].tail = Point(0.5, 0.5);
    arrows[0].tip = Point(0.5, 0.9);
    arrows[1].tail = Point(0.5, 0.9);
    arrows[1].tip = Point(0.5, 1.1);   // out through the top
    arrows[2].tail = Point(-0.1, 0.5); // a head-anchored arrow whose tail is out
    arrows[2].tip = Point(0.1, 0.5);
    keepArrowsInside(arrows, square);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].tip, Point(0.5, 0.9));
}

TEST(ChartLine, ArrowHeadIsATwentyFifthOfTheGeometry)
{
    // An empty scene's box is 1 x 1: the head is 0.04 long and 0.016 wide on each side.
    const auto head = chartArrowHead(Point(0, 0), Point(3, 4), 1.0);
    EXPECT_NEAR(head[2].x, 3.0, eps);
    const Point base((head[0].x + head[1].x) / 2, (head[0].y + head[1].y) / 2);
    EXPECT_NEAR(std::hypot(head[2].x - base.x, head[2].y - base.y), 0.04, eps);
    EXPECT_NEAR(std::hypot(head[0].x - base.x, head[0].y - base.y), 0.016, eps);
}

TEST(GeometryEditor, SnappingAndArcThreshold)
{
    const Point q = snapToGrid(Point(0.026, 0.074), 0.05);
    EXPECT_NEAR(q.x, 0.05, eps);
    EXPECT_NEAR(q.y, 0.05, eps);
    EXPECT_NEAR(snapToGrid(Point(-0.01, -0.03), 0.05).x, 0.0, eps);
    EXPECT_NEAR(snapToGrid(Point(-0.01, -0.03), 0.05).y, -0.05, eps);
    // A snapped coordinate is the number the grid means, whose shortest text is the grid's.
    for (const auto& [step, coordinate, text] : {std::tuple{0.1, 0.61, "0.6"},
                                                 {0.1, 0.29, "0.3"},
                                                 {0.05, 0.149, "0.15"},
                                                 {0.1, -0.71, "-0.7"},
                                                 {0.1, -0.01, "0"},
                                                 {1e-3, 0.0071, "0.007"}}) {
        const double snapped = snapToGrid(Point(coordinate, 0.0), step).x;
        EXPECT_EQ(QString::number(snapped, 'g', QLocale::FloatingPointShortest), text)
            << step << " " << coordinate;
    }

    // Even a flat arc is an arc, as in every other view.
    EXPECT_FALSE(editorDrawsArc(1e-11));
    EXPECT_TRUE(editorDrawsArc(4.9));
    EXPECT_TRUE(editorDrawsArc(-5.0));
    EXPECT_NEAR(meshAreaRadius(M_PI * 0.25), 0.5, eps);
    EXPECT_EQ(meshAreaRadius(0.0), 0.0);

    // Bounds count as inside, whichever way round the rectangle was dragged.
    EXPECT_TRUE(inRectangle(Point(1, 1), Point(0, 0), Point(1, 1)));
    EXPECT_FALSE(inRectangle(Point(1, 1.01), Point(0, 0), Point(1, 1)));
}

TEST(GeometryEditor, DragMovesInGridStepsOnceTheStepIsExceeded)
{
    const double step = 0.05;
    Point accumulator;
    EXPECT_TRUE(dragTranslations(accumulator, Point(0.03, 0.0), step, true).empty());
    auto moves = dragTranslations(accumulator, Point(0.03, 0.0), step, true);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0].x, 0.05, eps);
    EXPECT_EQ(moves[0].y, 0.0);
    EXPECT_EQ(accumulator.x, 0.0);

    // Exactly one step is not yet more than a step; both axes at once give two moves, x first.
    accumulator = Point();
    EXPECT_TRUE(dragTranslations(accumulator, Point(step, -step), step, true).empty());
    moves = dragTranslations(accumulator, Point(0.01, -0.01), step, true);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[0].x, step, eps);
    EXPECT_NEAR(moves[1].y, -step, eps);

    // Without snapping the displacement is applied as it is, and still collected.
    accumulator = Point();
    moves = dragTranslations(accumulator, Point(0.003, 0.004), step, false);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 0.003);
    EXPECT_EQ(accumulator.y, 0.004);
}

TEST(Views3D, SolidAndReliefMeasures)
{
    // The revolved walls: 240 degrees in 19 steps, the full turn in 29; a small angle still
    // gets one step instead of none.
    struct Case {
        double angle;
        int steps;
    };
    for (const Case c : {Case{240, 19}, Case{360, 29}, Case{30, 2}, Case{12, 1}, Case{5, 1}})
        EXPECT_EQ(revolutionSteps(c.angle), c.steps) << c.angle;

    // Height setting 4 over a geometry of extent 2: a body 0.5 thick, a relief 0.5 high.
    EXPECT_NEAR(solidDepth(2.0, 4.0), 0.5, eps);
    EXPECT_EQ(inverseRange(3.0, 3.0), 1.0);
    EXPECT_NEAR(inverseRange(1.0, 5.0), 0.25, eps);

    const ReliefBox box = reliefBox(Point(0, 0), Point(1, 2), 10.0, 30.0);
    EXPECT_NEAR(box.start.x, -0.1, eps);
    EXPECT_NEAR(box.start.y, -0.1, eps);
    EXPECT_NEAR(box.end.x, 1.1, eps);
    EXPECT_NEAR(box.end.y, 2.1, eps);
    EXPECT_NEAR(box.zBottom, 1.0, eps);
    EXPECT_NEAR(box.zTop, -21.0, eps);
}

TEST(Views3D, OutlineArcs)
{
    // A quarter circle: 45 vertices 90/44 degrees apart when revolved, 18 chords when extruded.
    const auto angles = solidOutlineArcAngles(90.0);
    ASSERT_EQ(angles.size(), 45u);
    EXPECT_NEAR(angles[1], 90.0 / 44.0, eps);
    EXPECT_NEAR(angles.back(), 90.0, eps);
    EXPECT_EQ(solidOutlineArcChords(90.0), 18);
    // Flat arcs still have both ends, and never end beyond the arc.
    for (double a : {1.0, 2.0, 3.0, 91.0}) {
        const auto small = solidOutlineArcAngles(a);
        ASSERT_GE(small.size(), 2u) << a;
        EXPECT_NEAR(small.back(), a, eps) << a;
    }
    EXPECT_EQ(solidOutlineArcChords(4.0), 2);

    const auto p = revolve(Point(2.0, 3.0), 90.0);
    EXPECT_NEAR(p[0], 0.0, eps);
    EXPECT_NEAR(p[1], 3.0, eps);
    EXPECT_NEAR(p[2], 2.0, eps);
}

TEST(Views3D, ZoomToARectangle)
{
    // A 400 x 300 view: a rectangle 1.2 times as wide as high fits its height, one twice as
    // wide fits its width; a thin one changes nothing.
    const double aspect = 400.0 / 300.0;
    double scale = 1.0;
    EXPECT_TRUE(zoomToRegion3d(scale, Point(0, 0), Point(1.2, 1.0), aspect));
    EXPECT_NEAR(scale, 0.9, eps);
    EXPECT_TRUE(zoomToRegion3d(scale, Point(0, 0), Point(2.0, 1.0), aspect));
    EXPECT_NEAR(scale, 0.9 * aspect / 2.0, eps);
    EXPECT_FALSE(zoomToRegion3d(scale, Point(0, 0), Point(2.0, 1e-11), aspect));
    EXPECT_NEAR(scale, 0.9 * aspect / 2.0, eps);
}

} // namespace
