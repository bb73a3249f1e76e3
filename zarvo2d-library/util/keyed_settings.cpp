/*
 * Converts settings between their file text and typed values, and words the reason when a value is
 * not allowed. The type of the setting's default picks the branch in fromText, toText and
 * textRefusal, so all three must agree on how a type is written. Reading is lenient and checks no
 * range; textRefusal is the strict check, parsing the text itself before handing the number to
 * refusal, which relies on Range. No state is kept between calls.
 */
#include "util/keyed_settings.h"

#include <QCoreApplication>
#include <QStringList>
#include <cmath>

namespace KeyedSettings
{

QVariant fromText(const QVariant& defaultValue, const QString& text, bool* ok)
{
    // Only an unsupported type withdraws this: a number that does not parse still leaves ok true
    // and gives 0.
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
        // Empty parts survive the round trip: "a", "" and "b" become "a||b", which fromText splits
        // into three again.
        return value.toStringList().join("|");
    case QMetaType::Bool:
        return QString::number(value.toBool() ? 1 : 0);
    default:
        return value.toString();
    }
}

namespace
{

// The texts of this file, in the translation context "KeyedSettings".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(KeyedSettings)
};

} // namespace

bool Range::contains(double number) const
{
    // Tested before the bounds, since 0 may lie below them: with minimum 1e-15, 0 passes but 1e-16
    // does not.
    if (zeroAllowed && number == 0.0)
        return true;
    return std::isfinite(number) && (minimumOpen ? number > minimum : number >= minimum) &&
           number <= maximum;
}

QString Range::text() const
{
    // The largest double, the default of maximum, stands for no upper bound.
    const bool bounded = maximum < std::numeric_limits<double>::max();
    QString result;
    if (minimum <= -std::numeric_limits<double>::max())
        result = bounded ? Text::tr("at most %1").arg(maximum) : Text::tr("any finite number");
    else if (bounded)
        result = minimumOpen ? Text::tr("greater than %1 and at most %2").arg(minimum).arg(maximum)
                             : QString("%1 - %2").arg(minimum).arg(maximum);
    else
        result = minimumOpen ? Text::tr("greater than %1").arg(minimum)
                             : Text::tr("%1 or more").arg(minimum);
    return zeroAllowed ? Text::tr("0, or %1").arg(result) : result;
}

QString refusal(const QString& key, const Range& range, double number)
{
    if (range.contains(number))
        return QString();
    return Text::tr("Setting '%1' is %2; allowed: %3.").arg(key).arg(number).arg(range.text());
}

QString textRefusal(const QString& key, const QVariant& defaultValue, const Range& range,
                    const QString& text)
{
    bool ok = false;
    double number = 0.0;
    switch (static_cast<QMetaType::Type>(defaultValue.type())) {
    case QMetaType::Double:
        number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return Text::tr("Setting '%1' is '%2', which is not a finite number; allowed: %3.")
                .arg(key, text, range.text());
        break;
    case QMetaType::Int:
        number = text.toInt(&ok, 10);
        if (!ok)
            return Text::tr("Setting '%1' is '%2', which is not an integer; allowed: %3.")
                .arg(key, text, range.text());
        break;
    case QMetaType::Bool:
        // The writer gives "0" and "1"; anything else would silently read as false.
        if (text != "0" && text != "1")
            return Text::tr("Setting '%1' is '%2', which is neither 0 nor 1.").arg(key, text);
        return QString();
    default:
        return QString();
    }
    // Only numbers get here: for an integer setting allowing 1 to 10, "12" parses and is refused
    // here, while "2.5" has already failed in toInt.
    return refusal(key, range, number);
}

} // namespace KeyedSettings
