#pragma once

#include "pythonengineprofiler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <memory>
#include <mutex>

// The interpreter's object type, without pulling the Python headers into every user.
typedef struct _object PyObject;
typedef struct _ts PyThreadState;

/// A Python error as the engine shows it: the message ("Line %1: " when a traceback exists, the
/// exception type and its value), the traceback (one "File '...', line N, in name" per entry,
/// outermost first) and the line of the outermost entry (-1 without a traceback).
class ErrorResult
{
public:
    ErrorResult() = default;
    ErrorResult(const QString& error, const QString& traceback, int line = -1)
        : m_error(error), m_traceback(traceback), m_line(line)
    {
    }

    QString error() const { return m_error; }
    QString traceback() const { return m_traceback; }
    int line() const { return m_line; }

private:
    QString m_error;
    QString m_traceback;
    int m_line = -1;
};

/// One entry of the interpreter's dictionary: its key, the name of its value's type and a display
/// value (text, number or "N items"; invalid for functions, classes, instances and the like).
struct PythonVariable {
    QString name;
    QString type;
    QVariant value;
};

/// Whether values of this Python type name are plain data (numbers, text, containers, arrays).
bool isVariableType(const QString& type);

/// The one embedded Python interpreter of the process and the only way into it.
///
/// Scripts and expressions run in dict(): the dictionary of __main__, or a private one after
/// useLocalDict(). What scripts print or show arrives as the signals below (through the built-in
/// module codrel); a failed evaluation keeps its Python error until parseError() fetches it.
///
/// Interpreter lock: init() starts the interpreter and then releases its lock, so that any thread
/// may evaluate while the interpreter's own thread runs no Python code. Every operation takes the
/// lock for its calling thread for as long as it touches the interpreter. Code that a script calls
/// and that evaluates Python on other threads (a solve with callbacks on worker threads) must
/// release the lock while it waits for them. Each critical section is entered before the lock is
/// taken, and a thread that holds the lock gives it up while it waits for a section, so the two
/// never wait on each other.
class PythonEngine : public QObject, public PythonEngineProfiler
{
    Q_OBJECT

public:
    PythonEngine();
    /// Releases the engine's references and finalises the interpreter. Runs on the thread that
    /// called init().
    ~PythonEngine() override;

    PythonEngine(const PythonEngine&) = delete;
    PythonEngine& operator=(const PythonEngine&) = delete;

    /// Starts and prepares the interpreter: support text of the data directory, module codrel,
    /// the module search path. Called once, by createPythonEngine().
    void init();

    /// Runs a whole script. fileName (may be empty) names the file the text came from: it appears
    /// in tracebacks, selects the profiled lines and, when the file exists, its folder becomes the
    /// working directory. @return true when the script ran to its end.
    bool runScript(const QString& script, const QString& fileName = QString());
    /// Evaluates one expression or statement in single-input mode. With value non-null the
    /// expression's number (bool, int or float, as it is: never rounded) is stored there,
    /// after the command (when not empty) has run. @return true on success.
    /// The compiled form of each text is kept for the next evaluation of the same text.
    bool runExpression(const QString& expression, double* value = nullptr,
                       const QString& command = QString());
    /// Evaluates the text of a value (a material property, a boundary condition, a coordinate)
    /// with the restricted evaluator of the data folder's value_expressions.py, in a namespace of
    /// its own: numbers, arithmetic and comparisons, the functions that evaluator allows, the
    /// variables given (names and numbers), the names of setValueNames() and, for a name none of
    /// these has, a number of dict() (a script's a = 0.01); nothing else of dict() is read, and
    /// nothing of it is changed. An evaluation that takes longer than valueTimeLimit is
    /// stopped. @return true with the number in *value (never rounded); false with the reason kept
    /// for parseError() (no traceback: the value is no program)
    bool evaluateValue(const QString& text, const QList<QPair<QString, double>>& variables,
                       double* value);
    /// The longest one evaluation of a value may take.
    static constexpr int valueTimeLimitMilliseconds = 500;

    /// Binds the name to the integer in dict(): an argument of the expressions evaluated after it,
    /// whose text, and so its compiled form, then stays the same from one call to the next.
    /// @return false when the interpreter could not make the number.
    bool setInteger(const QString& name, long long value);
    /// runExpression() of a console line; emits executedScript() on success.
    bool runExpressionConsole(const QString& expression);
    /// The stored error, formatted; the error is cleared.
    ErrorResult parseError();
    /// Whether the stored error is the end a script asked for (SystemExit: sys.exit(), exit());
    /// then @p status receives the status it asks for as Python reads it: 0 for None, the
    /// number, or 1 for any other value, which is written to standard error. Such an error is
    /// cleared, any other stays for parseError().
    bool takeSystemExit(int* status);
    /// Whether the stored error is one of arithmetic at the numbers given (a division by zero, an
    /// overflow, a math domain error); such an error is cleared, any other stays for parseError().
    bool takeArithmeticError();

    bool isScriptRunning() const { return m_isScriptRunning; }
    void useProfiler(bool enabled) { m_useProfiler = enabled; }
    bool isProfiler() const { return m_useProfiler; }

    /// The dictionary in use: __main__'s, or the private one after useLocalDict().
    PyObject* dict() const;
    /// Switches to a new empty private dictionary (and registers module codrel again).
    void useLocalDict();
    /// Switches back to __main__'s dictionary; the private one is dropped.
    void useGlobalDict();

    /// Unloads the modules that user scripts imported, so that their next import reads them anew;
    /// sys, zarvo2d and codrel stay.
    void deleteUserModules();

    /// Runs command, which assigns a list of strings to result_jedi_codrel, and returns the
    /// strings that do not start with "__". Failures give an empty list.
    QStringList codeCompletion(const QString& command);
    /// Completions at (row, column) of a whole script text.
    QStringList codeCompletionScript(const QString& code, int row, int column,
                                     const QString& fileName = QString());
    /// Completions for the end of a console line.
    QStringList codeCompletionInterpreter(const QString& code);
    /// The static check's findings of a file; empty while a script runs.
    QStringList codePyFlakes(const QString& fileName);
    /// The variables of dict() in its order, without the support texts' own names and built-ins.
    QList<PythonVariable> variableList();

    void pythonClearCommand();
    void pythonShowMessageCommand(const QString& message);
    void pythonShowHtmlCommand(const QString& html);
    void pythonShowImageCommand(const QString& fileName, int width, int height);

signals:
    void pythonClear();
    void pythonShowMessage(const QString& message);
    void pythonShowHtml(const QString& html);
    void pythonShowImage(const QString& fileName, int width, int height);
    void executedScript();
    void startedScript();

public slots:
    /// Interrupts the running script, or else the next evaluation, with SystemError
    /// "Script interrupted.". Returns at once; may be called from any thread.
    virtual void abortScript();

protected:
    /// Registers the extension modules; the base registers the module codrel. Overrides call the
    /// base first.
    virtual void addCustomExtensions();
    /// Adds further support text through addFunctions(); the base adds none.
    virtual void addCustomFunctions();
    /// Runs at the start of every evaluation; the base does nothing.
    virtual void runPythonHeader();

    /// Called under the interpreter lock before every evaluation of a value, so that an engine
    /// can bring the names that values may use up to date (setValueNames()); the base does
    /// nothing.
    virtual void prepareValueNames();
    /// The dictionary whose names (those not beginning with an underscore) values may use, or
    /// null for none; the evaluator keeps its own reference. Call under the interpreter lock.
    void setValueNames(PyObject* names);

    /// Appends Python source to the support text that init() runs (effective only before then).
    void addFunctions(const QString& text);

    /// Enters the critical section of expression evaluation (recursive per thread). A caller
    /// holding the interpreter lock gives it up while it waits.
    static std::unique_lock<std::recursive_mutex> enterExpressionSection();

private:
    bool runCodeInDict(const QString& code, int start, bool keepError = true);
    /// Loads the value evaluator unless it was tried before; the caller holds the interpreter
    /// lock.
    void loadValueEvaluator();
    void fetchError();
    void releaseError();
    QString escapedPythonString(const QString& text) const;

    PyObject* m_dictLocal = nullptr;
    PyObject* m_dictGlobal = nullptr;
    PyObject* m_mainModule = nullptr;
    std::atomic<bool> m_isScriptRunning{false};
    bool m_useProfiler = false;
    bool m_useGlobalDict = true;
    QString m_functions;

    // The compiled texts of runExpression() (new references), at most maximumCompiledExpressions.
    QHash<QString, PyObject*> m_compiledExpressions;

    PyObject* m_errorType = nullptr;
    PyObject* m_errorValue = nullptr;
    PyObject* m_errorTraceback = nullptr;

    // The init thread's state while the interpreter lock is given up between evaluations.
    PyThreadState* m_mainThreadState = nullptr;

    // The value evaluator's functions evaluate and set_startup_names and its exception for an
    // evaluation stopped by the watchdog (new references; null when the evaluator is missing).
    PyObject* m_valueEvaluate = nullptr;
    PyObject* m_valueSetNames = nullptr;
    PyObject* m_valueTimeout = nullptr;
    // Whether loading the evaluator was tried (it is loaded with the first value).
    bool m_valueEvaluatorTried = false;
    // Evaluations of values in progress on the evaluating thread (a start-up function may
    // evaluate another value); only the outermost is timed.
    int m_valueDepth = 0;
    class ValueWatchdog;
    std::unique_ptr<ValueWatchdog> m_valueWatchdog;
};

/// Installs the process's engine (a new plain one when engine is null) and initialises it.
/// Called once per process; the caller keeps ownership of the engine.
void createPythonEngine(PythonEngine* engine = nullptr);
/// The process's engine, null before createPythonEngine().
PythonEngine* currentPythonEngine();

/// A wish of the embedding program to skip view updates while scripts run; the engine only keeps
/// it.
void setSilentMode(bool mode);
bool silentMode();
