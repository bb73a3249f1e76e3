/*
 * Supplies the post-processing views with palette colours, the palette texture and the colour bar
 * of the scalar variable. buildPaletteTexture uploads the texels and stores the scale and shift
 * that turn a position in the palette into a texture coordinate; drawScalarColorBar uses all
 * three, so the texture has to be built before the bar is drawn. The bar's size comes from its own
 * text: labels and caption fix the width, the caption is wrapped to that width, and its lines then
 * raise the top.
 */
#include "sceneview_post.h"

#include "postvosmek.h"
#include "sceneview_geometry.h"
#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <algorithm>
#include <cmath>
#include <common/exceptions.h>

namespace
{
QVariant value(ProblemSetting::Type type)
{
    return Zarvo2D::problem()->setting()->value(type);
}
} // namespace

SceneViewPostInterface::SceneViewPostInterface(PostVosmek* postVosmek, QWidget* parent)
    : SceneViewCommon(parent), m_postVosmek(postVosmek)
{
}

// Asserts that a pointer was given. scalarVariableCaption reads the member directly instead,
// because it has an answer for a null pointer: an empty text.
PostVosmek* SceneViewPostInterface::postVosmek() const
{
    VOSMEK_ASSERT(m_postVosmek);
    return m_postVosmek;
}

Palette::Color SceneViewPostInterface::paletteColor(double x) const
{
    return Palette::color(value(ProblemSetting::View_PaletteType).toInt(), x);
}

Palette::Color SceneViewPostInterface::paletteColorOrder(int order) const
{
    return Palette::orderColor(value(ProblemSetting::View_OrderPaletteOrderType).toInt(), order);
}

// Both limits are allowed values. The default is returned without a check of its own, and the
// setting is not corrected, so the warning comes back on each call while the value stays out of
// range.
int SceneViewPostInterface::checkedSetting(ProblemSetting::Type type, int minimum, int maximum)
{
    ProblemSetting* setting = Zarvo2D::problem()->setting();
    const int number = setting->value(type).toInt();
    if (number >= minimum && number <= maximum)
        return number;
    qWarning("%s: %d is outside %d to %d; the default is used.",
             qPrintable(setting->typeToStringKey(type)), number, minimum, maximum);
    return setting->defaultValue(type).toInt();
}

// Drops the display lists before the base class sets up OpenGL, so the layers compile theirs again
// afterwards.
void SceneViewPostInterface::initializeGL()
{
    clearGLLists();
    SceneViewCommon::initializeGL();
}

void SceneViewPostInterface::buildPaletteTexture()
{
    const Palette::Texture texture =
        Palette::texture(value(ProblemSetting::View_PaletteType).toInt(),
                         value(ProblemSetting::View_PaletteFilter).toBool(),
                         value(ProblemSetting::View_PaletteSteps).toInt());

    // The calls below act on the current context, so it must be this view's before the texture
    // name is tested or created.
    makeCurrentForPaint();
    // The texture keeps its name once it has one: the display lists of the scalar layers bind
    // it by name, and a new name would leave them binding a deleted texture (a view resized
    // after a solve would lose its colours).
    if (m_paletteTexture == 0 || !glIsTexture(m_paletteTexture))
        glGenTextures(1, &m_paletteTexture);
    glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
    glTexParameteri(GL_TEXTURE_1D, GL_GENERATE_MIPMAP, GL_TRUE);
    // Linear filtering blends neighbouring texels into a smooth palette; nearest keeps the borders
    // between steps sharp.
    const GLint filter = texture.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, filter);
    // The texels are packed as three bytes each, without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, 3, Palette::textureTexels, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 texture.texels.data());
    // Coordinates beyond the ends are clamped; repeating would give values just above the range
    // the colours of its lower end.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);

    // Kept with the texture they belong to: position x in the palette is found at shift + x *
    // scale. With shift 0.05 and scale 0.9 the palette would run from 0.05 to 0.95.
    m_paletteTextureScale = texture.scale;
    m_paletteTextureShift = texture.shift;
}

// Without a post-processor, an active field or a chosen variable the text is empty, and the
// callers must cope with that. A component other than the scalar one is added after a dash, the
// unit in brackets.
QString SceneViewPostInterface::scalarVariableCaption(bool withUnit) const
{
    const QString id = value(ProblemSetting::View_ScalarVariable).toString();
    if (m_postVosmek == nullptr || m_postVosmek->activeViewField() == nullptr || id.isEmpty())
        return QString();
    const Module::LocalVariable variable = m_postVosmek->activeViewField()->localVariable(id);
    QString text = variable.name();
    const auto component = static_cast<PhysicFieldVariableComp>(
        value(ProblemSetting::View_ScalarVariableComp).toInt());
    if (component != PhysicFieldVariableComp_Scalar)
        text += " - " + physicFieldVariableCompString(
                            component, Zarvo2D::problem()->config()->coordinateType());
    if (withUnit && !variable.unit().isEmpty())
        text += QString(" (%1)").arg(variable.unit());
    return text;
}

// The limits keep the base at 2 or more, since there is no logarithm to base 1.
QStringList SceneViewPostInterface::scalarColorBarLabels(double min, double max) const
{
    return SceneViewGeometry::colorBarLabels(
        min, max, value(ProblemSetting::View_ScalarRangeLog).toBool(),
        checkedSetting(ProblemSetting::View_ScalarRangeBase, 2, 1000000),
        checkedSetting(ProblemSetting::View_ScalarDecimalPlace, 0, 10));
}

// Works in two passes, because the caption's wrapping needs the bar's width and the bar's height
// needs the number of lines. The caption's width is rounded up to whole cells: 100 pixels in cells
// of 8 count as 13.
SceneViewGeometry::ColorBarLayout SceneViewPostInterface::scalarColorBarLayout(double min,
                                                                               double max) const
{
    const Point cell = postFontCell();
    SceneViewGeometry::ColorBarLayout layout = SceneViewGeometry::colorBarLayout(
        viewWidth(), cell.x, cell.y,
        SceneViewGeometry::colorBarTextChars(scalarColorBarLabels(min, max)),
        Zarvo2D::configComputer()->value(Config::Config_ShowRulers).toBool(),
        static_cast<int>(std::ceil(postTextWidth(scalarVariableCaption(true)) / cell.x)));
    // A caption wider than the widest bar wraps: the bar grows upwards by its lines.
    layout.captionLines = std::max(1, int(scalarColorBarCaption(layout).size()));
    layout.captionLineHeight = 1.8 * cell.y;
    // The first line has its place already, so only further lines add height: 3 lines with a cell
    // height of 10 raise the top by 2 * 18 = 36 pixels.
    layout.top += (layout.captionLines - 1) * layout.captionLineHeight;
    return layout;
}

// Reads nothing but barWidth from the layout, which is why scalarColorBarLayout can call it with a
// layout still being filled in. The 20 pixels keep the text 5 pixels clear of each side of a panel
// that is barWidth - 10 wide.
QStringList
SceneViewPostInterface::scalarColorBarCaption(const SceneViewGeometry::ColorBarLayout& bar) const
{
    return SceneViewGeometry::wrappedCaption(
        scalarVariableCaption(true), bar.barWidth - 20.0,
        [this](const QString& text) { return postTextWidth(text); });
}

// Lays the text out from x = 0 and takes the rightmost edge of its glyphs, so the result is in
// pixels; a text without glyphs has width 0.
int SceneViewPostInterface::postTextWidth(const QString& text) const
{
    int width = 0;
    for (const SceneViewGeometry::GlyphQuad& quad :
         SceneViewGeometry::textQuads(0, 0, text, m_postFont.glyphs))
        width = std::max(width, quad.x1);
    return width;
}

void SceneViewPostInterface::drawScalarColorBar(double min, double max)
{
    if (!Zarvo2D::problem()->isSolved() || !value(ProblemSetting::View_ShowScalarColorBar).toBool())
        return;

    const int W = viewWidth();
    const int H = viewHeight();
    loadProjectionViewPort();
    glScaled(2.0 / W, 2.0 / H, 1.0);
    glTranslated(-W / 2.0, -H / 2.0, 0.0);

    const Point cell = postFontCell();
    const SceneViewGeometry::ColorBarLayout bar = scalarColorBarLayout(min, max);
    // The strip and its labels keep their place under a caption of any number of lines.
    const double left = bar.left, bottom = bar.bottom, top = bar.stripTop();

    // The panel reaches up to bar.top, which includes the extra caption lines, while the strip
    // below is placed from stripTop.
    drawBlend(Point(left, bottom), Point(W - 10, bar.top), 0.91, 0.91, 0.91, 0.75);

    // The black frame of the strip.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_QUADS);
    glVertex2d(left + 30, top - 50);
    glVertex2d(left + 10, top - 50);
    glVertex2d(left + 10, bottom + 10);
    glVertex2d(left + 30, bottom + 10);
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The palette strip, 2 pixels inside the frame.
    const double s0 = m_paletteTextureShift;
    // With equal limits, or a difference up to 1e-10, both ends get the same coordinate and the
    // strip shows a single colour.
    const double s1 = std::abs(min - max) > 1e-10 ? s0 + m_paletteTextureScale : s0;
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
    // The current colour is still the black of the frame. GL_DECAL shows the RGB texture
    // unchanged, whereas GL_MODULATE would multiply it by black; the mode is set back below for
    // later layers.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBegin(GL_QUADS);
    glTexCoord1d(s1);
    glVertex2d(left + 28, top - 52);
    glVertex2d(left + 12, top - 52);
    glTexCoord1d(s0);
    glVertex2d(left + 12, bottom + 12);
    glVertex2d(left + 28, bottom + 12);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_1D);

    // Ticks and the line under the caption.
    glLineWidth(1.0);
    const double step = (bar.barHeight - 60.0) / 10.0;
    glBegin(GL_LINES);
    for (int i = 1; i <= 10; ++i) {
        const double y = top - 49 - i * step;
        glVertex2d(left + 10, y);
        glVertex2d(left + 15, y);
        glVertex2d(left + 25, y);
        glVertex2d(left + 30, y);
    }
    glVertex2d(left + 5, top - 31);
    glVertex2d(W - 15, top - 31);
    glEnd();

    const QStringList labels = scalarColorBarLabels(min, max);
    for (int i = 0; i < labels.size(); ++i) {
        // Leaves room for a minus sign, so digits line up whether or not a label has one.
        const double indent = labels[i].startsWith('-') ? 0.0 : cell.x;
        printPostAt(static_cast<int>(left + 33 + indent),
                    static_cast<int>(bottom + 10 + i * step - cell.y / 2.0), labels[i]);
    }

    // The variable's name, as the view's header names it, and its unit: whole, in lines.
    const QStringList lines = scalarColorBarCaption(bar);
    // Lines run downwards from the raised top: three lines of 18 pixels start 20, 38 and 56 pixels
    // below it. The last one thus lies where a single line would, just above the separating line.
    // Each is centred by its measured width.
    for (int i = 0; i < lines.size(); ++i)
        printPostAt(
            static_cast<int>(W - 10 - (bar.barWidth - 10) / 2.0 - postTextWidth(lines[i]) / 2.0),
            static_cast<int>(bar.top - 20 - i * bar.captionLineHeight), lines[i]);
}
