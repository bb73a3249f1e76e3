#pragma once

#include <QWidget>

class QAction;
class QCustomPlot;

/// The view area of the chart tool: one plot whose first graph the chart panel fills, and the
/// checkable view action "Chart" that is enabled exactly while the problem holds a solution.
class ChartView : public QWidget
{
    Q_OBJECT

public:
    explicit ChartView(QWidget* parent = nullptr);

    /// The plot (a child of the view): range dragging and wheel zoom on, one line graph.
    QCustomPlot* plot() const { return m_plot; }
    QAction* viewAction() const { return m_viewAction; }

public slots:
    /// Enables the view action exactly when the problem is solved.
    void setControls();

private:
    QAction* m_viewAction;
    QCustomPlot* m_plot;
};
