#include "sceneview_post.h"

#include "postvosmek.h"
#include "util/conf.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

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

    makeCurrentForPaint();
    // The texture keeps its name once it has one: the display lists of the scalar layers bind
    // it by name, and a new name would leave them binding a deleted texture (a view resized
    // after a solve would lose its colours).
    if (m_paletteTexture == 0 || !glIsTexture(m_paletteTexture))
        glGenTextures(1, &m_paletteTexture);
    glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
    glTexParameteri(GL_TEXTURE_1D, GL_GENERATE_MIPMAP, GL_TRUE);
    const GLint filter = texture.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, filter);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, 3, Palette::textureTexels, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 texture.texels.data());
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);

    m_paletteTextureScale = texture.scale;
    m_paletteTextureShift = texture.shift;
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
    const int decimals = checkedSetting(ProblemSetting::View_ScalarDecimalPlace, 0, 10);
    const SceneViewGeometry::ColorBarLayout bar = SceneViewGeometry::colorBarLayout(
        W, cell.x, cell.y, decimals,
        Zarvo2D::configComputer()->value(Config::Config_ShowRulers).toBool());
    const double left = bar.left, bottom = bar.bottom, top = bar.top;

    drawBlend(Point(left, bottom), Point(W - 10, top), 0.91, 0.91, 0.91, 0.75);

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
    const double s1 = std::abs(min - max) > 1e-10 ? s0 + m_paletteTextureScale : s0;
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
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

    const bool logarithmic = value(ProblemSetting::View_ScalarRangeLog).toBool();
    const int base = checkedSetting(ProblemSetting::View_ScalarRangeBase, 2, 1000000);
    for (int i = 0; i <= 10; ++i) {
        const double v = SceneViewGeometry::colorBarLabelValue(i, min, max, logarithmic, base);
        const double indent = v >= 0.0 ? cell.x : 0.0;
        printPostAt(static_cast<int>(left + 33 + indent),
                    static_cast<int>(bottom + 10 + i * step - cell.y / 2.0),
                    SceneViewGeometry::colorBarLabelText(v, decimals));
    }

    QString caption;
    const QString variableId = value(ProblemSetting::View_ScalarVariable).toString();
    if (m_postVosmek != nullptr && m_postVosmek->activeViewField() != nullptr &&
        !variableId.isEmpty()) {
        const Module::LocalVariable variable =
            m_postVosmek->activeViewField()->localVariable(variableId);
        caption = QString("%1 (%2)").arg(variable.shortname(), variable.unit());
    } else {
        caption = " ()";
    }
    printPostAt(static_cast<int>(left + bar.barWidth / 2.0 - cell.x * caption.length() / 2.0),
                static_cast<int>(top - 20), caption);
}
