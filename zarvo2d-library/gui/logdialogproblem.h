#pragma once

#include <QList>
#include <QObject>

class FieldInfo;

/// What the solver progress dialog asks of the problem it watches: whether it meshes or solves,
/// which charts it needs, the data those charts show, and the abort request. The problem driver
/// answers through an object of this kind; its signals meshed() and solved() close the dialog.
class LogDialogProblem : public QObject
{
    Q_OBJECT

public:
    /// The record of one stored solution of an adaptivity step.
    struct AdaptivityStepDetail {
        double error = 0.0; ///< the adaptivity error
        int dofs = 0;       ///< the number of degrees of freedom
    };

    explicit LogDialogProblem(QObject* parent = nullptr) : QObject(parent) {}

    virtual bool isMeshing() const = 0;
    virtual bool isSolving() const = 0;
    /// Whether any field is transient.
    virtual bool isTransient() const = 0;
    /// Whether any field is nonlinear.
    virtual bool isNonlinear() const = 0;
    /// How many fields adapt.
    virtual int numAdaptiveFields() const = 0;
    /// The lengths of the time steps taken so far, one per step.
    virtual QList<double> timeStepLengths() const = 0;
    /// The total time of a transient problem.
    virtual double totalTime() const = 0;
    /// The largest number of adaptivity steps of the field.
    virtual int adaptivitySteps(const FieldInfo* fieldInfo) const = 0;
    /// The run-time record of the field's stored normal solution at that time step and
    /// adaptivity step (the solution must be stored).
    virtual AdaptivityStepDetail adaptivityStepDetail(const FieldInfo* fieldInfo, int timeStep,
                                                      int adaptivityStep) const = 0;

public slots:
    /// Asks the running mesh or solve to stop.
    virtual void doAbortSolve() = 0;

signals:
    void meshed();
    void solved();
};
