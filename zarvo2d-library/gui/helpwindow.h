#pragma once

#include "gui/webpanel.h"

#include <QDialog>
#include <QUrl>

class QDialogButtonBox;
class QWebView;

/// The help pages of the data folder's "resources/help" in the program's own web view, a window
/// that belongs to the window it was asked from (so that it takes input beside a modal dialog and
/// goes with it). Links to other help pages open in it; web addresses go to the desktop's
/// browser; a page that is not there is named in the window and in the log. Closed by its Close
/// button or by Escape.
///
/// F1 opens the page of the dialog or panel that has the keyboard focus (installHelpKey); the
/// pages of the dialogs and panels are looked up by their class.
///
/// GUI thread only.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    /// Shows the page (a path relative to the help folder, "dialogs/field.html"; "index.html" for
    /// an empty one) in the window's language where it has been translated (translatedPage), or
    /// says that it is missing.
    void showHelpPage(const QString& page);

    /// The page shown: its file URL, or an empty URL while a missing page is named.
    QUrl pageUrl() const { return m_page; }
    /// The web view (a QWebView), made now when it was not.
    template <typename View = QWebView> View* webView() const { return m_webView->viewAs<View>(); }
    QDialogButtonBox* buttonBox() const { return m_buttons; }

    /// The help window of the window that `over` belongs to (the active window when null), made
    /// on first use, with the page shown and brought to the front.
    static HelpWindow* showHelp(const QString& page, QWidget* over = nullptr);

    /// The page of the nearest of the widget and its parents that has one of its own; the help's
    /// contents "index.html" when none has.
    static QString pageOf(const QWidget* widget);

    /// Makes F1 open pageOf() the focus widget in every window of the application, for as long as
    /// `owner` lives.
    static void installHelpKey(QObject* owner);

private:
    void linkClicked(const QUrl& url);
    void showMissing(const QString& page);

    WebPanel* m_webView;
    QDialogButtonBox* m_buttons;
    QUrl m_page;
};
