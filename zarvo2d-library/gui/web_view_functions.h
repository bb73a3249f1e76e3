#pragma once

// The entry of the web view module: the program's pages show in web views that the module makes
// and drives, so that the web engine and the libraries it needs load with the first page shown
// rather than with the program. Plain functions over QWidget pointers (each a QWebView): the
// program itself links no part of the web engine.

#include <QVariant>

class QAction;
class QNetworkAccessManager;
class QObject;
class QString;
class QUrl;
class QWidget;

struct WebViewFunctions {
    /// Raised whenever the table changes; the program takes only a module of its own build.
    static constexpr int currentVersion = 1;
    int version;
    /// A new view in the parent (none: a window until it is put in a layout). A network access
    /// manager, when given, serves the page and is then owned by the view; with delegateLinks the
    /// page follows no link and reports each click by its linkClicked(QUrl); with copyShortcut the
    /// page's copy action takes the platform's copy keys in the view.
    QWidget* (*create)(QWidget* parent, QNetworkAccessManager* manager, bool delegateLinks,
                       bool copyShortcut);
    /// The view's page (its signal linkClicked(QUrl)).
    QObject* (*page)(QWidget* view);
    void (*load)(QWidget* view, const QUrl& url);
    void (*setHtml)(QWidget* view, const QString& html, const QUrl& baseUrl);
    QVariant (*evaluateJavaScript)(QWidget* view, const QString& script);
    /// Scrolls the page to its end.
    void (*scrollToEnd)(QWidget* view);
};

/// The module's one exported function, resolved by name.
#define ZARVO_WEB_VIEW_FUNCTIONS "zarvo2d_web_view_functions"
