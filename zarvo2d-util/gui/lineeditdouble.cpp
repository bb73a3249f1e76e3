#include "gui/lineeditdouble.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLocale>
#include <cmath>
#include <limits>

LineEditDouble::LineEditDouble(double value, QWidget* parent)
    : QLineEdit(parent), m_validator(new QDoubleValidator(this))
{
    // The same rules as value(): "." is the decimal point whatever the user's locale.
    m_validator->setLocale(QLocale::c());
    setValidator(m_validator);
    setPlaceholderText(tr("a number"));
    connect(this, &QLineEdit::textChanged, this, &LineEditDouble::showRefusal);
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
    showRefusal();
}

void LineEditDouble::setTop(double top)
{
    m_validator->setTop(top);
    showRefusal();
}

QString LineEditDouble::refusal() const
{
    if (text().trimmed().isEmpty())
        return tr("A number is needed: an empty field is not 0.");
    if (hasAcceptableInput())
        return QString();
    bool ok = false;
    QLocale::c().toDouble(text(), &ok);
    if (!ok)
        return tr("'%1' is not a number.").arg(text());
    const double bottom = m_validator->bottom();
    const double top = m_validator->top();
    // The validator's default bounds are infinite or the largest numbers there are.
    const bool hasBottom = std::isfinite(bottom) && bottom > -std::numeric_limits<double>::max();
    const bool hasTop = std::isfinite(top) && top < std::numeric_limits<double>::max();
    if (hasBottom && hasTop)
        return tr("The number must lie from %1 to %2.").arg(bottom).arg(top);
    if (hasBottom)
        return tr("The number must be at least %1.").arg(bottom);
    if (hasTop)
        return tr("The number must be at most %1.").arg(top);
    return tr("'%1' is not a number.").arg(text());
}

void LineEditDouble::showRefusal()
{
    const QString reason = refusal();
    // The tool tip a host gave is kept for the times the text is accepted.
    if (!m_refusalShown)
        m_toolTip = toolTip();
    QPalette colours = palette();
    if (reason.isEmpty()) {
        setToolTip(m_toolTip);
        colours.setBrush(QPalette::Base, QApplication::palette(this).brush(QPalette::Base));
    } else {
        setToolTip(reason);
        colours.setColor(QPalette::Base, QColor(255, 210, 210));
    }
    m_refusalShown = !reason.isEmpty();
    setPalette(colours);
}

void LineEditDouble::keyPressEvent(QKeyEvent* event)
{
    // A decimal comma would be taken for a group separator or rejected; it is never typed.
    if (event->key() == Qt::Key_Comma)
        return;
    QLineEdit::keyPressEvent(event);
}
