#pragma once

#include "sceneview_geometry.h"
#include "util/point.h"

#include <QGLWidget>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QOpenGLDebugMessage;
class SceneNode;

/// The mouse and key mode that a view reports to the main window.
enum MouseSceneMode {
    MouseSceneMode_Nothing = 0,
    MouseSceneMode_Pan = 1,
    MouseSceneMode_Rotate = 2,
    MouseSceneMode_ControlShift = 3,
    MouseSceneMode_Control = 4
};

/// What the 2-D post-processor view picks with the mouse.
enum SceneModePostprocessor {
    SceneModePostprocessor_Empty = 0,
    SceneModePostprocessor_LocalValue = 1,
    SceneModePostprocessor_SurfaceIntegral = 2,
    SceneModePostprocessor_VolumeIntegral = 3
};

// The views' signals carry these through queued connections and signal spies.
Q_DECLARE_METATYPE(Point)
Q_DECLARE_METATYPE(MouseSceneMode)
Q_DECLARE_METATYPE(SceneModePostprocessor)

/// The base of every OpenGL view: the mouse and zoom-rectangle state, two fonts baked into alpha
/// textures for text drawn with OpenGL (the rulers font and the post font), text, arcs and
/// blended rectangles, the zoom slots, grabbing and saving the picture, the two action groups
/// that assign markers to the selection, and the signals through which a view reports the mouse
/// and its texts. It draws nothing by itself.
///
/// GUI thread only; every OpenGL call happens with the view's context current.
class SceneViewCommon : public QGLWidget
{
    Q_OBJECT

public:
    explicit SceneViewCommon(QWidget* parent = nullptr);
    ~SceneViewCommon() override;

    /// The main window's zoom-region action (not owned).
    QAction* m_actSceneZoomRegion = nullptr;

    virtual QIcon iconView() { return QIcon(); }
    virtual QString labelView() { return QString(); }

    /// The picture of the view at w x h pixels, drawn off-screen into a frame buffer object; at
    /// the widget's size when either is not positive. The context argument is not needed.
    QPixmap renderScenePixmap(int w = 0, int h = 0, bool useContext = false);
    /// Saves renderScenePixmap(w, h) as PNG; a failure is logged with the file name and the
    /// reason. False when no picture was saved.
    bool saveImageToFile(const QString& fileName, int w = 0, int h = 0);
    /// Why the view cannot be drawn into a picture here (a platform without OpenGL, as the
    /// offscreen one); empty when it can.
    QString pictureRefusal();

    /// Asks for the name of a file to save: (parent, caption, folder, filter) -> name, empty when
    /// cancelled. QFileDialog::getSaveFileName unless a test puts its own runner in place (an
    /// empty function restores the dialog).
    using SaveFileNameRunner =
        std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setSaveFileNameRunner(const SaveFileNameRunner& runner);

    /// The glyph cells ("m") of the two fonts in pixels.
    Point rulersFontCell() const { return SceneViewGeometry::glyphCell(m_rulersFont.glyphs); }
    Point postFontCell() const { return SceneViewGeometry::glyphCell(m_postFont.glyphs); }

signals:
    void mouseMoved(const Point& position);
    void mousePressed();
    void mousePressed(const Point& point);
    void postprocessorModeGroupChanged(SceneModePostprocessor sceneModePostprocessor);
    void mouseSceneModeChanged(MouseSceneMode mouseSceneMode);
    void labelCenter(const QString& center);
    void labelRight(const QString& right);

public slots:
    void doZoomBestFit();
    void doZoomIn();
    void doZoomOut();
    virtual void doZoomRegion(const Point& start, const Point& end) {}
    virtual void refresh();
    virtual void clear() {}

protected:
    /// A font baked into an alpha texture: its family and size and the glyphs of 32 to 127.
    struct BakedFont {
        GLuint texture = 0;
        QString family;
        int pointSize = 0;
        SceneViewGeometry::GlyphTable glyphs{};
    };

    QWidget* m_parent;
    QPoint m_lastPos;
    SceneNode* m_nodeLast = nullptr;
    bool m_zoomRegion = false;
    Point m_zoomRegionPos;
    QActionGroup* m_materialGroup;
    QActionGroup* m_boundaryGroup;
    BakedFont m_rulersFont;
    BakedFont m_postFont;

    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void closeEvent(QCloseEvent* event) override;

    /// The size drawn into: the widget's, or the off-screen picture's while one is rendered.
    int viewWidth() const { return m_renderSize.isValid() ? m_renderSize.width() : width(); }
    int viewHeight() const { return m_renderSize.isValid() ? m_renderSize.height() : height(); }
    /// paintGL draws only while the view is shown or an off-screen picture is rendered.
    bool isDrawable() const { return isVisible() || m_renderSize.isValid(); }
    /// True while an off-screen picture is drawn: the window is not repainted meanwhile.
    bool isRenderingPicture() const { return m_renderSize.isValid(); }

    virtual void setZoom(double power) {}
    /// The zoom and offset of the view (empty where a picture of another size is not fitted
    /// anew), and their restoration after such a picture.
    virtual std::vector<double> zoomState() const { return {}; }
    virtual void setZoomState(const std::vector<double>& state) {}
    /// Whether the view shows the best fit, which a picture of another size then fits anew;
    /// any other zoom or pan ends it.
    bool m_bestFit = false;
    /// Whether the view shows a region zoomed to (a script's, say), which a resize or a picture
    /// of another size then fits anew, so that the region stays beside the colour bar; any other
    /// zoom or pan ends it, as it ends the best fit.
    bool m_regionFit = false;
    Point m_regionStart;
    Point m_regionEnd;
    void endFit()
    {
        m_bestFit = false;
        m_regionFit = false;
    }
    /// makeCurrent for painting on the screen; an off-screen picture keeps its frame buffer.
    void makeCurrentForPaint()
    {
        if (!m_renderSize.isValid())
            makeCurrent();
    }

    void printAt(int x, int y, const QString& text, const SceneViewGeometry::GlyphTable& glyphs);
    void printRulersAt(int x, int y, const QString& text);
    void printPostAt(int x, int y, const QString& text);
    void loadProjectionViewPort();

    /// The VTK file an export writes: the name given, or one asked for in the folder of the last
    /// export ("General/LastVTKDir"), with ".vtk" appended when it lacks it and an existing file
    /// of the name removed. Empty when the dialog is cancelled.
    QString vtkExportFileName(const QString& fileName);
    /// Remembers the file's folder as the last export folder unless it is the temporary folder.
    static void rememberVtkFolder(const QString& fileName);
    void drawArc(const Point& center, double radius, double startAngle, double arcAngle,
                 int segments);
    void drawBlend(const Point& start, const Point& end, double red, double green, double blue,
                   double alpha);

    /// Bakes the configured fonts again when their family or size changed.
    void refreshFonts();

private slots:
    void doMaterialGroup(QAction* action);
    void doBoundaryGroup(QAction* action);
    void messageLogged(const QOpenGLDebugMessage& message);

private:
    void refreshFont(BakedFont& font, const QString& family, int pointSize);
    void initFont(BakedFont& font);

    QSize m_renderSize;
};
