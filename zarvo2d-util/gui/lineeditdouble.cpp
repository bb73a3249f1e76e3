#include "gui/lineeditdouble.h"

#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLocale>

LineEditDouble::LineEditDouble(double value, QWidget* parent)
    : QLineEdit(parent), m_validator(new QDoubleValidator(this))
{
    // The same rules as value(): "." is the decimal point whatever the user's locale.
    m_validator->setLocale(QLocale::c());
    setValidator(m_validator);
    setValue(value);
}

// The validator is a child of the edit and goes with it.
LineEditDouble::~LineEditDouble() = default;

double LineEditDouble::value() const
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text(), &ok);
    return ok ? number : 0.0;
}

void LineEditDouble::setValue(double value)
{
    setText(QString::number(value, 'g', 6));
}

void LineEditDouble::setBottom(double bottom)
{
    m_validator->setBottom(bottom);
}

void LineEditDouble::setTop(double top)
{
    m_validator->setTop(top);
}

void LineEditDouble::keyPressEvent(QKeyEvent* event)
{
    // A decimal comma would be taken for a group separator or rejected; it is never typed.
    if (event->key() == Qt::Key_Comma)
        return;
    QLineEdit::keyPressEvent(event);
}
