/*
 * Public fields stand behind the overridden queries, so a changed field shows at the next call
 * without a signal being sent. finishSolve() is the one method here that emits.
 */
#pragma once

// A problem for the progress dialog whose answers the test sets.

#include "gui/logdialogproblem.h"

#include <QMap>
#include <QPair>

class FakeLogDialogProblem : public LogDialogProblem
{
public:
    bool meshing = false;
    bool solving = false;
    bool transient = false;
    bool nonlinear = false;
    int adaptiveFields = 0;
    QList<double> lengths;
    double total = 1.0;
    int allowedAdaptivitySteps = 1;
    QMap<QPair<int, int>, AdaptivityStepDetail> details; // (time step, adaptivity step)
    int aborts = 0;

    bool isMeshing() const override { return meshing; }
    bool isSolving() const override { return solving; }
    bool isTransient() const override { return transient; }
    bool isNonlinear() const override { return nonlinear; }
    int numAdaptiveFields() const override { return adaptiveFields; }
    QList<double> timeStepLengths() const override { return lengths; }
    double totalTime() const override { return total; }
    int adaptivitySteps(const FieldInfo*) const override { return allowedAdaptivitySteps; }
    AdaptivityStepDetail adaptivityStepDetail(const FieldInfo*, int timeStep,
                                              int adaptivityStep) const override
    {
        // A step without an entry gives a default-constructed detail instead of failing.
        return details.value({timeStep, adaptivityStep});
    }

    // The abort is only counted; "solving" stays as it is until the test calls finishSolve().
    void doAbortSolve() override { aborts++; }

    // The flag is cleared before the signal, so slots called by it already see isSolving() as
    // false.
    void finishSolve()
    {
        solving = false;
        emit solved();
    }
};
