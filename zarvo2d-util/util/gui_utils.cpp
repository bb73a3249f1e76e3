#include "util/gui_utils.h"

#include "util/page_shower.h"
#include "util/util.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QLayout>
#include <QPainter>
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

namespace
{

// An icon whose picture is read when it is first drawn or measured: the program makes its icons
// (a hundred scalable pictures, each parsed when an icon is made of it) while it builds its
// windows, and a run that draws none of them needs none read.
class FileIconEngine : public QIconEngine
{
public:
    explicit FileIconEngine(const QString& fileName) : m_fileName(fileName) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, icon().pixmap(size, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() const override { return icon().name(); }
    QString key() const override { return QStringLiteral("zarvo2d-file"); }
    QIconEngine* clone() const override { return new FileIconEngine(*this); }
    void virtual_hook(int id, void* data) override
    {
        switch (id) {
        case QIconEngine::IsNullHook:
            // Asked whenever an icon is set (a window's, an action's): an icon is only made of a
            // resource that exists, and every one of those draws, so the picture is not read
            // for the answer.
            *static_cast<bool*>(data) = m_read && m_icon.isNull();
            return;
        default:
            QIconEngine::virtual_hook(id, data);
        }
    }

private:
    QIcon& icon() const
    {
        if (!m_read) {
            m_icon = QIcon(m_fileName);
            m_read = true;
        }
        return m_icon;
    }

    QString m_fileName;
    mutable QIcon m_icon;
    mutable bool m_read = false;
};

} // namespace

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
            result = QIcon(new FileIconEngine(fileName));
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
