#pragma once

#include "sceneview_post.h"

#include <array>

class QAction;
class QMenu;

/// The base of the views that show a solution in space: the zoom factor, the pan offset and the
/// three rotation angles, the orthographic projection that centres the geometry, the projection
/// presets of the context menu, rotating, rolling and panning with the mouse, zooming with the
/// wheel and to a rectangle, and the background, lighting and axis cross that the subclasses
/// paint from their paintGL.
class SceneViewCommon3D : public SceneViewPostInterface
{
    Q_OBJECT

public:
    explicit SceneViewCommon3D(PostVosmek* postVosmek, QWidget* parent = nullptr);

    QAction* actSetProjectionXY;
    QAction* actSetProjectionXZ;
    QAction* actSetProjectionYZ;

    double scale3d() const { return m_scale3d; }
    Point offset3d() const { return m_offset3d; }
    /// The angles about x, y and z in degrees.
    std::array<double, 3> rotation3d() const { return m_rotation3d; }

public slots:
    /// Scale 0.6, no pan, the oblique view (66, -35, 0); no repaint.
    void clear() override;
    void doSetProjectionXY();
    void doSetProjectionXZ();
    void doSetProjectionYZ();
    void doZoomRegion(const Point& start, const Point& end) override;

protected:
    // Set by the first clear(); a value until then.
    double m_scale3d = 0.6;
    Point m_offset3d;
    std::array<double, 3> m_rotation3d{0.0, 0.0, 0.0};

    double aspect() const { return double(viewWidth()) / std::max(1, viewHeight()); }

    void setZoom(double power) override;

    /// The orthographic projection; with setScene the view's rotation and zoom, centred on the
    /// geometry (on the axis, in x, for a solid of an axisymmetric problem unless plane).
    void loadProjection3d(bool setScene, bool plane);
    /// A vertical gradient when "View_ScalarView3DBackground" is set, else white.
    void paintBackground();
    /// Light and material when "View_ScalarView3DLighting" is set, else no lighting.
    void setLighting();
    /// The small axis cross in the lower left corner, turned with the view.
    void paintAxes();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* m_contextMenu;
};
