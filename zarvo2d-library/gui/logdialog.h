#pragma once

#include "vosmek2d/solverzarvo.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QVector>

class FieldInfo;
class Log;
class LogDialogProblem;
class LogWidget;
class QCPGraph;
class QCustomPlot;
class QHBoxLayout;
class QListWidget;
class QProgressBar;
class QPushButton;

/// The modal progress dialog of one mesh or solve: a row of icons for finished steps, the
/// convergence charts the problem needs (time stepping, nonlinear solver, adaptivity) with their
/// progress bars, a log widget and the buttons to abort and close.
///
/// While the problem meshes or solves the dialog cannot be closed: Escape aborts the solve and
/// Close is enabled only after an error was logged. The problem's meshed() and solved() close it;
/// it deletes itself on close. Setting "LogDialog/ShowLog" (bool, false) keeps whether the log
/// is shown.
class LogDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param log the log whose errors, chart data and icons the dialog shows.
    /// @param problem the problem being meshed or solved (borrowed; must outlive the dialog).
    LogDialog(Log* log, LogDialogProblem* problem, QWidget* parent = nullptr,
              const QString& title = tr("Progress..."));

public slots:
    /// An error anywhere: Abort off, Close on, the log shown.
    void printError(const QString& module, const QString& message);
    void updateNonlinearChartInfo(SolverZarvo::Phase phase, const QVector<double> steps,
                                  const QVector<double> relativeChangeOfSolutions);
    void updateAdaptivityChartInfo(const FieldInfo* fieldInfo, int timeStep, int adaptivityStep);
    void updateTransientChartInfo(double actualTime);
    /// Adds an item unless the label is the one of the previous call (of any dialog).
    void addIcon(const QIcon& icn, const QString& label);
    /// Escape: aborts a running mesh or solve, else closes.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void tryClose();
    void showHide();

private:
    void createControls();
    void createCharts(QHBoxLayout* chartsLayout);
    QCustomPlot* createChart(const QString& title, const QString& xLabel, const QString& yLabel);
    bool isBusy() const;

    Log* m_log;
    LogDialogProblem* m_problem;

    LogWidget* m_logWidget = nullptr;

    QPushButton* btnClose = nullptr;
    QPushButton* btnAbort = nullptr;
    QPushButton* btnShowHide = nullptr;

    QCustomPlot* m_nonlinearChart = nullptr;
    QCPGraph* m_nonlinearErrorGraph = nullptr;
    QProgressBar* m_nonlinearProgress = nullptr;

    QCustomPlot* m_adaptivityChart = nullptr;
    QCPGraph* m_adaptivityErrorGraph = nullptr;
    QCPGraph* m_adaptivityDOFsGraph = nullptr;
    QProgressBar* m_adaptivityProgress = nullptr;

    QCustomPlot* m_timeChart = nullptr;
    QCPGraph* m_timeTimeStepGraph = nullptr;
    QCPGraph* m_timeTimeTotalGraph = nullptr;
    QProgressBar* m_timeProgress = nullptr;

    QListWidget* m_lstMessage = nullptr;
};
