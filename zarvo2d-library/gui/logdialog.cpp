/*
 * Shows the progress of a mesh or solve and decides when the window may go away. The constructor
 * wires the log's signals to the update slots and asks the problem which charts it needs; a chart
 * that is not needed stays a null pointer, and its slot returns at once. Each chart slot replaces
 * the whole series of its graphs, replots and moves the bar below the chart. Closing ends in
 * closeEvent(), which refuses while the problem is busy, so meshed() and solved() close the window
 * only if the problem no longer reports work when they are emitted.
 */
#include "gui/logdialog.h"

#include "gui/logdialogproblem.h"
#include "gui/logwidget.h"
#include "util/gui_utils.h"
#include "util/log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

namespace
{
// Progress bars count to this; the nonlinear and adaptivity bars grow like
// progressMaximum^(relative decrease), so a decrease by 99 % already shows 91 %.
constexpr int progressMaximum = 10000;
// Read when a dialog is built and written by showHide(), so the user's choice carries over to the
// next dialog.
const char* const showLogKey = "LogDialog/ShowLog";
constexpr int chartFontSize = 7;

const QColor graphPen = Qt::darkGray;
const QColor blueFill(0, 0, 255, 20);
const QColor redFill(255, 0, 0, 20);

QFont chartFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPointSize(chartFontSize);
    return font;
}

// Each value is marked as well as joined, so that the first step, a single point, shows.
void styleGraph(QCPGraph* graph, const QColor& fill)
{
    graph->setPen(QPen(graphPen, 1));
    graph->setBrush(QBrush(fill));
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, graphPen, graphPen, 4));
}

// A NaN or infinite value leaves the bar as it was, since converting one to int is undefined.
// QProgressBar itself ignores a value outside its range, so a result above progressMaximum does
// not move the bar either.
void setProgress(QProgressBar* bar, double value)
{
    if (std::isfinite(value))
        bar->setValue(static_cast<int>(value));
}

// progressMaximum raised to the relative decrease from the first to the last value; NaN when
// there is nothing to measure.
double decreaseProgress(const QVector<double>& values)
{
    if (values.isEmpty())
        return std::nan("");
    // A fall from 100 to 50 gives 10000^0.5 = 100, which is 1 % of the bar, and a fall from 100 to
    // 10 gives 10000^0.9, about 3981 or 40 %. A single value gives 10000^0 = 1. A last value above
    // the first gives less than 1, which setProgress() cuts to 0. If the only value is zero, 0/0
    // gives NaN and the bar stays put.
    return std::pow(progressMaximum, (values.first() - values.last()) / values.first());
}

// The label of the last icon of any dialog: a new dialog does not repeat it either.
QString& lastIconLabel()
{
    static QString label;
    return label;
}
// A chart of one point (or of equal values) has an axis of no length, on which QCustomPlot draws
// nothing readable: such an axis is widened about its value, by a decade on a logarithmic axis,
// by half a step on the axis of the steps, and by half its value (or 1 at zero) elsewhere.
void widenEmptyRange(QCPAxis* axis, double linearHalfWidth)
{
    // An axis that already has a length is left alone. Otherwise a value of 100 becomes 10 to 1000
    // on a logarithmic axis, step 1 becomes 0.5 to 1.5 on the step axis, and 8 becomes 4 to 12
    // elsewhere.
    const QCPRange range = axis->range();
    if (range.size() > 0.0)
        return;
    const double at = range.center();
    // The decade needs a positive centre, because a logarithmic axis cannot hold zero. Other
    // centres fall through to the linear cases.
    if (axis->scaleType() == QCPAxis::stLogarithmic && at > 0.0)
        axis->setRange(at / 10.0, at * 10.0);
    else if (linearHalfWidth > 0.0)
        axis->setRange(at - linearHalfWidth, at + linearHalfWidth);
    else
        axis->setRange(at - (at != 0.0 ? std::abs(at) / 2.0 : 1.0),
                       at + (at != 0.0 ? std::abs(at) / 2.0 : 1.0));
}

// Fits the axes to the data first and widens them afterwards, since the fit would undo the
// widening. The second value axis is looked at only where a chart shows it. A half width of 0
// selects widening by the value itself.
void rescaleChart(QCustomPlot* chart)
{
    chart->rescaleAxes();
    widenEmptyRange(chart->xAxis, 0.5);
    widenEmptyRange(chart->yAxis, 0.0);
    if (chart->yAxis2->visible())
        widenEmptyRange(chart->yAxis2, 0.0);
}

} // namespace

LogDialog::LogDialog(Log* log, LogDialogProblem* problem, QWidget* parent, const QString& title)
    : QDialog(parent), m_log(log), m_problem(problem)
{
    setModal(true);
    setWindowIcon(icon("run"));
    setWindowTitle(title);
    // The dialog is deleted once a close is accepted, so it must be created with new, and a caller
    // must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);

    createControls();

    // The window is fixed at two thirds of the primary screen: 1280 by 720 on a screen of 1920 by
    // 1080.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size(static_cast<int>(screen.width() * 2.0 / 3.0),
                     static_cast<int>(screen.height() * 2.0 / 3.0));
    setMinimumSize(size);
    setMaximumSize(size);

    // Centres the dialog on the active window. An offset can be negative: a window 1000 wide at x
    // = 100 puts a dialog 1280 wide at 100 - 140 = -40. Without an active window the position is
    // left to the window system.
    if (const QWidget* active = QApplication::activeWindow()) {
        move(active->pos().x() + static_cast<int>((active->width() - size.width()) / 2.0),
             active->pos().y() + static_cast<int>((active->height() - size.height()) / 2.0));
    }
}

void LogDialog::createControls()
{
    connect(m_log, &Log::errorMsg, this, &LogDialog::printError);
    connect(m_log, &Log::updateNonlinearChart, this, &LogDialog::updateNonlinearChartInfo);
    connect(m_log, &Log::updateAdaptivityChart, this, &LogDialog::updateAdaptivityChartInfo);
    connect(m_log, &Log::updateTransientChart, this, &LogDialog::updateTransientChartInfo);
    connect(m_log, &Log::addIconImg, this, &LogDialog::addIcon);

    // This widget connects itself to the same log and writes the messages; the dialog's own slots
    // handle only buttons, charts and icons. It gets no memory monitor, so its memory label stays
    // hidden.
    m_logWidget = new LogWidget(m_log, nullptr, this);
    m_logWidget->setMemoryLabelVisible(false);
    m_logWidget->setVisible(QSettings().value(showLogKey, false).toBool());

    QFont iconFont = font();
    iconFont.setPointSize(chartFontSize);
    m_lstMessage = new QListWidget(this);
    m_lstMessage->setCurrentRow(0);
    m_lstMessage->setViewMode(QListView::IconMode);
    m_lstMessage->setResizeMode(QListView::Adjust);
    m_lstMessage->setMovement(QListView::Static);
    m_lstMessage->setFlow(QListView::LeftToRight);
    m_lstMessage->setIconSize(QSize(32, 32));
    m_lstMessage->setFixedHeight(85);
    m_lstMessage->setFont(iconFont);
    m_lstMessage->setStyleSheet(
        QString("QListView { background-color: %1; border: 0px; padding: 0px; margin: 0px; }")
            .arg(palette().color(QPalette::Window).name()));

    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setEnabled(false);
    connect(btnClose, &QPushButton::clicked, this, &LogDialog::tryClose);
    btnShowHide = new QPushButton(tr("Show/hide log"), this);
    connect(btnShowHide, &QPushButton::clicked, this, &LogDialog::showHide);
    btnAbort = new QPushButton(tr("Abort"), this);
    connect(btnAbort, &QPushButton::clicked, m_problem, &LogDialogProblem::doAbortSolve);

    // Both signals go through close() and so through closeEvent(). If the problem still reports
    // meshing or solving when it emits, the close is ignored and the dialog stays open.
    connect(m_problem, &LogDialogProblem::meshed, this, &LogDialog::close);
    connect(m_problem, &LogDialogProblem::solved, this, &LogDialog::close);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnShowHide, 0, Qt::AlignRight);
    buttons->addWidget(btnAbort, 0, Qt::AlignRight);
    buttons->addWidget(btnClose, 0, Qt::AlignRight);

    auto* layout = new QVBoxLayout();
    layout->addWidget(m_lstMessage);

    // The problem is asked here, once, so its fields must be set up before the dialog is built. A
    // kind of chart not needed now is not added later.
    if (m_problem->numAdaptiveFields() > 0 || m_problem->isNonlinear() ||
        m_problem->isTransient()) {
        auto* charts = new QHBoxLayout();
        createCharts(charts);
        layout->addLayout(charts, 4);
    } else {
        // Without charts the log is the main content, so it is shown whatever the stored setting
        // says. The setting itself is not changed.
        m_logWidget->setVisible(true);
    }

    layout->addWidget(m_logWidget, 1);
    layout->addStretch();
    layout->addLayout(buttons);
    setLayout(layout);
}

// Creates a chart with the parts common to all three kinds. Scales, graphs and the visibility of
// the second value axis are left to createCharts().
QCustomPlot* LogDialog::createChart(const QString& title, const QString& xLabel,
                                    const QString& yLabel)
{
    const QFont small = chartFont(this);
    QFont titleFont = font();
    titleFont.setWeight(75);

    auto* chart = new QCustomPlot(this);
    // The new row 0 pushes the plot area down to row 1 and makes room for the title above it.
    chart->plotLayout()->insertRow(0);
    chart->plotLayout()->addElement(0, 0, new QCPTextElement(chart, title, titleFont));

    for (QCPAxis* axis : {chart->xAxis, chart->yAxis, chart->yAxis2}) {
        axis->setTickLabelFont(small);
        axis->setLabelFont(small);
    }
    chart->xAxis->setLabel(xLabel);
    chart->xAxis->ticker()->setTickStepStrategy(QCPAxisTicker::tssReadability);
    chart->yAxis->setLabel(yLabel);
    return chart;
}

// Adds the needed charts from left to right as time steps, nonlinear solver and adaptivity, each
// in a column of equal width with its progress bar below. The members set here are what the update
// slots test and fill.
void LogDialog::createCharts(QHBoxLayout* chartsLayout)
{
    // The bar is passed as a reference to the member pointer, so creating it here also sets the
    // member that the update slot uses.
    auto column = [&](QCustomPlot* chart, QProgressBar*& progress) {
        progress = new QProgressBar(this);
        progress->setMaximum(progressMaximum);
        progress->setVisible(true);
        auto* layout = new QVBoxLayout();
        layout->addWidget(chart, 1);
        layout->addWidget(progress);
        chartsLayout->addLayout(layout, 1);
    };
    // Scale and ticker are changed together: with the scale alone, the ticks would still be placed
    // at linear steps.
    auto logarithmic = [](QCPAxis* axis) {
        axis->setScaleType(QCPAxis::stLogarithmic);
        axis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog()));
    };
    auto showLegend = [this](QCustomPlot* chart) {
        chart->legend->setVisible(true);
        chart->legend->setFont(chartFont(this));
    };

    if (m_problem->isTransient()) {
        m_timeChart =
            createChart(tr("Transient problem"), tr("number of steps"), tr("step length"));
        m_timeChart->yAxis2->setVisible(true);
        m_timeChart->yAxis2->setLabel(tr("total time"));
        m_timeTimeStepGraph = m_timeChart->addGraph(m_timeChart->xAxis, m_timeChart->yAxis);
        m_timeTimeStepGraph->setName(tr("step length"));
        styleGraph(m_timeTimeStepGraph, blueFill);
        // Total time has its own axis on the right, because it grows with each step while the step
        // length may stay small.
        m_timeTimeTotalGraph = m_timeChart->addGraph(m_timeChart->xAxis, m_timeChart->yAxis2);
        m_timeTimeTotalGraph->setName(tr("total time"));
        styleGraph(m_timeTimeTotalGraph, redFill);
        showLegend(m_timeChart);
        column(m_timeChart, m_timeProgress);
    }

    if (m_problem->isNonlinear()) {
        m_nonlinearChart = createChart(tr("Nonlinear solver"), tr("number of iterations"),
                                       tr("rel. change of sln. (%)"));
        m_nonlinearChart->setFont(chartFont(this));
        logarithmic(m_nonlinearChart->yAxis);
        m_nonlinearErrorGraph =
            m_nonlinearChart->addGraph(m_nonlinearChart->xAxis, m_nonlinearChart->yAxis);
        styleGraph(m_nonlinearErrorGraph, blueFill);
        column(m_nonlinearChart, m_nonlinearProgress);
    }

    if (m_problem->numAdaptiveFields() > 0) {
        m_adaptivityChart = createChart(tr("Adaptivity"), tr("number of iterations"), tr("error"));
        logarithmic(m_adaptivityChart->yAxis);
        m_adaptivityChart->yAxis2->setVisible(true);
        m_adaptivityChart->yAxis2->setLabel(tr("number of DOFs"));
        m_adaptivityErrorGraph =
            m_adaptivityChart->addGraph(m_adaptivityChart->xAxis, m_adaptivityChart->yAxis);
        m_adaptivityErrorGraph->setName(tr("error"));
        styleGraph(m_adaptivityErrorGraph, blueFill);
        m_adaptivityDOFsGraph =
            m_adaptivityChart->addGraph(m_adaptivityChart->xAxis, m_adaptivityChart->yAxis2);
        m_adaptivityDOFsGraph->setName(tr("DOFs"));
        styleGraph(m_adaptivityDOFsGraph, redFill);
        showLegend(m_adaptivityChart);
        column(m_adaptivityChart, m_adaptivityProgress);
    }
}

// Neither argument is used here, as the log widget receives the same signal and writes the text.
// The log is made visible for this dialog only; the stored setting stays as it was.
void LogDialog::printError(const QString& module, const QString& message)
{
    btnAbort->setEnabled(false);
    btnClose->setEnabled(true);
    m_logWidget->setVisible(true);
}

void LogDialog::updateNonlinearChartInfo(SolverZarvo::Phase phase, const QVector<double> steps,
                                         const QVector<double> relativeChangeOfSolutions)
{
    if (!m_nonlinearChart)
        return;

    m_nonlinearErrorGraph->setData(steps, relativeChangeOfSolutions);
    rescaleChart(m_nonlinearChart);
    m_nonlinearChart->replot();

    // The formula reaches the full bar only when the last change is zero, so a finished solver
    // sets it directly.
    if (phase == SolverZarvo::Phase_Finished)
        m_nonlinearProgress->setValue(progressMaximum);
    else
        setProgress(m_nonlinearProgress, decreaseProgress(relativeChangeOfSolutions));
}

// Rebuilds the series from the problem's stored records on each call. For adaptivityStep = 3 it
// reads the records 0, 1 and 2 and plots them at 1, 2 and 3, so all steps below adaptivityStep
// must be stored already.
void LogDialog::updateAdaptivityChartInfo(const FieldInfo* fieldInfo, int timeStep,
                                          int adaptivityStep)
{
    if (!m_adaptivityChart)
        return;

    QVector<double> steps;
    QVector<double> errors;
    QVector<double> dofs;
    for (int step = 0; step < adaptivityStep; step++) {
        const LogDialogProblem::AdaptivityStepDetail detail =
            m_problem->adaptivityStepDetail(fieldInfo, timeStep, step);
        steps.append(step + 1);
        errors.append(detail.error);
        dofs.append(detail.dofs);
    }

    m_adaptivityErrorGraph->setData(steps, errors);
    m_adaptivityDOFsGraph->setData(steps, dofs);
    rescaleChart(m_adaptivityChart);
    m_adaptivityChart->replot();

    // The larger of the error decrease and the share of the allowed steps taken; a measure that
    // cannot be formed (no step yet, no steps allowed) does not count.
    const double byError = decreaseProgress(errors);
    // The cast keeps the division from being done in integers. With 3 of 10 steps taken this is
    // 3000; if the error fell from 100 to 10 as well, the bar shows the larger value, 3981.
    const double bySteps = static_cast<double>(adaptivityStep) /
                           m_problem->adaptivitySteps(fieldInfo) * progressMaximum;
    // std::max() gives no dependable answer with a NaN, so both values are tested before they are
    // compared. If neither is finite, setProgress() leaves the bar unchanged.
    if (std::isfinite(byError) && std::isfinite(bySteps))
        setProgress(m_adaptivityProgress, std::max(byError, bySteps));
    else
        setProgress(m_adaptivityProgress, std::isfinite(byError) ? byError : bySteps);
}

void LogDialog::updateTransientChartInfo(double actualTime)
{
    if (!m_timeChart)
        return;

    const QList<double> lengths = m_problem->timeStepLengths();
    QVector<double> steps;
    QVector<double> stepLengths;
    QVector<double> totalTimes;
    // The total is a running sum: step lengths 0.1, 0.2 and 0.4 give the totals 0.1, 0.3 and 0.7.
    double total = 0.0;
    for (int i = 0; i < lengths.size(); i++) {
        total += lengths[i];
        steps.append(i + 1);
        stepLengths.append(lengths[i]);
        totalTimes.append(total);
    }

    m_timeTimeStepGraph->setData(steps, stepLengths);
    // Both value axes start at zero, so the height of a curve can be read as its size. The tests
    // for empty lists matter, since there is then no largest or last element to read.
    if (!stepLengths.isEmpty())
        m_timeChart->yAxis->setRange(0,
                                     *std::max_element(stepLengths.cbegin(), stepLengths.cend()));
    m_timeTimeTotalGraph->setData(steps, totalTimes);
    if (!totalTimes.isEmpty())
        m_timeChart->yAxis2->setRange(0, totalTimes.last());
    m_timeTimeStepGraph->rescaleKeyAxis();
    m_timeChart->replot();

    // At time 2.5 of a total of 10 the bar stands at 2500. A total time of zero gives no finite
    // value, and the bar stays where it is.
    setProgress(m_timeProgress, actualTime * progressMaximum / m_problem->totalTime());
}

void LogDialog::addIcon(const QIcon& icn, const QString& label)
{
    QString& last = lastIconLabel();
    if (label != last) {
        // Constructing the item with the list as parent adds it to the list, which then owns it.
        auto* item = new QListWidgetItem(icn, label, m_lstMessage);
        item->setTextAlignment(Qt::AlignHCenter);
        // Draws the new icon at once, without waiting for a solve that may be holding up the event
        // loop.
        m_lstMessage->repaint();
    }
    // Only neighbouring repeats are dropped: the labels A, A, B, A give the icons A, B, A.
    last = label;
}

bool LogDialog::isBusy() const
{
    return m_problem->isMeshing() || m_problem->isSolving();
}

// The handler of QDialog is not called, because it would call reject(), and reject() here calls
// close() again.
void LogDialog::closeEvent(QCloseEvent* event)
{
    if (isBusy())
        event->ignore();
    else
        event->accept();
}

// While the problem is busy this only asks it to stop. The dialog stays open until a later close
// is accepted.
void LogDialog::reject()
{
    if (isBusy())
        m_problem->doAbortSolve();
    else
        close();
}

void LogDialog::tryClose()
{
    if (m_problem->isSolving())
        m_log->printError(tr("Solver"), tr("Solution is being aborted."));
    else
        close();
}

void LogDialog::showHide()
{
    // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
    // false whenever the dialog is not on screen.
    const bool show = m_logWidget->isHidden();
    m_logWidget->setVisible(show);
    repaint();
    QSettings().setValue(showLogKey, show);
}
