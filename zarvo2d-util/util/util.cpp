#include "util/util.h"

namespace {
// The last two digits of a zero-padded number: 5 -> "05", 123 -> "23".
QString twoDigits(int n)
{
    return ("0" + QString::number(n)).right(2);
}
} // namespace

QString versionString(int major, int minor, int sub, int year, int month, int day)
{
    return QString("%1.%2.%3.%4%5%6")
        .arg(major)
        .arg(minor)
        .arg(sub)
        .arg(year)
        .arg(twoDigits(month))
        .arg(twoDigits(day));
}

QString versionString()
{
    return versionString(ZARVO_VERSION_MAJOR, ZARVO_VERSION_MINOR, ZARVO_VERSION_SUB,
                         ZARVO_RELEASE_YEAR, ZARVO_RELEASE_MONTH, ZARVO_RELEASE_DAY);
}
