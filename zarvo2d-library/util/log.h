#pragma once

#include "vosmek2d/solverzarvo.h"

#include <QIcon>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

class FieldInfo;

Q_DECLARE_OPAQUE_POINTER(const FieldInfo*)
Q_DECLARE_METATYPE(const FieldInfo*)

/// The application's message sink. Whoever reports progress or trouble calls it with a module
/// (who speaks) and a text; the log only turns each call into a signal. It also relays the chart
/// data of the nonlinear solver, of adaptivity and of time stepping and the icons of finished
/// steps to the progress dialog.
///
/// Calls come from the GUI thread, the calculation thread and script threads. Receivers on the
/// GUI thread connected the automatic way get the signals queued, in the order of emission; the
/// chart argument types are registered for that when the log is made. The log holds no state.
class Log : public QObject
{
    Q_OBJECT

public:
    Log();

    void printHeading(const QString& message) { emit headingMsg(message); }
    void printMessage(const QString& module, const QString& message)
    {
        emit messageMsg(module, message);
    }
    void printError(const QString& module, const QString& message)
    {
        emit errorMsg(module, message);
    }
    void printWarning(const QString& module, const QString& message)
    {
        emit warningMsg(module, message);
    }
    void printDebug(const QString& module, const QString& message)
    {
        emit debugMsg(module, message);
    }

    /// @param steps the iteration numbers; @param relativeChangeOfSolutions the relative change
    /// of the solution in percent, one per iteration.
    void updateNonlinearChartInfo(SolverZarvo::Phase phase, const QVector<double>& steps,
                                  const QVector<double>& relativeChangeOfSolutions)
    {
        emit updateNonlinearChart(phase, steps, relativeChangeOfSolutions);
    }
    void updateAdaptivityChartInfo(const FieldInfo* fieldInfo, int timeStep, int adaptivityStep)
    {
        emit updateAdaptivityChart(fieldInfo, timeStep, adaptivityStep);
    }
    void updateTransientChartInfo(double actualTime) { emit updateTransientChart(actualTime); }
    void addIcon(const QIcon& icn, const QString& label) { emit addIconImg(icn, label); }

signals:
    void headingMsg(const QString& message);
    void messageMsg(const QString& module, const QString& message);
    void errorMsg(const QString& module, const QString& message);
    void warningMsg(const QString& module, const QString& message);
    void debugMsg(const QString& module, const QString& message);

    void updateNonlinearChart(SolverZarvo::Phase phase, const QVector<double> steps,
                              const QVector<double> relativeChangeOfSolutions);
    void updateAdaptivityChart(const FieldInfo* fieldInfo, int timeStep, int adaptivityStep);
    void updateTransientChart(double actualTime);
    void addIconImg(const QIcon& icn, const QString& label);
};
