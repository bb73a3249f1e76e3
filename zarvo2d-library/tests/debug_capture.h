/*
 * Installs a Qt message handler for the lifetime of an object and then restores the previous one,
 * so that a test can compare what was logged.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

/// Collects Qt's debug output while alive, starting from an empty list.
class DebugCapture
{
public:
    DebugCapture()
    {
        lines().clear();
        previous = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture() { qInstallMessageHandler(previous); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    // Static because Qt calls a plain function without an object; instances therefore share one
    // list, and constructing another clears it.
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        lines().append(message);
    }
    QtMessageHandler previous;
};
