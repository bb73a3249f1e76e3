#pragma once

#include <QLineEdit>

class QDoubleValidator;
class QKeyEvent;

/// A one-line edit for a floating-point number, written with "." as the decimal point; the comma
/// key is ignored.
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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDoubleValidator* m_validator;
};
