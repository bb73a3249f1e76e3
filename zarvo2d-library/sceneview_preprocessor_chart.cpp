/*
 * Computes the evenly spaced points at which a chart samples its line, and draws a preview of that
 * line over the edges of the geometry. The view holds its own copy of the line: setting a new one
 * stores it and triggers the repaint, and painting reads only that copy, choosing between a point
 * and an arrow.
 */
#include "sceneview_preprocessor_chart.h"

#include "scene.h"
#include "util/global.h"
#include "vosmek2d/problem.h"

#include <algorithm>

QList<Point> ChartLine::samplePoints() const
{
    QList<Point> points;
    if (numberOfPoints == 0)
        return points;
    // n points enclose n - 1 intervals, so both ends are sampled: x from 0 to 10 with 5 points
    // gives dx = 2.5 and 0, 2.5, 5, 7.5, 10.
    const double dx = (end.x - start.x) / (numberOfPoints - 1);
    const double dy = (end.y - start.y) / (numberOfPoints - 1);
    for (int i = 0; i < numberOfPoints; i++) {
        const Point point(start.x + i * dx, start.y + i * dy);
        if (reverse)
            points.prepend(point);
        else
            points.append(point);
    }
    return points;
}

SceneViewPreprocessorChart::SceneViewPreprocessorChart(QWidget* parent)
    : SceneViewCommon2D(nullptr, parent)
{
    setMinimumSize(100, 50);
}

void SceneViewPreprocessorChart::setChartLine(const ChartLine& chartLine)
{
    m_chartLine = chartLine;
    updateGL();
}

void SceneViewPreprocessorChart::refresh()
{
    if (Zarvo2D::problem()->isSolved())
        SceneViewCommon::refresh();
}

void SceneViewPreprocessorChart::clear()
{
    if (Zarvo2D::problem()->isSolved())
        doZoomBestFit();
}

void SceneViewPreprocessorChart::doZoomRegion(const Point& start, const Point& end)
{
    // The fit works on a local view state, so its scale and offset must be stored back in the
    // members to take effect.
    SceneViewGeometry::View2D view = view2D();
    SceneViewGeometry::zoomToRegionPlain(view, start, end);
    m_scale2d = view.scale;
    m_offset2d = view.offset;
    setZoom(0);
}

void SceneViewPreprocessorChart::paintGL()
{
    if (!isDrawable())
        return;
    makeCurrentForPaint();
    glClearColor(1.0, 1.0, 1.0, 0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    loadProjection2d(true);
    paintEdges(1.0);

    const RectPoint box = Zarvo2D::scene()->boundingBox();
    const double size = std::max(box.width(), box.height());
    glColor3d(1.0, 0.1, 0.1);
    glLineWidth(2.0);
    // Coinciding ends give an arrow no direction, hence the exact comparison before a head is
    // computed.
    if (m_chartLine.start == m_chartLine.end) {
        glPointSize(5.0);
        glBegin(GL_POINTS);
        glVertex2d(m_chartLine.start.x, m_chartLine.start.y);
        glEnd();
    } else {
        glBegin(GL_LINES);
        glVertex2d(m_chartLine.start.x, m_chartLine.start.y);
        glVertex2d(m_chartLine.end.x, m_chartLine.end.y);
        glEnd();

        const auto head =
            SceneViewGeometry::chartArrowHead(m_chartLine.start, m_chartLine.end, size);
        glLineWidth(1.0);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBegin(GL_TRIANGLES);
        for (const Point& p : head)
            glVertex2d(p.x, p.y);
        glEnd();
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}
