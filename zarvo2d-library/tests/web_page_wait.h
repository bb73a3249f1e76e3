#pragma once

// Waiting for the pages of the web views in tests.

#include <QSignalSpy>
#include <QWebView>
#include <functional>

/// Runs the action and waits until a page has loaded (a load that a newer one stops ends
/// unfinished), for ten seconds at most.
/// @return whether a page finished loading
inline bool waitForPage(QWebView* view, const std::function<void()>& action)
{
    QSignalSpy loaded(view, &QWebView::loadFinished);
    action();
    for (int i = 0; i < 100; ++i) {
        for (const QList<QVariant>& arguments : loaded)
            if (arguments.at(0).toBool())
                return true;
        loaded.wait(100);
    }
    return false;
}
