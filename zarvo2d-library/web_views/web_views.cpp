// The web views of the program's pages: QtWebKit behind the plain functions of the module's
// table.

#include "gui/web_view_functions.h"

#include <QAction>
#include <QKeySequence>
#include <QNetworkAccessManager>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace
{

// The cast is unchecked: every widget passed to the functions below must be one that create
// returned.
QWebView* asView(QWidget* view)
{
    return static_cast<QWebView*>(view);
}

QWidget* create(QWidget* parent, QNetworkAccessManager* manager, bool delegateLinks,
                bool copyShortcut)
{
    auto* view = new QWebView(parent);
    if (manager) {
        view->page()->setNetworkAccessManager(manager);
        // The view becomes the manager's parent and deletes it on destruction, so a caller must
        // not share one manager between views or delete it after the view.
        manager->setParent(view);
    }
    if (delegateLinks)
        view->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    if (copyShortcut) {
        QAction* copy = view->page()->action(QWebPage::Copy);
        // A shortcut fires only for an action that belongs to a widget, hence the addAction below.
        copy->setShortcut(QKeySequence::Copy);
        view->addAction(copy);
    }
    return view;
}

QObject* page(QWidget* view)
{
    return asView(view)->page();
}

void load(QWidget* view, const QUrl& url)
{
    asView(view)->load(url);
}

void setHtml(QWidget* view, const QString& html, const QUrl& baseUrl)
{
    asView(view)->setHtml(html, baseUrl);
}

QVariant evaluateJavaScript(QWidget* view, const QString& script)
{
    QWebFrame* frame = asView(view)->page()->mainFrame();
    return frame ? frame->evaluateJavaScript(script) : QVariant();
}

void scrollToEnd(QWidget* view)
{
    QWebFrame* frame = asView(view)->page()->mainFrame();
    frame->setScrollBarValue(Qt::Vertical, frame->scrollBarMaximum(Qt::Vertical));
}

// The initialisers are positional and must keep the order of the members of WebViewFunctions.
const WebViewFunctions functions = {
    WebViewFunctions::currentVersion, create, page, load, setHtml, evaluateJavaScript, scrollToEnd};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name. The table is static
// and must not be freed.
extern "C" Q_DECL_EXPORT const WebViewFunctions* zarvo2d_web_view_functions()
{
    return &functions;
}
