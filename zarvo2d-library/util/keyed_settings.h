#pragma once

#include <QString>
#include <QVariant>
#include <limits>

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

/// The numbers a numeric setting allows: finite, from minimum to maximum (both included, the
/// minimum excluded when minimumOpen), whole numbers only for an integer setting, and 0 besides
/// when zeroAllowed (a setting where 0 stands for "chosen automatically"). Every keyed setting
/// has one in its table; the file reader, the script's setters, the dialogs and the solve check a
/// setting against it.
struct Range {
    double minimum = -std::numeric_limits<double>::max();
    bool minimumOpen = false;
    double maximum = std::numeric_limits<double>::max();
    bool zeroAllowed = false;

    bool contains(double number) const;
    /// "1 - 10000", "greater than 0", "0 or more", "greater than 0 and at most 1" or
    /// "0, or 1e-15 or more"; "any finite number" without bounds.
    QString text() const;
};

/// Every finite number.
inline constexpr Range anyNumber{};
/// 0 or any positive number.
inline constexpr Range notNegative{0.0};
/// Any positive number.
inline constexpr Range positive{0.0, true};
/// The numbers from first to last, both included.
constexpr Range between(double first, double last)
{
    return {first, false, last};
}

/// Why the number cannot be the setting's: "Setting 'TimeSteps' is -1; allowed: 1 - 10000.";
/// empty when it can.
QString refusal(const QString& key, const Range& range, double number);
/// Why a file's text cannot be the value of a setting with the given default: a text that is no
/// number of the default's type (an integer in decimal, or a finite double), a number outside the
/// range, or a boolean other than "0" and "1"; empty when it can (and for texts and lists).
QString textRefusal(const QString& key, const QVariant& defaultValue, const Range& range,
                    const QString& text);

} // namespace KeyedSettings
