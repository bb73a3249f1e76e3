/*
 * Defines the editor's four-space indent and picks its font by the face Qt actually matches.
 */
#include "scriptfont.h"

#include <QFontDatabase>
#include <QFontInfo>

const QString scriptIndent = "    ";

QFont scriptFont()
{
    QFont font("Courier New", 9);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(9);
    }
    return font;
}
