/*
 * Puts a web view into a panel no earlier than it is needed and remembers the last page asked for
 * until then. Calls reach the view through a function table taken once from a separately loaded
 * library. The constructor, view() or a timer started by painting leads to makeView(), which makes
 * the view, connects its signals and then shows the remembered page.
 */
#include "gui/webpanel.h"

#include "gui/localnetworkaccessmanager.h"
#include "gui/web_view_functions.h"
#include "util/module_path.h"

#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

bool deferredViews = false;

// The module's table, loaded once; null (said once) when the module cannot be loaded.
const WebViewFunctions* functions()
{
    // The initialiser runs once per process, so a failed load is final: later calls return the
    // same null without another attempt.
    static const WebViewFunctions* table = [] {
        // The library stays loaded when this QLibrary object goes out of scope, so the table
        // remains valid.
        QLibrary module(moduleBesideLibrary("libzarvo2d_web_views.so"));
        using Entry = const WebViewFunctions* (*)();
        auto entry = reinterpret_cast<Entry>(module.resolve(ZARVO_WEB_VIEW_FUNCTIONS));
        const WebViewFunctions* found = entry ? entry() : nullptr;
        if (!found || found->version != WebViewFunctions::currentVersion) {
            qCritical("The web views cannot be shown: %s", qPrintable(module.errorString()));
            return static_cast<const WebViewFunctions*>(nullptr);
        }
        return found;
    }();
    return table;
}

} // namespace

WebPanel::WebPanel(bool localFilesOnly, bool delegateLinks, bool copyShortcut, QWidget* parent,
                   bool windowSized)
    : QWidget(parent), m_localFilesOnly(localFilesOnly), m_delegateLinks(delegateLinks),
      m_copyShortcut(copyShortcut), m_windowSized(windowSized)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!deferredViews)
        makeView();
}

void WebPanel::setDeferred(bool deferred)
{
    deferredViews = deferred;
}

void WebPanel::load(const QUrl& url)
{
    if (m_view) {
        functions()->load(m_view, url);
        return;
    }
    // A later load() or setHtml() replaces this request, so only the last one is shown.
    m_pending = Pending::Url;
    m_pendingUrl = url;
}

void WebPanel::setHtml(const QString& html, const QUrl& baseUrl)
{
    if (m_view) {
        functions()->setHtml(m_view, html, baseUrl);
        return;
    }
    m_pending = Pending::Html;
    m_pendingHtml = html;
    m_pendingUrl = baseUrl;
}

QVariant WebPanel::evaluateJavaScript(const QString& script) const
{
    return m_view ? functions()->evaluateJavaScript(m_view, script) : QVariant();
}

void WebPanel::scrollToEnd()
{
    if (m_view)
        functions()->scrollToEnd(m_view);
}

QWidget* WebPanel::view()
{
    makeView();
    return m_view;
}

void WebPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Made once the events that are waiting have run: a start-up script that ends the program
    // at once never loads the web engine.
    if (!m_view && !m_makeScheduled) {
        // Never reset, so painting schedules a single attempt, even when the module is missing.
        m_makeScheduled = true;
        QTimer::singleShot(0, this, &WebPanel::makeView);
    }
}

void WebPanel::makeView()
{
    // The timer may fire after view() has already made the view.
    if (m_view)
        return;
    const WebViewFunctions* table = functions();
    if (!table)
        return;
    QNetworkAccessManager* manager =
        m_localFilesOnly ? new LocalNetworkAccessManager(nullptr) : nullptr;
    m_view =
        table->create(m_windowSized ? nullptr : this, manager, m_delegateLinks, m_copyShortcut);
    // A window-sized view was made without a parent and becomes the panel's child here.
    layout()->addWidget(m_view);
    // Connected before the remembered page is loaded, so that its signals reach the panel's
    // listeners.
    connect(table->page(m_view), SIGNAL(linkClicked(QUrl)), this, SIGNAL(linkClicked(QUrl)));
    connect(m_view, SIGNAL(loadFinished(bool)), this, SIGNAL(loadFinished(bool)));
    connect(m_view, SIGNAL(titleChanged(QString)), this, SIGNAL(titleChanged(QString)));
    if (m_pending == Pending::Url)
        table->load(m_view, m_pendingUrl);
    else if (m_pending == Pending::Html)
        table->setHtml(m_view, m_pendingHtml, m_pendingUrl);
    m_pending = Pending::Nothing;
    m_pendingUrl.clear();
    m_pendingHtml.clear();
}
