#pragma once

#include <QString>

/// The version text "major.minor.sub.YYYYMMDD"; month and day always take two digits.
QString versionString(int major, int minor, int sub, int year, int month, int day);
/// The version of this build.
QString versionString();
