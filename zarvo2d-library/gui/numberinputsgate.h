#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;

/// Keeps the OK button of a dialog enabled exactly while every number input of the dialog that
/// the user can edit holds a number it accepts: a value input (ValueLineEdit) whose last
/// evaluation was refused, or a number field (LineEditDouble) without an acceptable number, an
/// empty one included, disables it. Each input says why beside itself. The gate follows the
/// inputs' texts and their enabling; inputs created later are found by watch().
class NumberInputsGate : public QObject
{
    Q_OBJECT

public:
    /// @param dialog the dialog whose inputs are watched (it owns the gate)
    /// @param ok the button to enable and disable
    /// @param othersAccepted whether the dialog's other inputs allow OK (all do when empty)
    NumberInputsGate(QWidget* dialog, QAbstractButton* ok,
                     std::function<bool()> othersAccepted = {});

    /// Watches every number input the dialog holds now, then updates the button.
    void watch();
    /// Whether every editable number input holds an accepted number.
    bool accepted() const;

public slots:
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_dialog;
    QPointer<QAbstractButton> m_ok;
    std::function<bool()> m_othersAccepted;
};
