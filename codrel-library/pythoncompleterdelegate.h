#pragma once

#include <QColor>
#include <QStyledItemDelegate>

/// Paints a completion entry "name (scope, kind)" with a coloured marker square before its text:
/// dark green for variables, blue for keywords, red otherwise; functions get dark red text.
class PythonCompleterDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PythonCompleterDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The marker colour of an entry.
    static QColor markerColor(const QString& entry);
    /// Whether the entry's text is drawn in the function colour.
    static bool isFunction(const QString& entry);
};
