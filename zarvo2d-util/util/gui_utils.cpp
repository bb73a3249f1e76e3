#include "util/gui_utils.h"

#include "util/page_shower.h"
#include "util/util.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>
#include <QWidget>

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

namespace
{
PageShower& pageShower()
{
    static PageShower shower;
    return shower;
}
} // namespace

void showPage(const QString& page)
{
    const QString name = page.isEmpty() ? QString("index.html") : page;
    if (pageShower()) {
        pageShower()(name);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(datadir() + "/resources/help/" + name));
}

void setPageShower(const PageShower& shower)
{
    pageShower() = shower;
}

void restoreWindowSize(QWidget* window, const QString& key, const QSize& preferred)
{
    const QByteArray stored = QSettings().value(key).toByteArray();
    if (stored.isEmpty() || !window->restoreGeometry(stored))
        window->resize(preferred.expandedTo(window->sizeHint()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->resize(window->size().boundedTo(screen->availableGeometry().size() * 0.95));
    // A dialog placed by restoreGeometry would no longer be centred on its parent.
    window->setAttribute(Qt::WA_Moved, false);
}

void showWindowCentred(QWidget* window, const QWidget* over)
{
    if (!window->isVisible() && over) {
        // The size the window will have once its layout has laid out its content.
        window->ensurePolished();
        if (QLayout* layout = window->layout())
            layout->activate();
        window->resize(window->size().expandedTo(window->minimumSizeHint()));
        const QWidget* host = over->window();
        QRect frame = window->frameGeometry();
        frame.moveCenter(host->frameGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->activateWindow();
    window->raise();
}
