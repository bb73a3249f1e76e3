/*
 * Draws the group box with a pixmap arrow on top and turns a left click on it into a change of the
 * collapsed flag. The press handler records the position, the release handler compares it and
 * flips the flag, and both that path and setCollapsed() end in announce(), which emits the signal
 * and repaints.
 */
#include "gui/collapsablegroupboxbutton.h"

#include "util/gui_utils.h"

#include <QMouseEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace
{

constexpr int arrowSize = 16;

} // namespace

CollapsableGroupBoxButton::CollapsableGroupBoxButton(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
}

void CollapsableGroupBoxButton::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    announce();
}

void CollapsableGroupBoxButton::announce()
{
    // A hidden box keeps the new flag but emits nothing, so an owner that sets it before showing
    // the box arranges the contents itself.
    if (!isVisible())
        return;
    emit collapseEvent(m_collapsed);
    repaint();
}

QRect CollapsableGroupBoxButton::arrowArea() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect r = option.rect;
    // Both corners are inclusive: a box 200 wide has right() 199, so the area spans x 158 to 189
    // and y -2 to 17.
    return QRect(QPoint(r.right() - 41, r.top() - 2), QPoint(r.right() - 10, r.top() + 17));
}

void CollapsableGroupBoxButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && arrowArea().contains(event->pos())) {
        m_pressPosition = event->pos();
        return;
    }
    QGroupBox::mousePressEvent(event);
}

void CollapsableGroupBoxButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (event->pos() == m_pressPosition) {
        m_collapsed = !m_collapsed;
        announce();
    }
}

void CollapsableGroupBoxButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)

    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);

    const QRect r = option.rect;
    const QRect target(QPoint(r.left(), r.top() + 2), QPoint(r.right() - 10, r.bottom()));
    const QPixmap arrow =
        icon(m_collapsed ? "edit-right" : "edit-down").pixmap(arrowSize, arrowSize);
    painter.drawItemPixmap(target, Qt::AlignRight | Qt::AlignTop, arrow);
}
