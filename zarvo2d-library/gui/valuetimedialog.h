#pragma once

#include "value.h"

#include <QDialog>

class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;
class ValueLineEdit;

/// The editor of a quantity as a function of time: a Python expression in the variable "time",
/// checked as it is typed, plotted over the problem's total time, with a few ready-made shapes
/// scaled to it. Ok returns the text as typed; the caller evaluates it.
class ValueTimeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ValueTimeDialog(QWidget* parent = nullptr);
    /// Saves the window geometry.
    ~ValueTimeDialog() override;

    /// The value's text into the expression (which checks it), then the plot.
    void setValue(const Value& value);
    /// The expression's text as a value.
    Value value() const;

private slots:
    void doAccept();
    void doReject();
    void checkExpression();
    void plotFunction();
    void presetsChanged(int index);

private:
    void createControls();
    bool totalTime(double* time) const;

    // Whether a check of this dialog has run the start-up script already.
    bool m_startupScriptRun = false;

    QCustomPlot* chartTime = nullptr;
    QLineEdit* txtFunction = nullptr;
    QComboBox* cmbPresets = nullptr;
    ValueLineEdit* txtTimeTotal = nullptr;
    QLabel* lblInfoError = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnClose = nullptr;
};
