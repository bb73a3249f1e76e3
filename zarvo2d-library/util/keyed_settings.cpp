#include "util/keyed_settings.h"

#include <QStringList>

namespace KeyedSettings
{

QVariant fromText(const QVariant& defaultValue, const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    switch (static_cast<QMetaType::Type>(defaultValue.type())) {
    case QMetaType::Double:
        // QString::toDouble reads the C locale whatever the user's locale is; 0 on failure.
        return text.toDouble();
    case QMetaType::Int:
        return text.toInt(nullptr, 10);
    case QMetaType::Bool:
        return text == "1";
    case QMetaType::QString:
        return text;
    case QMetaType::QStringList:
        // An empty list is written as an empty text; reading it back gives the empty list again,
        // not a list holding one empty name.
        return text.isEmpty() ? QStringList() : text.split("|", Qt::KeepEmptyParts);
    default:
        if (ok)
            *ok = false;
        return QVariant();
    }
}

QString toText(const QVariant& defaultValue, const QVariant& value)
{
    switch (static_cast<QMetaType::Type>(defaultValue.type())) {
    case QMetaType::QStringList:
        return value.toStringList().join("|");
    case QMetaType::Bool:
        return QString::number(value.toBool() ? 1 : 0);
    default:
        return value.toString();
    }
}

} // namespace KeyedSettings
