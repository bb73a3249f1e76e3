#pragma once

#include "pythoneditordialog.h"

class QAction;

/// The main window's script editor: the engine library's editor with an action that writes the
/// open model as a script into the current tab, and the option "Console output" that echoes the
/// application's log into the console while a script runs.
class PythonEditorZarvoDialog : public PythonEditorDialog
{
    Q_OBJECT

public:
    PythonEditorZarvoDialog(PythonEngine* engine, QStringList args, QWidget* parent = nullptr);
    /// Stores the state of "Console output" ("PythonEditorDialog/ConsoleOutput").
    ~PythonEditorZarvoDialog() override;

    QAction* actionCreateFromModel() const { return actCreateFromModel; }
    QAction* actionConsoleOutput() const { return actConsoleOutput; }

public slots:
    /// Replaces the whole text of the current tab with the model's script.
    void doCreatePythonFromModel();

    void printHeading(const QString& message);
    void printMessage(const QString& module, const QString& message);
    void printError(const QString& module, const QString& message);
    void printWarning(const QString& module, const QString& message);
    void printDebug(const QString& module, const QString& message);

protected:
    /// With "Console output" checked, the log's messages reach the console until scriptFinish.
    void scriptPrepare() override;
    void scriptFinish() override;

private:
    void print(const QString& text, const QColor& color);
    void connectLog(bool connectIt);

    QAction* actCreateFromModel;
    QAction* actConsoleOutput;
};
