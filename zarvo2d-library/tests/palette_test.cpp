// The colour scales of the result views: each scalar palette at 0, 0.5 and 1 (values worked out
// by hand from the palettes' definitions), the order palettes, the palette texture and the
// fallback for a palette number no palette has.

#include "palette.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace
{

// Table components keep six decimals.
constexpr double tolerance = 1e-6;

// The text in where tells the several calls of one test apart in a failure. The checks are
// non-fatal, so a wrong red does not hide a wrong blue.
void expectColor(const Palette::Color& actual, const Palette::Color& expected,
                 const std::string& where)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << where << " channel " << k;
}

struct PaletteCase {
    int type;
    Palette::Color at0, atHalf, at1;
};

class ScalarPalettes : public ::testing::TestWithParam<PaletteCase>
{
};

// 0.5 falls on entry 128 of 256, whose table position is g = 128/255.
TEST_P(ScalarPalettes, ColoursAtZeroHalfAndOne)
{
    const PaletteCase c = GetParam();
    expectColor(Palette::color(c.type, 0.0), c.at0, "x = 0");
    expectColor(Palette::color(c.type, 0.5), c.atHalf, "x = 0.5");
    expectColor(Palette::color(c.type, 1.0), c.at1, "x = 1");
    // Outside [0, 1] the end colours.
    expectColor(Palette::color(c.type, -3.0), c.at0, "x < 0");
    expectColor(Palette::color(c.type, 7.0), c.at1, "x > 1");
}

// About 0.501961, not 0.5: the difference of 0.002 is far beyond the tolerance, so the middle
// colours of the linear palettes are written with g.
constexpr double g = 128.0 / 255.0;

// The palette number becomes the test name, as in type9, and names within a suite must be unique,
// so a number can have only one row.
INSTANTIATE_TEST_SUITE_P(
    Types, ScalarPalettes,
    ::testing::Values(
        PaletteCase{0, {0.1255, 0.1622, 0.96}, {0.976435, 0.871778, 0.3014}, {0.96, 0.1804, 0.149}},
        PaletteCase{1, {0, 0, 0.515625}, {0.515625, 1, 0.484375}, {0.5, 0, 0}},
        PaletteCase{2, {0, 0, 0}, {0.627451, 0.392132, 0.249725}, {1, 0.7812, 0.4975}},
        PaletteCase{3, {0.010417, 0, 0}, {1, 0.34375, 0}, {1, 1, 1}},
        PaletteCase{4, {0, 1, 1}, {g, 1 - g, 1}, {1, 0, 1}},
        PaletteCase{5, {0, 0, 0.001302}, {0.439216, 0.482184, 0.564216}, {1, 1, 1}},
        PaletteCase{6, {0.058926, 0, 0}, {0.817297, 0.670242, 0.578481}, {1, 1, 1}},
        PaletteCase{7, {1, 0, 1}, {1, g, 1 - g}, {1, 1, 0}},
        PaletteCase{8, {0, 0.5, 0.4}, {g, 0.5 + g / 2, 0.4}, {1, 1, 0.4}},
        PaletteCase{9, {1, 0, 0}, {1, g, 0}, {1, 1, 0}},
        PaletteCase{10, {0, 0, 1}, {0, g, 1 - g / 2}, {0, 1, 0.5}},
        PaletteCase{11, {1, 0, 0}, {0, 1, 1}, {1, 0, 0.023438}},
        // The grey ramps are computed from the value itself.
        PaletteCase{12, {0, 0, 0}, {0.5, 0.5, 0.5}, {1, 1, 1}},
        PaletteCase{13, {1, 1, 1}, {0.5, 0.5, 0.5}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) {
        return "type" + std::to_string(info.param.type);
    });

TEST(OrderPalettes, TablesOfElevenColours)
{
    // The engine's own order colours, in bytes.
    expectColor(Palette::orderColor(0, 3), {42 / 255.0, 127 / 255.0, 1.0}, "order 3");
    expectColor(Palette::orderColor(0, 0), {127 / 255.0, 127 / 255.0, 127 / 255.0}, "order 0");
    expectColor(Palette::orderColor(0, 10), {1.0, 0.0, 0.0}, "order 10");
    // Formula palettes at 11 colours: g = order / 10.
    expectColor(Palette::orderColor(12, 4), {0.4, 0.4, 0.4}, "grey ascending");
    expectColor(Palette::orderColor(13, 4), {0.6, 0.6, 0.6}, "grey descending");
    // Here 5/10 is exactly 0.5, while the 256-entry table gives 128/255 at its middle.
    expectColor(Palette::orderColor(9, 5), {1.0, 0.5, 0.0}, "autumn");
    // Orders beyond the table take its ends.
    expectColor(Palette::orderColor(0, 14), Palette::orderColor(0, 10), "order 14");
    expectColor(Palette::orderColor(0, -2), Palette::orderColor(0, 0), "order -2");
}

// At namespace scope because a Qt message handler is a plain function and cannot capture a local.
// It keeps just the latest warning.
QString capturedWarning;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        capturedWarning = message;
}

TEST(PaletteFallback, UnknownTypeGivesTheDefaultPaletteAndAWarning)
{
    // The handler is process-wide, so the previous one is kept and put back before the colours are
    // compared. The checks in between must stay non-fatal: an ASSERT would return early and leave
    // captureWarning installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    capturedWarning.clear();
    const Palette::Color scalar = Palette::color(99, 0.25);
    EXPECT_EQ(capturedWarning, "Undefined: 99.");
    capturedWarning.clear();
    const Palette::Color order = Palette::orderColor(-1, 2);
    EXPECT_EQ(capturedWarning, "Undefined: -1.");
    qInstallMessageHandler(previous);

    expectColor(scalar, Palette::color(0, 0.25), "scalar");
    expectColor(order, Palette::orderColor(0, 2), "order");
}

// Texel n takes bytes 3n to 3n + 2. The cast cuts off the fraction, so bytes can be compared
// exactly. The reference comes from Palette::color, so this checks layout and conversion, not the
// colours themselves.
void expectTexel(const Palette::Texture& texture, int texel, const Palette::Color& color)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(texture.texels[3 * texel + k], static_cast<unsigned char>(255.0 * color[k]))
            << "texel " << texel << " channel " << k;
}

TEST(PaletteTexture, BandsWithoutFilter)
{
    const Palette::Texture texture = Palette::texture(1, false, 30);
    EXPECT_FALSE(texture.linear);
    // Read as scale * x + shift, x = 0.5 lands at 15/256, the start of band 15, and x = 1 at
    // 30/256, the first texel after the bands; hence the rest must repeat the last colour.
    EXPECT_DOUBLE_EQ(texture.scale, 30.0 / 256.0);
    EXPECT_DOUBLE_EQ(texture.shift, 0.0);
    for (int i = 0; i < 30; ++i)
        expectTexel(texture, i, Palette::color(1, i / 30.0));
    for (int i = 30; i < 256; ++i)
        expectTexel(texture, i, Palette::color(1, 29.0 / 30.0));
    // Jet at 0.5 truncated, not rounded: (131, 255, 123).
    const Palette::Texture fine = Palette::texture(1, false, 2);
    // Texel 1 starts at byte 3. Blue is the telling channel: 0.484375 * 255 = 123.52 would round
    // to 124, while red, 131.48, gives 131 either way.
    EXPECT_EQ(fine.texels[3], 131);
    EXPECT_EQ(fine.texels[4], 255);
    EXPECT_EQ(fine.texels[5], 123);
}

TEST(PaletteTexture, FilterIgnoresTheStepsAndCentresTheEnds)
{
    const Palette::Texture texture = Palette::texture(3, true, 7);
    EXPECT_TRUE(texture.linear);
    // Whatever the 7 asked for, 100 texels are used. With the half-texel shift, x = 0 falls on the
    // centre of texel 0 and x = 1 on 99.5/256, the centre of texel 99.
    EXPECT_DOUBLE_EQ(texture.scale, 99.0 / 256.0);
    EXPECT_DOUBLE_EQ(texture.shift, 1.0 / 512.0);
    expectTexel(texture, 0, Palette::color(3, 0.0));
    expectTexel(texture, 99, Palette::color(3, 0.99));
    expectTexel(texture, 200, Palette::color(3, 0.99));
}

TEST(PaletteTexture, StepsOutsideTheTextureAreClamped)
{
    // No steps counts as one: a single band of the colour at 0, repeated over the whole texture.
    const Palette::Texture none = Palette::texture(0, false, 0);
    EXPECT_DOUBLE_EQ(none.scale, 1.0 / 256.0);
    for (int i = 0; i < 256; ++i)
        expectTexel(none, i, Palette::color(0, 0.0));
    // Limited to 256 steps, one for each texel, so nothing is left to pad and the last texel holds
    // the colour at 255/256, not at 1.
    const Palette::Texture many = Palette::texture(0, false, 5000);
    EXPECT_DOUBLE_EQ(many.scale, 1.0);
    expectTexel(many, 255, Palette::color(0, 255.0 / 256.0));
}

} // namespace
