/*
 * Ties one scripting console to the dock widget that creates, shows and deletes it.
 */
#pragma once

#include <QDockWidget>

class PythonEngine;
class PythonScriptingConsole;

/// A dock widget holding one scripting console.
class PythonScriptingConsoleView : public QDockWidget
{
    Q_OBJECT

public:
    explicit PythonScriptingConsoleView(PythonEngine* engine, QWidget* parent = nullptr);
    ~PythonScriptingConsoleView() override;

    // The dock keeps ownership; the pointer must not be used after the dock is gone.
    PythonScriptingConsole* console() const { return m_console; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    PythonScriptingConsole* m_console;
};
