/*
 * Works out the OK button's state afresh on each text, evaluation or enabling change, so there is
 * no per-input state that could go stale. watch() hooks up the inputs that exist at that moment
 * and has to run again after new ones are created.
 */
#include "gui/numberinputsgate.h"

#include "gui/lineeditdouble.h"
#include "gui/valuelineedit.h"

#include <QAbstractButton>
#include <QEvent>

NumberInputsGate::NumberInputsGate(QWidget* dialog, QAbstractButton* ok,
                                   std::function<bool()> othersAccepted)
    : QObject(dialog), m_dialog(dialog), m_ok(ok), m_othersAccepted(std::move(othersAccepted))
{
}

void NumberInputsGate::watch()
{
    // A second watch() of the same input connects nothing twice.
    for (auto* input : m_dialog->findChildren<ValueLineEdit*>()) {
        connect(input, &ValueLineEdit::evaluated, this, &NumberInputsGate::update,
                Qt::UniqueConnection);
        input->removeEventFilter(this);
        input->installEventFilter(this);
        if (auto* line = input->findChild<QWidget*>("txtValue")) {
            line->removeEventFilter(this);
            line->installEventFilter(this);
        }
    }
    for (auto* input : m_dialog->findChildren<LineEditDouble*>()) {
        connect(input, &QLineEdit::textChanged, this, &NumberInputsGate::update,
                Qt::UniqueConnection);
        input->removeEventFilter(this);
        input->installEventFilter(this);
    }
    update();
}

bool NumberInputsGate::accepted() const
{
    // isEnabledTo() disregards the enabling of the dialog itself but sees a disabled group in
    // between, so inputs in a switched-off group do not block OK.
    for (const auto* input : m_dialog->findChildren<ValueLineEdit*>())
        if (input->isEnabledTo(m_dialog) && input->isRefused())
            return false;
    for (const auto* input : m_dialog->findChildren<LineEditDouble*>())
        if (input->isEnabledTo(m_dialog) && !input->hasAcceptableInput())
            return false;
    return true;
}

void NumberInputsGate::update()
{
    // The guarded pointer turns null when the button is destroyed, while inputs may still signal.
    if (m_ok)
        m_ok->setEnabled(accepted() && (!m_othersAccepted || m_othersAccepted()));
}

bool NumberInputsGate::eventFilter(QObject* watched, QEvent* event)
{
    // Qt passes this event on to the children of a switched group as well, so enabling a whole
    // group also gets here.
    if (event->type() == QEvent::EnabledChange)
        update();
    return QObject::eventFilter(watched, event);
}
