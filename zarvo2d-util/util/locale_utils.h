#pragma once

#include <QString>
#include <QStringList>

/// The folder of the translation files: the data directory followed by "/resources/lang" (native
/// separators). Ends the process like datadir() when there is no data directory.
QString languageDir();

/// Installs the translations of Qt, of the application and of the plug-ins for a locale name such
/// as "cs_CZ", taken from languageDir().
///
/// Qt's file "qt_<language>.qm" is looked up first in Qt's own translations folder, then in the
/// language folder; the application's "<locale>.qm" and the plug-ins' "plugin_<locale>.qm" fall
/// back to "en_US.qm" and "plugin_en_US.qm". A translation that is missing only writes a debug
/// message. Every call installs three new translators on top of the earlier ones.
void setLocale(const QString& locale);
/// The same, with the translation files taken from @p languageDir.
void setLocale(const QString& locale, const QString& languageDir);

/// The name of the system locale, or "en_US" when that is the "C" locale.
QString defaultLocale();

/// The locale names that have an application translation in languageDir(), sorted by name
/// without regard to case (Qt's and the plug-ins' files are not languages of their own).
QStringList availableLanguages();
/// The same for the translation files in @p languageDir.
QStringList availableLanguages(const QString& languageDir);
