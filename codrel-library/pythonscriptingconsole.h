#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextEdit>

class PythonCompleter;
class PythonEngine;
class QKeyEvent;
class QMimeData;

/// An interactive Python prompt. The last line of the document is the command line: a prompt
/// (">>> ", or "...> " while lines are only collected) followed by the command being typed; the
/// text above it is protected from editing. Return runs the command line in the engine and shows
/// its output and errors below it. The command history is shared by every console of the process
/// and survives restarts in the setting "PythonScriptingConsole/History" (the newest 50 commands).
class PythonScriptingConsole : public QTextEdit
{
    Q_OBJECT

public:
    explicit PythonScriptingConsole(PythonEngine* engine, QWidget* parent = nullptr);
    /// Stores the newest 50 history entries in the settings.
    ~PythonScriptingConsole() override;

    PythonScriptingConsole(const PythonScriptingConsole&) = delete;
    PythonScriptingConsole& operator=(const PythonScriptingConsole&) = delete;

    /// The commands of every console of the process, oldest first.
    static QStringList history();

signals:
    /// A command was added to the history.
    void historyChanged(const QString& code);
    /// A command starts to run, and it has ended (whether it succeeded or failed).
    void commandStarted();
    void commandFinished();

public slots:
    /// Adds str (one trailing space removed) to the history and the collected code; runs the
    /// code unless storeOnly; then shows a new prompt (the continuation prompt with storeOnly).
    void executeLine(const QString& str, bool storeOnly);
    /// executeLine() of the command line's text.
    void executeLine(bool storeOnly);
    /// Appends message, line breaks kept, in color at the end of the document.
    void consoleMessage(const QString& message, const QColor& color);
    void clearCommandLine();
    /// Clears the console, prints the interpreter's version and shows a prompt.
    void welcomeMessage();
    /// Cuts the selection, as long as it does not reach above the command line.
    virtual void cut();

    void stdClear();
    void stdOut(const QString& message);
    void stdErr(const QString& message);
    void stdHtml(const QString& html);
    /// Shows an image file (relative names are looked up in the current path as well). A
    /// positive width scales the image; height 0 with it keeps the proportions.
    void stdImage(const QString& fileName, int width, int height);

    /// Replaces the word under the cursor by the completion's name (the text before " (").
    void insertCompletion(const QString& completion);
    void appendCommandPrompt(bool storeOnly = false);

    /// Shows the engine's output in this console until disconnectStdOut(); currentPath (when it
    /// is an existing folder) is where relative image names are looked up.
    void connectStdOut(const QString& currentPath = QString());
    void disconnectStdOut();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

    /// Document position where the command line's text starts.
    int commandPromptPosition() const;
    /// Replaces the command line by the history entry at the history position.
    void changeHistory();
    /// Whether the selection (or the cursor) may be deleted; a selection that starts above the
    /// command line but ends in it is collapsed to the command line start. Beeps when refusing.
    bool verifySelectionBeforeDeletion();
    /// Fills the completer for the command line; with tab, a single match is inserted at once.
    void handleTabCompletion(bool tab);

private:
    void executeCode(const QString& code);
    QString commandLineText() const;
    void replaceCommandLine(const QString& text);
    void moveCursorToEnd();

    PythonEngine* m_engine;
    int m_promptLength = 0;
    QString m_code;
    QTextCharFormat m_defaultFormat;
    PythonCompleter* m_completer = nullptr;
    QString m_currentPath;

    static QStringList s_history;
    static int s_historyPosition;
};
