#pragma once

#include <QLineEdit>

class QDoubleValidator;
class QKeyEvent;

/// A one-line edit for a floating-point number, written with "." as the decimal point; the comma
/// key is ignored. A text that is no number of the bounds (an empty one included: it is not 0)
/// turns the field red with the reason as its tool tip; hasAcceptableInput() is false then.
class LineEditDouble : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditDouble(double value = 0.0, QWidget* parent = nullptr);
    ~LineEditDouble() override;

    /// The number shown; 0 when the text is not a number.
    double value() const;
    /// Shows @p value with six significant digits ("%g").
    void setValue(double value);
    void setBottom(double bottom);
    void setTop(double top);
    /// Why the text is no number the field accepts; empty when it is one.
    QString refusal() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRefusal();

    QDoubleValidator* m_validator;
    QString m_toolTip;
    bool m_refusalShown = false;
};
