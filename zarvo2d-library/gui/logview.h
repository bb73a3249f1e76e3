#pragma once

#include <QDockWidget>

class Log;
class LogWidget;

/// The dockable "Application log" window of the main window: a log widget with the memory label
/// shown and a welcome message.
class LogView : public QDockWidget
{
    Q_OBJECT

public:
    /// @param memoryMonitor an object with the signal refreshMemory(int) that the memory label
    /// follows; may be null.
    LogView(const Log* log, const QObject* memoryMonitor, QWidget* parent = nullptr);

    LogWidget* logWidget() const { return m_logWidget; }

private:
    LogWidget* m_logWidget;
};
