/*
 * Builds the plot and the checkable view action, and keeps the action in step with the problem.
 * Signals of the scene and the problem that can change whether a solution exists all lead to one
 * slot, which asks the problem afresh.
 */
#include "chartview.h"

#include "scene.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"

#include <QAction>
#include <QHBoxLayout>
#include <qcustomplot.h>

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    m_viewAction = new QAction(icon("chart"), tr("Chart"), this);
    m_viewAction->setShortcut(tr("Ctrl+6"));
    m_viewAction->setCheckable(true);

    connect(Zarvo2D::scene(), &Scene::cleared, this, &ChartView::setControls);
    connect(Zarvo2D::scene(), &Scene::invalidated, this, &ChartView::setControls);
    connect(Zarvo2D::problem(), &Problem::meshed, this, &ChartView::setControls);
    connect(Zarvo2D::problem(), &Problem::solved, this, &ChartView::setControls);

    m_plot = new QCustomPlot(this);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_plot->addGraph();
    m_plot->graph(0)->setLineStyle(QCPGraph::lsLine);

    auto* layout = new QHBoxLayout();
    layout->addWidget(m_plot);
    setLayout(layout);

    // No signal may come for a problem that is already solved, so the first state is set here.
    setControls();
}

void ChartView::setControls()
{
    m_viewAction->setEnabled(Zarvo2D::problem()->isSolved());
}
