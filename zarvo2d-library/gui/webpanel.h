#pragma once

// A page of the program shown in a web view. The view comes from the web view module, loaded
// with the first view made: a process that shows no page never loads the web engine. A panel
// made while views are deferred (a start-up script's run) makes its view only when it is first
// painted, or when someone asks for it; until then it keeps the page it was given.

#include <QUrl>
#include <QVariant>
#include <QWidget>

class QPaintEvent;

class WebPanel : public QWidget
{
    Q_OBJECT
public:
    /// With localFilesOnly the page reaches local files only (LocalNetworkAccessManager); with
    /// delegateLinks the page follows no link and reports each click by linkClicked(); with
    /// copyShortcut the copy keys copy the selected text. With windowSized the view is made at
    /// a window's default size before it joins the panel, so that a page loaded while the panel
    /// is hidden and not yet laid out (a page that sizes its charts as it loads) has a window's
    /// width rather than a child's.
    WebPanel(bool localFilesOnly, bool delegateLinks, bool copyShortcut = false,
             QWidget* parent = nullptr, bool windowSized = false);

    void load(const QUrl& url);
    void setHtml(const QString& html, const QUrl& baseUrl = QUrl());
    /// The script's value in the page's main frame; a null value while the view is not made.
    QVariant evaluateJavaScript(const QString& script) const;
    /// Scrolls the page to its end (nothing while the view is not made).
    void scrollToEnd();

    /// The web view (a QWebView), made now when it was not; null when the module is missing.
    QWidget* view();
    template <typename View> View* viewAs() { return static_cast<View*>(view()); }
    bool isViewMade() const { return m_view != nullptr; }

    /// Panels made from now on make their views at their first paint (true) or at once (false).
    static void setDeferred(bool deferred);

signals:
    void linkClicked(const QUrl& url);
    void loadFinished(bool ok);
    void titleChanged(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void makeView();

    bool m_localFilesOnly;
    bool m_delegateLinks;
    bool m_copyShortcut;
    bool m_windowSized;
    bool m_makeScheduled = false;
    QWidget* m_view = nullptr;
    // The page given while the view was not made: a URL, or a text with its base.
    enum class Pending { Nothing, Url, Html } m_pending = Pending::Nothing;
    QUrl m_pendingUrl;
    QString m_pendingHtml;
};
