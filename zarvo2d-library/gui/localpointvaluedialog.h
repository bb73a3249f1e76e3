#pragma once

#include "util/point.h"

#include <QDialog>

class QDialogButtonBox;
class ValueLineEdit;

/// The dialog "Local point value": the user types the coordinates (numbers or expressions) of the
/// point whose local values the results view shows. OK follows the last evaluation of either
/// editor. The caller runs it modally and reads point() after acceptance.
class LocalPointValueDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LocalPointValueDialog(Point point, QWidget* parent = nullptr);

    /// The evaluated coordinates.
    Point point();

    ValueLineEdit* editX() const { return m_txtPointX; }
    ValueLineEdit* editY() const { return m_txtPointY; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private slots:
    void evaluated(bool isError);

private:
    QDialogButtonBox* m_buttonBox;
    ValueLineEdit* m_txtPointX;
    ValueLineEdit* m_txtPointY;
};
