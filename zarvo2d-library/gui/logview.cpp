/*
 * Builds the dockable log window: a log widget that follows the memory monitor and opens with the
 * welcome entry.
 */
#include "gui/logview.h"

#include "gui/logwidget.h"

LogView::LogView(const Log* log, const QObject* memoryMonitor, QWidget* parent)
    : QDockWidget(tr("Application log"), parent)
{
    // QMainWindow saves and restores dock positions by this name, so changing it loses stored
    // layouts.
    setObjectName("LogView");

    m_logWidget = new LogWidget(log, memoryMonitor, this);
    m_logWidget->setMemoryLabelVisible(true);
    m_logWidget->welcomeMessage();

    setWidget(m_logWidget);
}
