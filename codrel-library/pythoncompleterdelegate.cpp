/*
 * Draws a completion row in two passes: the style paints the row without its text, then the marker
 * square and the entry text go on top. Both colours are worked out from the entry string alone,
 * which splitEntry cuts into scope and kind for each lookup, so an entry without a comma falls
 * back to a red marker and the normal text colour.
 */
#include "pythoncompleterdelegate.h"

#include <QApplication>
#include <QPainter>

namespace
{

// Left inset of the marker square, and how much smaller than the row it is.
constexpr int markerInset = 7;
constexpr int markerShrink = 15;
// The entry text starts right of the marker.
constexpr int textIndent = 20;

const QColor functionTextColor(66, 0, 0);

// The scope ("global", "keyword", ...) and the kind ("variable)", "function)", ...) of an entry.
void splitEntry(const QString& entry, QString* scope, QString* kind)
{
    // Both searches take the first match, and comma + 2 steps over the comma and its space. "len
    // (global, function)" gives the scope "global" and the kind "function)"; the bracket stays,
    // hence the contains() tests below.
    const int open = entry.indexOf("(");
    const int comma = entry.indexOf(",");
    *scope = (open >= 0 && comma > open) ? entry.mid(open + 1, comma - open - 1) : QString();
    *kind = comma >= 0 ? entry.mid(comma + 2) : QString();
}

} // namespace

QColor PythonCompleterDelegate::markerColor(const QString& entry)
{
    QString scope;
    QString kind;
    splitEntry(entry, &scope, &kind);

    // Later tests override earlier ones, so "x (global, variable)" is red at first and ends dark
    // green.
    QColor color = Qt::red;
    if (scope.contains("global"))
        color = Qt::red;
    if (scope.contains("keyword"))
        color = Qt::blue;
    if (kind.contains("variable"))
        color = Qt::darkGreen;
    return color;
}

bool PythonCompleterDelegate::isFunction(const QString& entry)
{
    QString scope;
    QString kind;
    splitEntry(entry, &scope, &kind);
    return kind.contains("function");
}

void PythonCompleterDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString entry = index.data(Qt::DisplayRole).toString();

    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    painter->save();
    // A row 22 pixels high gives a square of 7, with 7 pixels above it and 8 below.
    const int side = opt.rect.height() - markerShrink;
    painter->fillRect(
        QRect(opt.rect.topLeft() + QPoint(markerInset, markerInset), QSize(side, side)),
        markerColor(entry));

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled)  ? QPalette::Disabled
                                       : !(opt.state & QStyle::State_Active) ? QPalette::Inactive
                                                                             : QPalette::Active;
    painter->setPen(isFunction(entry) ? functionTextColor
                                      : opt.palette.color(group, QPalette::Text));
    painter->drawText(opt.rect.adjusted(textIndent, 0, textIndent, 0), int(opt.displayAlignment),
                      entry);
    painter->restore();
}

QSize PythonCompleterDelegate::sizeHint(const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}
