#pragma once

#include "sceneview_common2d.h"

/// The line along which a chart samples a quantity: start and end, the number of points and
/// whether the chart runs from the end to the start. A chart over time has start = end.
struct ChartLine {
    Point start;
    Point end;
    int numberOfPoints = 0;
    bool reverse = false;

    ChartLine() = default;
    ChartLine(const Point& start, const Point& end, int numberOfPoints = 0, bool reverse = false)
        : start(start), end(end), numberOfPoints(numberOfPoints), reverse(reverse)
    {
    }

    /// The evenly spaced sample points from start to end (from end to start when reversed);
    /// none for zero points. Callers pass 0 or at least 2 points.
    QList<Point> samplePoints() const;
};

/// The small geometry preview beside the chart: the edges of the geometry and the chart's line
/// as an arrow from its start to its end, or as one point for a chart over time.
class SceneViewPreprocessorChart : public SceneViewCommon2D
{
    Q_OBJECT

public:
    explicit SceneViewPreprocessorChart(QWidget* parent = nullptr);

    /// Copies the line and repaints.
    void setChartLine(const ChartLine& chartLine);
    const ChartLine& chartLine() const { return m_chartLine; }

public slots:
    /// Redraws (fonts included) only when the problem is solved.
    void refresh() override;
    /// Zooms to the geometry only when the problem is solved; the view state is kept otherwise.
    void clear() override;
    /// Fits the region into 90 % of the view, leaving no room for rulers.
    void doZoomRegion(const Point& start, const Point& end) override;

protected:
    void paintGL() override;

private:
    ChartLine m_chartLine;
};
