#pragma once

#include "sceneview_post.h"

/// The base of every planar view: the zoom factor and the model point at the centre, the
/// conversions between widget pixels and model coordinates, the 2-D projection, zooming by
/// steps, by the wheel about the mouse and to a rectangle, panning with the mouse and the arrow
/// keys, the dragged zoom rectangle, and the grid, rulers, ruler markers and axis arrows that the
/// subclasses paint from their paintGL.
class SceneViewCommon2D : public SceneViewPostInterface
{
    Q_OBJECT

public:
    explicit SceneViewCommon2D(PostVosmek* postVosmek, QWidget* parent = nullptr);

    /// The model point under widget pixel (x, y), y downwards.
    Point position(double x, double y) const;
    Point position(const Point& point) const { return position(point.x, point.y); }
    /// Window pixels (origin bottom left, y upwards) of a model point.
    Point transform(const Point& point) const;

    double scale() const { return m_scale2d; }
    Point offset() const { return m_offset2d; }

public slots:
    /// Scale 1, centre (0, 0), no zoom rectangle; no repaint.
    void clear() override;
    void doZoomRegion(const Point& start, const Point& end) override;

protected:
    double m_scale2d = 1.0;
    Point m_offset2d;

    /// Pixels at the right that a zoom to a region leaves free (the colour bar); none here.
    virtual double reservedRightWidth() const { return 0.0; }
    /// A view at its best fit is fitted again (a resize, a colour bar that comes or goes): the
    /// paint that follows draws it.
    void keepBestFit();
    void resizeGL(int w, int h) override;
    /// The view state at the size drawn into.
    SceneViewGeometry::View2D view2D() const;
    /// Pixel width of the left ruler band and pixel height of the bottom one.
    Point rulersAreaSize() const;

    void setZoom(double power) override;
    /// While set, a zoom changes the view state without repainting.
    bool m_quietZoom = false;
    std::vector<double> zoomState() const override;
    void setZoomState(const std::vector<double>& state) override;

    void loadProjection2d(bool setScene = false);
    /// Window pixels with the origin at the bottom left.
    void loadProjectionPixels();

    void paintGrid();
    void paintRulers();
    void paintRulersHints();
    void paintAxes();
    void paintZoomRegion();
    /// The scene's edges in the geometry colour: straight ones as lines, the others as arcs.
    void paintEdges(double lineWidth);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private slots:
    void updatePosition(const Point& point);
};
