#pragma once

#include <QString>
#include <QVariant>

/// Conversions shared by the keyed settings that travel in problem files (the problem's
/// configuration and settings, the fields' settings): a setting's type is the type of its
/// default, and its value is written and read as text by that type.
namespace KeyedSettings
{

/// The value that a file text gives for a setting with the given default: a double by the
/// locale-independent conversion, an integer in decimal (a text that does not parse gives 0 in
/// both), a boolean true exactly for "1", a string unchanged, a string list split at every "|"
/// with empty parts kept (an empty text is an empty list).
/// @param ok set to false when the default's type is none of these; the result is then invalid
QVariant fromText(const QVariant& defaultValue, const QString& text, bool* ok = nullptr);

/// The file text of a value of a setting with the given default: a boolean as "0" or "1", a
/// string list joined with "|", anything else by QVariant::toString (numbers with a point and no
/// group separators, the shortest text that reads back to the same double).
QString toText(const QVariant& defaultValue, const QVariant& value);

} // namespace KeyedSettings
