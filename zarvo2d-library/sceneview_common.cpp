/*
 * Gives the OpenGL scene views their common tools: text from baked fonts, arcs and blended
 * rectangles, zooming to the scene, pictures for files, the choice of a VTK file name and the
 * menus that assign markers. Fonts flow from the configuration through refreshFonts() into each
 * view's textures, which the print methods bind before printAt() draws. A picture goes through
 * pictureRefusal() and renderScenePixmap(), which calls the view's own paintGL() on an off-screen
 * buffer. The glyph bitmaps and the file dialog replacement are shared by all views of the
 * process.
 */
#include "sceneview_common.h"

#include "scene.h"
#include "scenemarker.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGLFramebufferObject>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLDebugMessage>
#include <QSettings>
#include <map>
#include <stb/stb_truetype.h>
#include <utility>
#include <vector>

namespace
{
SceneViewCommon::SaveFileNameRunner& saveFileNameRunner()
{
    // Created on first use and empty until setSaveFileNameRunner() fills it; while empty, the
    // usual file dialog is shown.
    static SceneViewCommon::SaveFileNameRunner runner;
    return runner;
}

const char* lastVtkDirKey = "General/LastVTKDir";
} // namespace

void SceneViewCommon::setSaveFileNameRunner(const SaveFileNameRunner& runner)
{
    saveFileNameRunner() = runner;
}

QString SceneViewCommon::vtkExportFileName(const QString& fileName)
{
    // A name given by the caller is returned as it is: no dialog, no added extension, and an
    // existing file is left alone.
    if (!fileName.isEmpty())
        return fileName;
    const QString folder = QSettings().value(lastVtkDirKey, QString()).toString();
    const QString caption = tr("Export VTK file");
    const QString filter = tr("VTK files (*.vtk)");
    QString name = saveFileNameRunner()
                       ? saveFileNameRunner()(this, caption, folder, filter)
                       : QFileDialog::getSaveFileName(this, caption, folder, filter);
    // An empty name means that the dialog was cancelled, and the caller gets it back as the sign
    // to stop.
    if (name.isEmpty())
        return name;
    if (!name.endsWith(".vtk"))
        name += ".vtk";
    // An older file of that name is removed before the caller writes the new one.
    if (QFile::exists(name))
        QFile::remove(name);
    return name;
}

void SceneViewCommon::rememberVtkFolder(const QString& fileName)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // For /data/run/a.vtk the folder /data/run is stored and offered by the next dialog. Exports
    // into the temporary problem folder are not remembered, so they do not displace the folder the
    // user chose.
    if (!fileName.isEmpty() && folder != QFileInfo(tempProblemDir()).absoluteFilePath())
        QSettings().setValue(lastVtkDirKey, folder);
}

SceneViewCommon::SceneViewCommon(QWidget* parent) : QGLWidget(parent), m_parent(parent)
{
    // Registered by name so that these types can travel as arguments of queued signals.
    qRegisterMetaType<Point>("Point");
    qRegisterMetaType<MouseSceneMode>("MouseSceneMode");
    qRegisterMetaType<SceneModePostprocessor>("SceneModePostprocessor");
    refreshFonts();

    m_materialGroup = new QActionGroup(this);
    // One connection serves the whole group: the slot receives the chosen action and reads the
    // marker from its data.
    connect(m_materialGroup, &QActionGroup::triggered, this, &SceneViewCommon::doMaterialGroup);
    m_boundaryGroup = new QActionGroup(this);
    connect(m_boundaryGroup, &QActionGroup::triggered, this, &SceneViewCommon::doBoundaryGroup);

    // With tracking on, move events arrive even when no mouse button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setMinimumSize(200, 200);
}

SceneViewCommon::~SceneViewCommon() = default;

void SceneViewCommon::initializeGL()
{
    glShadeModel(GL_SMOOTH);
    glDisable(GL_MULTISAMPLE);
    // Normals are brought back to unit length after the model matrix has scaled them, so that
    // zooming does not change the lighting.
    glEnable(GL_NORMALIZE);
    refreshFonts();
}

void SceneViewCommon::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
}

void SceneViewCommon::closeEvent(QCloseEvent* event)
{
    // A view is never closed by a close request.
    event->ignore();
}

void SceneViewCommon::refresh()
{
    refreshFonts();
    paintGL();
    updateGL();
}

void SceneViewCommon::doZoomBestFit()
{
    const RectPoint box = Zarvo2D::scene()->boundingBox();
    doZoomRegion(box.start, box.end);
    // Set after doZoomRegion(), so that the flag holds whatever that call does with it.
    // renderScenePixmap() reads it to decide whether to fit again.
    m_bestFit = true;
}

void SceneViewCommon::doZoomIn()
{
    setZoom(1.2);
}

void SceneViewCommon::doZoomOut()
{
    setZoom(-1.0 / 1.2);
}

QPixmap SceneViewCommon::renderScenePixmap(int w, int h, bool useContext)
{
    // Drawn into a frame buffer object of its own, the picture has the requested size and does
    // not depend on what the window's buffers hold after a swap.
    if (w <= 0 || h <= 0) {
        w = width();
        h = height();
    }
    // The context has to be current before the frame buffer object is made, since that needs
    // OpenGL at once.
    makeCurrent();
    // Without OpenGL (a platform that offers none) there is nothing to draw with.
    if (!QOpenGLContext::currentContext())
        return QPixmap();
    QGLFramebufferObject frame(w, h, QGLFramebufferObject::CombinedDepthStencil);
    frame.bind();
    // Set before the refit and the painting, and emptied afterwards, so that the requested size is
    // in force only while the picture is drawn.
    m_renderSize = QSize(w, h);
    // A best fit is fitted again at the picture's size: the window's fit would leave a wide
    // picture of a narrow view with the model small in its middle.
    const std::vector<double> kept = zoomState();
    // A view of 400 x 300 asked for a picture of 400 x 300 keeps its zoom; asked for 1600 x 300 it
    // is fitted again, provided the present zoom came from a fit. A zoom set by hand is kept.
    const bool refit = (m_bestFit || m_regionFit) && !kept.empty() && QSize(w, h) != size();
    if (refit) {
        if (m_bestFit)
            doZoomBestFit();
        else
            doZoomRegion(m_regionStart, m_regionEnd);
    }
    glViewport(0, 0, w, h);
    paintGL();
    // Waits until all drawing is complete before the buffer is released and read.
    glFinish();
    m_renderSize = QSize();
    // The window's own zoom comes back only after m_renderSize has been emptied, so it is restored
    // against the window's size and not the picture's.
    if (refit)
        setZoomState(kept);
    frame.release();
    glViewport(0, 0, width(), height());
    // The picture has no alpha channel: the colours are taken as drawn, whatever alpha the
    // views clear with.
    const QImage image = frame.toImage();
    // This image only wraps the pixels of the first one, which must therefore stay alive; copy()
    // then gives the pixmap data of its own.
    const QImage opaque(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                        QImage::Format_RGB32);
    return QPixmap::fromImage(opaque.copy());
}

QString SceneViewCommon::pictureRefusal()
{
    makeCurrent();
    // An empty string means that the view can be drawn; any other result is the reason for the
    // error message.
    if (QOpenGLContext::currentContext())
        return QString();
    return tr("the view cannot be drawn without OpenGL, which the platform '%1' does not offer "
              "(run under a display or xvfb-run)")
        .arg(QGuiApplication::platformName());
}

bool SceneViewCommon::saveImageToFile(const QString& fileName, int w, int h)
{
    // The reason is asked for first, because a null pixmap alone does not tell why drawing failed.
    // A failed save is reported without a reason.
    const QString refusal = pictureRefusal();
    const QPixmap pixmap = refusal.isEmpty() ? renderScenePixmap(w, h, false) : QPixmap();
    if (!pixmap.isNull() && pixmap.save(fileName, "PNG"))
        return true;
    const QString text = tr("Image cannot be saved to the file '%1'.").arg(fileName);
    Zarvo2D::log()->printError(
        tr("Problem"), refusal.isEmpty() ? text : text + " " + tr("Reason: %1.").arg(refusal));
    return false;
}

void SceneViewCommon::refreshFonts()
{
    Config* config = Zarvo2D::configComputer();
    refreshFont(m_rulersFont, config->value(Config::Config_RulersFontFamily).toString(),
                config->value(Config::Config_RulersFontPointSize).toInt());
    refreshFont(m_postFont, config->value(Config::Config_PostFontFamily).toString(),
                config->value(Config::Config_PostFontPointSize).toInt());
}

void SceneViewCommon::refreshFont(BakedFont& font, const QString& family, int pointSize)
{
    // Called on every refresh, so an unchanged font must cost nothing: no context switch and no
    // new texture.
    if (family == font.family && pointSize == font.pointSize)
        return;
    makeCurrent();
    if (font.texture != 0 && glIsTexture(font.texture))
        glDeleteTextures(1, &font.texture);
    glGenTextures(1, &font.texture);
    // Family and size are stored before initFont(), which builds the file name and the cache key
    // from them.
    font.family = family;
    font.pointSize = pointSize;
    initFont(font);
}

void SceneViewCommon::initFont(BakedFont& font)
{
    const QString fileName =
        QFileInfo(QString("%1/resources/fonts/%2.ttf").arg(datadir(), font.family))
            .absoluteFilePath();
    // Each view bakes the same fonts: a font file at a size is read and baked once for the
    // process (GUI thread only), each view uploads its own texture.
    struct Bitmap {
        std::vector<unsigned char> pixels;
        SceneViewGeometry::GlyphTable glyphs{};
    };
    static std::map<std::pair<QString, int>, Bitmap> baked;
    const auto key = std::make_pair(fileName, font.pointSize);
    auto found = baked.find(key);
    if (found == baked.end()) {
        QFile file(fileName);
        // If the font file cannot be read, the function ends before the glyphs are replaced or a
        // texture image is loaded, and nothing enters the cache.
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray data = file.readAll();

        constexpr int size = SceneViewGeometry::fontBitmapSize;
        Bitmap bitmap;
        bitmap.pixels.resize(size * size);
        stbtt_bakedchar chars[96];
        // Characters that do not fit are left out of the bitmap; the configured point size is
        // the pixel height.
        stbtt_BakeFontBitmap(reinterpret_cast<const unsigned char*>(data.constData()), 0,
                             float(font.pointSize), bitmap.pixels.data(), size, size, 32, 96,
                             chars);
        for (int i = 0; i < 96; ++i)
            bitmap.glyphs[i] = {chars[i].x0,   chars[i].y0,   chars[i].x1,      chars[i].y1,
                                chars[i].xoff, chars[i].yoff, chars[i].xadvance};
        found = baked.emplace(key, std::move(bitmap)).first;
    }
    font.glyphs = found->second.glyphs;
    const std::vector<unsigned char>& bitmap = found->second.pixels;
    constexpr int size = SceneViewGeometry::fontBitmapSize;

    glBindTexture(GL_TEXTURE_2D, font.texture);
    // Rows have one byte per pixel and no padding, whereas the default alignment of 4 would expect
    // padded rows for some widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, size, size, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 bitmap.data());
    // Only level 0 is loaded, so the texture is declared to have no further levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void SceneViewCommon::printAt(int x, int y, const QString& text,
                              const SceneViewGeometry::GlyphTable& glyphs)
{
    // The caller has bound the font texture and set the colour. The texture holds alpha only, so
    // modulation keeps the caller's colour and lets the glyph decide the coverage.
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLES);
    for (const SceneViewGeometry::GlyphQuad& q : SceneViewGeometry::textQuads(x, y, text, glyphs)) {
        glTexCoord2d(q.s0, q.t0);
        glVertex2i(q.x0, q.y0);
        glTexCoord2d(q.s1, q.t1);
        glVertex2i(q.x1, q.y1);
        glTexCoord2d(q.s1, q.t0);
        glVertex2i(q.x1, q.y0);

        // The second triangle of the quad, sharing with the first the diagonal from (x0, y0) to
        // (x1, y1).
        glTexCoord2d(q.s0, q.t0);
        glVertex2i(q.x0, q.y0);
        glTexCoord2d(q.s0, q.t1);
        glVertex2i(q.x0, q.y1);
        glTexCoord2d(q.s1, q.t1);
        glVertex2i(q.x1, q.y1);
    }
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void SceneViewCommon::printRulersAt(int x, int y, const QString& text)
{
    glColor3d(100.0 / 255.0, 100.0 / 255.0, 100.0 / 255.0);
    glBindTexture(GL_TEXTURE_2D, m_rulersFont.texture);
    printAt(x, y, text, m_rulersFont.glyphs);
}

void SceneViewCommon::printPostAt(int x, int y, const QString& text)
{
    glColor3d(0.0, 0.0, 0.0);
    glBindTexture(GL_TEXTURE_2D, m_postFont.texture);
    printAt(x, y, text, m_postFont.glyphs);
}

void SceneViewCommon::loadProjectionViewPort()
{
    // Afterwards coordinates run from -1 to 1 over the whole viewport in both directions. The
    // former matrices are overwritten, not saved, and the model matrix is left selected.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SceneViewCommon::drawArc(const Point& center, double radius, double startAngle,
                              double arcAngle, int segments)
{
    // A line strip is not closed by OpenGL, so a full circle depends on the vertices returning to
    // their start.
    glBegin(GL_LINE_STRIP);
    for (const Point& p :
         SceneViewGeometry::arcVertices(center, radius, startAngle, arcAngle, segments))
        glVertex3d(p.x, p.y, 0.0);
    glEnd();
}

void SceneViewCommon::drawBlend(const Point& start, const Point& end, double red, double green,
                                double blue, double alpha)
{
    double color[4];
    // The current colour is saved and set again at the end, so that callers can go on drawing. The
    // filled polygon mode stays, and blending is off afterwards even if it was on before.
    glGetDoublev(GL_CURRENT_COLOR, color);

    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(red, green, blue, alpha);
    glBegin(GL_QUADS);
    glVertex2d(start.x, start.y);
    glVertex2d(end.x, start.y);
    glVertex2d(end.x, end.y);
    glVertex2d(start.x, end.y);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);

    glColor4dv(color);
}

void SceneViewCommon::doMaterialGroup(QAction* action)
{
    // The value is null when the action carries no material pointer, and then the scene is left
    // unchanged.
    if (auto* material = action->data().value<SceneMaterial*>())
        Zarvo2D::scene()->setMaterial(material);
}

void SceneViewCommon::doBoundaryGroup(QAction* action)
{
    if (auto* boundary = action->data().value<SceneBoundary*>())
        Zarvo2D::scene()->setBoundary(boundary);
}

void SceneViewCommon::messageLogged(const QOpenGLDebugMessage& message)
{
    qDebug() << message;
}
