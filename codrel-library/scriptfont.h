#pragma once

#include <QFont>
#include <QString>

/// The font of the script editor and the console: "Courier New" at 9 points, or the system's
/// fixed-width font at that size where no fixed-width face answers to that name.
QFont scriptFont();

/// The indentation unit of the script editor, which is also its tab stop: four spaces.
extern const QString scriptIndent;
