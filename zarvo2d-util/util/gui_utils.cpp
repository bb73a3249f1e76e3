#include "util/gui_utils.h"

#include "util/util.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>

void setGUIStyle(const QString& styleName)
{
    QStyle* style = QStyleFactory::create(styleName);
    if (!style)
        return;
    QApplication::setStyle(style);
    // Widgets that follow the desktop pick the palette up again only when it is set anew.
    if (QApplication::desktopSettingsAware())
        QApplication::setPalette(QApplication::palette());
}

QString defaultGUIStyle()
{
#ifdef Q_OS_WIN
    const QStringList styles = QStyleFactory::keys();
    if (styles.contains("WindowsVista"))
        return "WindowsVista";
    if (styles.contains("WindowsXP"))
        return "WindowsXP";
    return "Windows";
#else
    return "Fusion";
#endif
}

QIcon icon(const QString& name)
{
    // Filled on the GUI thread only; a missing name is cached as an empty icon.
    static QHash<QString, QIcon> cache;

    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd())
        return cached.value();

    QIcon result;
    for (const char* suffix : {"-windows.png", ".svg", ".png"}) {
        const QString fileName = ":/" + name + suffix;
        if (QFile::exists(fileName)) {
            result = QIcon(fileName);
            break;
        }
    }
    cache.insert(name, result);
    return result;
}

void showPage(const QString& page)
{
    const QString helpDir = datadir() + "/resources/help/";
    const QString fileName = helpDir + (page.isEmpty() ? QString("index.html") : page);
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}
