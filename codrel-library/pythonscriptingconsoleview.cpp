/*
 * Puts one scripting console into a dock widget and hands the dock's keyboard focus on to it.
 */
#include "pythonscriptingconsoleview.h"

#include "pythonscriptingconsole.h"

#include <QFocusEvent>

PythonScriptingConsoleView::PythonScriptingConsoleView(PythonEngine* engine, QWidget* parent)
    : QDockWidget(tr("Console"), parent)
{
    setObjectName("ConsoleView");
    m_console = new PythonScriptingConsole(engine, this);
    setWidget(m_console);
    setFocusProxy(m_console);
}

PythonScriptingConsoleView::~PythonScriptingConsoleView()
{
    // Deleting the child also detaches it from the dock, so QObject does not delete it again.
    delete m_console;
}

void PythonScriptingConsoleView::focusInEvent(QFocusEvent* event)
{
    m_console->setFocus(event->reason());
}
