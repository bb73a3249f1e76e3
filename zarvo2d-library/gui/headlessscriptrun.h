#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class MainWindow;
class PythonScriptingConsole;

/// The run of a start-up script where nobody sees a window (no display): the program ends with
/// the script. The main window, its views and panels are made only when the script first needs a
/// view (zarvo2d.view and what reads the post-processing state); a script that never does (an
/// empty one, or one that opens, solves and prints) runs without them. Until then this object
/// does for the script what the window would: it installs the application's scripting engine,
/// sets the configured number of threads, prints the log when the configuration says so, and
/// makes each script run one step of the scene's undo stack.
///
/// GUI thread only. One at a time, for the process's life (the scripting engine stays).
class HeadlessScriptRun : public QObject
{
    Q_OBJECT

public:
    HeadlessScriptRun();
    ~HeadlessScriptRun() override;
    HeadlessScriptRun(const HeadlessScriptRun&) = delete;
    HeadlessScriptRun& operator=(const HeadlessScriptRun&) = delete;

    /// Runs the script of the file. @return the status the program ends with: 0 when the script
    /// returns, the status of sys.exit(), 1 after an exception (its traceback on standard error)
    int run(const QString& fileName);

    /// The main window, made for the script's first view; null until then.
    MainWindow* window() const { return m_window.get(); }

    /// Runs the script given at start-up in the application's engine, codrel.quit() ending the
    /// process meanwhile. What the script prints goes to standard output when `printed` is true
    /// (and to the console, when there is one); a failure's traceback goes to standard error, the
    /// log and the console. @return the status as run() gives it
    static int runStartupScript(const QString& fileName, PythonScriptingConsole* console,
                                bool printed);
    /// Ends the process at once with the status, as codrel.quit() does: the script's output
    /// written first, and no destructors of the interpreter or the windows run after it.
    [[noreturn]] static void endProcess(int status);

private:
    void makeWindow();

    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QObject> m_logStdOut;
    // What the window does for scripts once it exists: these go then.
    std::vector<QMetaObject::Connection> m_scriptConnections;
};
