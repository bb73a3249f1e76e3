/*
 * Finds the .qm files below the data directory and installs them as translators on the running
 * application. Both setLocale forms end in three installTranslator calls, each with its candidate
 * files in order of preference. Qt asks the translator installed last first, so the plug-ins'
 * texts win over the application's, and those over Qt's own. The application object must exist
 * before a locale is set, because it becomes the parent of the translators.
 */
#include "util/locale_utils.h"

#include "util/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

namespace
{
// Loads the first of the candidate files that exists into a new translator and installs it;
// without any, the translator stays empty and @p missingMessage goes to the debug output.
void installTranslator(const QStringList& candidates, const char* missingMessage)
{
    // The application keeps the translator until it ends; later calls stack new ones on top.
    auto* translator = new QTranslator(QCoreApplication::instance());
    bool loaded = false;
    for (const QString& fileName : candidates) {
        // Existence alone decides: a file that is there but fails to load still ends the search,
        // and the message is written.
        if (QFileInfo::exists(fileName)) {
            loaded = translator->load(fileName);
            break;
        }
    }
    if (!loaded)
        qDebug() << missingMessage;
    QCoreApplication::installTranslator(translator);
}
} // namespace

QString languageDir()
{
    const QString suffix = QString("%1resources%1lang").arg(QDir::separator());
    return datadir() + suffix;
}

void setLocale(const QString& locale)
{
    setLocale(locale, languageDir());
}

void setLocale(const QString& locale, const QString& languageDir)
{
    // "cs_CZ" gives "cs" and so "qt_cs.qm"; a name without an underscore is kept whole.
    const QString language = locale.section('_', 0, 0);
    const QString separator = QDir::separator();
    const QString qtFile = "qt_" + language + ".qm";

    installTranslator({QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/" + qtFile,
                       languageDir + "/" + qtFile},
                      "Qt locale file not found.");
    installTranslator({languageDir + separator + locale + ".qm", languageDir + "/en_US.qm"},
                      "Locale file not found.");
    installTranslator(
        {languageDir + separator + "plugin_" + locale + ".qm", languageDir + "/plugin_en_US.qm"},
        "Plugin locale file not found.");
}

QString defaultLocale()
{
    const QString name = QLocale::system().name();
    return name == "C" ? QString("en_US") : name;
}

QStringList availableLanguages()
{
    return availableLanguages(languageDir());
}

QStringList availableLanguages(const QString& languageDir)
{
    const QDir dir(languageDir);
    QStringList languages;
    const QStringList files = dir.entryList({"*.qm"}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                            QDir::Name | QDir::IgnoreCase);
    // A folder with cs_CZ.qm, plugin_cs_CZ.qm and qt_cs.qm yields just "cs_CZ"; a folder that does
    // not exist yields an empty list.
    for (QString name : files) {
        name.remove(".qm");
        if (!name.startsWith("qt_") && !name.startsWith("plugin_"))
            languages.append(name);
    }
    return languages;
}
