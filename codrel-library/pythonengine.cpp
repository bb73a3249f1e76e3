#include "pythonengine.h"

#include "codrelfunctions.h"
#include "pythoninclude.h"
#include "util/util.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <thread>

namespace
{

PythonEngine* s_pythonEngine = nullptr;
bool s_silentMode = false;

// One critical section per kind of call; they do not exclude one another.
std::recursive_mutex s_workingDirectorySection;
std::recursive_mutex s_expressionSection;
std::recursive_mutex s_moduleDeletionSection;
std::recursive_mutex s_completionSection;
std::recursive_mutex s_checkSection;

const char* const userModuleDeleterKey = "PythonEngine/UserModuleDeleter";

// The compiled expressions kept: a run evaluates a few dozen different texts (material values,
// conditions, callbacks); more are made of numbers that change and are dropped all together.
constexpr int maximumCompiledExpressions = 256;

// Enters a critical section. A thread that holds the interpreter lock gives it up while it waits,
// so that the section's holder, which may need the lock, can finish.
std::unique_lock<std::recursive_mutex> enterSection(std::recursive_mutex& section)
{
    std::unique_lock<std::recursive_mutex> lock(section, std::try_to_lock);
    if (lock.owns_lock())
        return lock;

    if (Py_IsInitialized() && PyGILState_Check()) {
        PyThreadState* state = PyEval_SaveThread();
        lock.lock();
        PyEval_RestoreThread(state);
    } else {
        lock.lock();
    }
    return lock;
}

// The interpreter lock for the calling thread, for the life of the object.
class InterpreterLock
{
public:
    InterpreterLock() : m_state(PyGILState_Ensure()) {}
    ~InterpreterLock() { PyGILState_Release(m_state); }

    InterpreterLock(const InterpreterLock&) = delete;
    InterpreterLock& operator=(const InterpreterLock&) = delete;

private:
    PyGILState_STATE m_state;
};

// Python 3 reads source as UTF-8, so every character of the text reaches the interpreter.
QByteArray pythonSource(const QString& text)
{
    return text.toUtf8();
}

// The text of a str object; an empty text for anything else.
QString unicodeText(PyObject* object)
{
    if (!object || !PyUnicode_Check(object))
        return QString();
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
    if (!utf8) {
        PyErr_Clear();
        return QString();
    }
    return QString::fromUtf8(utf8, int(size));
}

// str(object), or a null text when there is no object or no string form.
QString stringForm(PyObject* object)
{
    if (!object)
        return QString();
    PyObject* str = PyObject_Str(object);
    if (!str) {
        PyErr_Clear();
        return QString();
    }
    QString text = unicodeText(str);
    Py_DECREF(str);
    return text;
}

// An attribute as a new reference, or null (no error left pending).
PyObject* attribute(PyObject* object, const char* name)
{
    PyObject* value = PyObject_GetAttrString(object, name);
    if (!value)
        PyErr_Clear();
    return value;
}

int attributeInt(PyObject* object, const char* name, int fallback)
{
    PyObject* value = attribute(object, name);
    if (!value)
        return fallback;
    const long number = PyLong_AsLong(value);
    Py_DECREF(value);
    if (number == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return fallback;
    }
    return int(number);
}

// Runs on the interpreter's thread at its next check while it executes Python code.
int interruptScript(void*)
{
    PyErr_SetString(PyExc_SystemError, "Script interrupted.");
    return -1;
}

// The strings of a Python sequence; elements that are not strings give empty entries.
QStringList stringList(PyObject* sequence, bool skipDunder)
{
    QStringList list;
    PyObject* fast = PySequence_Fast(sequence, "");
    if (!fast) {
        PyErr_Clear();
        return list;
    }
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(fast);
    for (Py_ssize_t i = 0; i < count; i++) {
        const QString entry = unicodeText(PySequence_Fast_GET_ITEM(fast, i));
        if (skipDunder && entry.startsWith("__"))
            continue;
        list.append(entry);
    }
    Py_DECREF(fast);
    return list;
}

} // namespace

/// Stops an evaluation of a value that runs too long (a start-up script's function that a value
/// calls and that does not end): a thread of its own looks at the running evaluation a few times
/// a second and, once it is over the limit, raises the evaluator's time-out exception in the
/// evaluating thread, which the interpreter delivers at its next check (at least at every jump
/// back of a loop). It decides while holding the interpreter lock, which the evaluating thread
/// holds from arming to disarming, so it never hits an evaluation that has ended.
class PythonEngine::ValueWatchdog
{
public:
    explicit ValueWatchdog(PyObject* timeout) : m_timeout(timeout), m_thread([this] { watch(); }) {}
    ~ValueWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    ValueWatchdog(const ValueWatchdog&) = delete;
    ValueWatchdog& operator=(const ValueWatchdog&) = delete;

    /// Under the interpreter lock, on the evaluating thread.
    void arm()
    {
        m_threadId = PyThread_get_thread_ident();
        m_start = std::chrono::steady_clock::now().time_since_epoch().count();
        m_token = ++m_count;
    }
    /// Under the interpreter lock; a time-out raised too late to be delivered is dropped.
    void disarm()
    {
        m_token = 0;
        PyThreadState_SetAsyncExc(m_threadId, nullptr);
    }

private:
    // How often the running evaluation is looked at.
    static constexpr std::chrono::milliseconds period{50};

    void watch()
    {
        const auto limit = std::chrono::milliseconds(valueTimeLimitMilliseconds);
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, period);
            const unsigned long token = m_token;
            if (m_stop || token == 0 || token == m_fired)
                continue;
            const auto start = std::chrono::steady_clock::time_point(
                std::chrono::steady_clock::duration(m_start.load()));
            if (std::chrono::steady_clock::now() - start < limit)
                continue;
            lock.unlock();
            if (Py_IsInitialized()) {
                const PyGILState_STATE state = PyGILState_Ensure();
                if (m_token == token) {
                    PyThreadState_SetAsyncExc(m_threadId, m_timeout);
                    m_fired = token;
                }
                PyGILState_Release(state);
            }
            lock.lock();
        }
    }

    PyObject* m_timeout;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<unsigned long> m_threadId{0};
    std::atomic<std::chrono::steady_clock::rep> m_start{0};
    std::atomic<unsigned long> m_token{0};
    unsigned long m_count = 0;
    unsigned long m_fired = 0;
    std::thread m_thread;
};

bool isVariableType(const QString& type)
{
    static const QStringList dataTypes = {"int",  "float", "str",      "bool",         "list",
                                          "dict", "tuple", "instance", "numpy.ndarray"};
    return dataTypes.contains(type);
}

// ------------------------------------------------------------------------------------------------

PythonEngine::PythonEngine() = default;

PythonEngine::~PythonEngine()
{
    if (!m_mainThreadState)
        return;

    // Before the lock is taken here: the watchdog may be waiting for it.
    m_valueWatchdog.reset();
    PyEval_RestoreThread(m_mainThreadState);
    m_mainThreadState = nullptr;
    releaseError();
    Py_XDECREF(m_valueEvaluate);
    Py_XDECREF(m_valueSetNames);
    Py_XDECREF(m_valueTimeout);
    m_valueEvaluate = m_valueSetNames = m_valueTimeout = nullptr;
    for (PyObject* code : qAsConst(m_compiledExpressions))
        Py_DECREF(code);
    m_compiledExpressions.clear();
    Py_XDECREF(m_dictLocal);
    Py_XDECREF(m_dictGlobal);
    Py_XDECREF(m_mainModule);
    m_dictLocal = m_dictGlobal = m_mainModule = nullptr;

    if (Py_IsInitialized())
        Py_Finalize();
}

void PythonEngine::init()
{
    m_isScriptRunning = false;

    // The host keeps its own signal handlers; aborting goes through pending calls instead.
    Py_InitializeEx(0);

    // An empty first argument, and the working directory first on the module search path.
    if (PyObject* argv = Py_BuildValue("[s]", "")) {
        PySys_SetObject("argv", argv);
        Py_DECREF(argv);
    }
    if (PyObject* path = PySys_GetObject("path")) {
        if (PyObject* empty = PyUnicode_FromString("")) {
            PyList_Insert(path, 0, empty);
            Py_DECREF(empty);
        }
    }
    PyErr_Clear();

    m_functions += "\n\n" + readFileContent(datadir() + "/resources/python/functions_codrel.py");
    addCustomFunctions();

    m_mainModule = PyImport_ImportModule("__main__");
    m_dictGlobal = PyModule_GetDict(m_mainModule);
    Py_INCREF(m_dictGlobal);

    if (!registerCodrelTable())
        PyErr_Clear();
    addCustomExtensions();

    runCodeInDict("import sys; sys.path.insert(0, " +
                      escapedPythonString(datadir() + "/resources/python") + ")",
                  Py_file_input, false);
    runCodeInDict(m_functions, Py_file_input, false);
    // The value evaluator (and the parser modules it imports) loads with the first value: a
    // script that evaluates none never loads it.

    // Any thread may now evaluate while this one runs no Python code.
    m_mainThreadState = PyEval_SaveThread();
}

bool PythonEngine::runCodeInDict(const QString& code, int start, bool keepError)
{
    PyObject* result = PyRun_String(pythonSource(code).constData(), start, dict(), dict());
    if (result) {
        Py_DECREF(result);
        return true;
    }

    if (keepError) {
        fetchError();
    } else {
        // A failing support text must not leave its error pending for the next evaluation.
        PyObject* type = nullptr;
        PyObject* value = nullptr;
        PyObject* traceback = nullptr;
        PyErr_Fetch(&type, &value, &traceback);
        qWarning().noquote() << "Python start-up code failed:" << stringForm(type)
                             << stringForm(value);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    }
    return false;
}

void PythonEngine::loadValueEvaluator()
{
    // Tried once, in the expression section: two threads never load it side by side.
    auto section = enterSection(s_expressionSection);
    if (m_valueEvaluatorTried)
        return;
    m_valueEvaluatorTried = true;
    const QString fileName = datadir() + "/resources/python/value_expressions.py";
    const QString source = readFileContent(fileName);
    PyObject* names = PyDict_New();
    if (!names)
        return;
    // A namespace of its own, out of reach of scripts (and of modules of the same name on the
    // search path).
    if (PyObject* name = PyUnicode_FromString("value_expressions")) {
        PyDict_SetItemString(names, "__name__", name);
        Py_DECREF(name);
    }
    PyDict_SetItemString(names, "__builtins__", PyEval_GetBuiltins());
    PyObject* result = source.isEmpty() ? nullptr
                                        : PyRun_String(pythonSource(source).constData(),
                                                       Py_file_input, names, names);
    if (result) {
        Py_DECREF(result);
        if (PyObject* limit = PyFloat_FromDouble(valueTimeLimitMilliseconds / 1000.0)) {
            PyDict_SetItemString(names, "TIME_LIMIT", limit);
            Py_DECREF(limit);
        }
        m_valueEvaluate = PyDict_GetItemString(names, "evaluate");
        m_valueSetNames = PyDict_GetItemString(names, "set_startup_names");
        m_valueTimeout = PyDict_GetItemString(names, "ValueTimeout");
        Py_XINCREF(m_valueEvaluate);
        Py_XINCREF(m_valueSetNames);
        Py_XINCREF(m_valueTimeout);
    }
    if (!m_valueEvaluate || !m_valueSetNames || !m_valueTimeout) {
        qWarning().noquote() << "Python: the value evaluator" << fileName
                             << "could not be loaded; values other than numbers are refused.";
        PyErr_Clear();
    } else {
        m_valueWatchdog = std::make_unique<ValueWatchdog>(m_valueTimeout);
    }
    Py_DECREF(names);
}

PyObject* PythonEngine::dict() const
{
    return m_useGlobalDict ? m_dictGlobal : m_dictLocal;
}

void PythonEngine::useLocalDict()
{
    InterpreterLock lock;
    m_useGlobalDict = false;
    Py_XDECREF(m_dictLocal);
    m_dictLocal = PyDict_New();
    if (!registerCodrelTable())
        PyErr_Clear();
}

void PythonEngine::useGlobalDict()
{
    InterpreterLock lock;
    m_useGlobalDict = true;
    Py_XDECREF(m_dictLocal);
    m_dictLocal = nullptr;
}

void PythonEngine::addFunctions(const QString& text)
{
    m_functions += "\n\n" + text;
}

std::unique_lock<std::recursive_mutex> PythonEngine::enterExpressionSection()
{
    return enterSection(s_expressionSection);
}

void PythonEngine::addCustomExtensions()
{
    if (!initcodrel()) {
        qWarning().noquote() << "Python: the module codrel could not be completed.";
        PyErr_Clear();
    }
}

void PythonEngine::addCustomFunctions() {}

void PythonEngine::runPythonHeader() {}

// ------------------------------------------------------------------------------------------------

bool PythonEngine::runScript(const QString& script, const QString& fileName)
{
    // A script can run another (meshing or solving from a script runs the start-up script): the
    // inner run shares the outer one's dictionary, so it must neither unload the modules the outer
    // script has imported nor mark the outer script as ended.
    const bool nested = m_isScriptRunning.exchange(true);
    bool successfulRun = false;
    {
        InterpreterLock lock;
        emit startedScript();

        if (!nested && QSettings().value(userModuleDeleterKey, true).toBool())
            deleteUserModules();

        runPythonHeader();

        // A script works in its own folder, where a picture or a file it names without a folder
        // goes. One installed with the program (an example) works in the user's documents
        // folder: its outputs never go into the installed data, nor into whatever folder the
        // program was started from.
        QString folder = QFileInfo(fileName).absolutePath();
        const QString installed = QFileInfo(datadir()).absoluteFilePath() + "/";
        if ((folder + "/").startsWith(installed)) {
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QDir().mkpath(folder);
        }
        if (!fileName.isEmpty() && QFile::exists(fileName)) {
            auto section = enterSection(s_workingDirectorySection);
            PyObject* result = PyRun_String(
                pythonSource("from os import chdir; chdir(" + escapedPythonString(folder) + ")")
                    .constData(),
                Py_single_input, dict(), dict());
            if (result)
                Py_DECREF(result);
            else
                PyErr_Clear();
        }

        PyObject* code =
            Py_CompileStringFlags(pythonSource(script).constData(),
                                  QFile::encodeName(fileName).constData(), Py_file_input, nullptr);

        if (m_useProfiler) {
            setProfilerFileName(fileName);
            startProfiler();
        }

        PyObject* result = code ? PyEval_EvalCode(code, dict(), dict()) : nullptr;

        if (m_useProfiler)
            finishProfiler();

        if (result) {
            Py_DECREF(result);
            successfulRun = true;
        } else {
            fetchError();
        }
        Py_XDECREF(code);
        m_isScriptRunning = nested;
    }

    emit executedScript();
    return successfulRun;
}

bool PythonEngine::runExpression(const QString& expression, double* value, const QString& command)
{
    {
        InterpreterLock lock;
        runPythonHeader();
    }

    QString text = expression;
    if (value) {
        text = command.isEmpty() ? QString("result_codrel = %1").arg(expression)
                                 : QString("%1; result_codrel = %2").arg(command, expression);
    }

    auto section = enterSection(s_expressionSection);
    InterpreterLock lock;

    // Compiling took most of an evaluation of a short expression; a text that fails to compile
    // is compiled, and refused, each time.
    PyObject* code = m_compiledExpressions.value(text);
    if (code) {
        Py_INCREF(code);
    } else {
        code = Py_CompileString(pythonSource(text).constData(), "<string>", Py_single_input);
        if (!code) {
            fetchError();
            return false;
        }
        if (m_compiledExpressions.size() >= maximumCompiledExpressions) {
            for (PyObject* kept : qAsConst(m_compiledExpressions))
                Py_DECREF(kept);
            m_compiledExpressions.clear();
        }
        Py_INCREF(code);
        m_compiledExpressions.insert(text, code);
    }
    PyObject* result = PyEval_EvalCode(code, dict(), dict());
    Py_DECREF(code);
    if (!result) {
        fetchError();
        return false;
    }
    Py_DECREF(result);

    if (!value)
        return true;

    PyObject* resultValue = PyDict_GetItemString(dict(), "result_codrel");
    if (!resultValue)
        return false;

    const QString type = QString::fromUtf8(Py_TYPE(resultValue)->tp_name);
    if (type != "bool" && type != "int" && type != "float") {
        qDebug().noquote() << QString("Type '%1' is not supported.").arg(type);
        return false;
    }

    const double number = PyFloat_AsDouble(resultValue);
    if (number == -1.0 && PyErr_Occurred()) {
        // An integer too large for a double.
        fetchError();
        return false;
    }
    *value = number;
    return true;
}

void PythonEngine::prepareValueNames() {}

void PythonEngine::setValueNames(PyObject* names)
{
    loadValueEvaluator();
    if (!m_valueSetNames)
        return;
    PyObject* empty = names ? nullptr : PyDict_New();
    PyObject* result = PyObject_CallOneArg(m_valueSetNames, names ? names : empty);
    Py_XDECREF(empty);
    if (result)
        Py_DECREF(result);
    else
        PyErr_Clear();
}

bool PythonEngine::evaluateValue(const QString& text,
                                 const QList<QPair<QString, double>>& variables, double* value)
{
    auto section = enterSection(s_expressionSection);
    InterpreterLock lock;
    loadValueEvaluator();
    if (!m_valueEvaluate) {
        releaseError();
        PyErr_SetString(PyExc_RuntimeError, "The value evaluator is not installed.");
        fetchError();
        return false;
    }
    prepareValueNames();

    PyObject* names = PyDict_New();
    PyObject* source = PyUnicode_FromString(text.toUtf8().constData());
    bool filled = names && source;
    for (const auto& variable : variables) {
        PyObject* number = PyFloat_FromDouble(variable.second);
        filled = filled && number &&
                 PyDict_SetItemString(names, variable.first.toUtf8().constData(), number) == 0;
        Py_XDECREF(number);
    }
    PyObject* result = nullptr;
    if (filled) {
        const bool outermost = m_valueDepth++ == 0;
        if (outermost && m_valueWatchdog)
            m_valueWatchdog->arm();
        result = PyObject_CallFunctionObjArgs(m_valueEvaluate, source, names, dict(), nullptr);
        if (outermost && m_valueWatchdog)
            m_valueWatchdog->disarm();
        --m_valueDepth;
    }
    Py_XDECREF(names);
    Py_XDECREF(source);

    if (!result) {
        fetchError();
        // The evaluator's frames say nothing about the value.
        Py_CLEAR(m_errorTraceback);
        return false;
    }
    const double number = PyFloat_AsDouble(result);
    Py_DECREF(result);
    if (number == -1.0 && PyErr_Occurred()) {
        fetchError();
        Py_CLEAR(m_errorTraceback);
        return false;
    }
    *value = number;
    return true;
}

bool PythonEngine::setInteger(const QString& name, long long value)
{
    InterpreterLock lock;
    PyObject* number = PyLong_FromLongLong(value);
    const bool set = number && PyDict_SetItemString(dict(), name.toUtf8().constData(), number) == 0;
    Py_XDECREF(number);
    if (!set)
        PyErr_Clear();
    return set;
}

bool PythonEngine::runExpressionConsole(const QString& expression)
{
    const bool successfulRun = runExpression(expression, nullptr, QString());
    if (successfulRun)
        emit executedScript();
    return successfulRun;
}

void PythonEngine::abortScript()
{
    Py_AddPendingCall(interruptScript, nullptr);

    // The interpreter's thread notices a call added from another thread only when it next passes
    // the lock on. A short-lived helper asks for the lock, so that this call still returns at once.
    if (Py_IsInitialized() && !PyGILState_Check()) {
        std::thread([] {
            if (!Py_IsInitialized())
                return;
            PyGILState_STATE state = PyGILState_Ensure();
            PyGILState_Release(state);
        }).detach();
    }
}

// ------------------------------------------------------------------------------------------------

void PythonEngine::releaseError()
{
    Py_XDECREF(m_errorType);
    Py_XDECREF(m_errorValue);
    Py_XDECREF(m_errorTraceback);
    m_errorType = m_errorValue = m_errorTraceback = nullptr;
}

void PythonEngine::fetchError()
{
    releaseError();
    PyErr_Fetch(&m_errorType, &m_errorValue, &m_errorTraceback);
}

bool PythonEngine::takeArithmeticError()
{
    InterpreterLock lock;
    if (!m_errorType || !(PyErr_GivenExceptionMatches(m_errorType, PyExc_ArithmeticError) ||
                          PyErr_GivenExceptionMatches(m_errorType, PyExc_ValueError)))
        return false;
    releaseError();
    return true;
}

bool PythonEngine::takeSystemExit(int* status)
{
    InterpreterLock lock;
    if (!m_errorType || !PyErr_GivenExceptionMatches(m_errorType, PyExc_SystemExit))
        return false;
    PyErr_NormalizeException(&m_errorType, &m_errorValue, &m_errorTraceback);
    PyObject* code = m_errorValue ? PyObject_GetAttrString(m_errorValue, "code") : nullptr;
    if (!code)
        PyErr_Clear();
    if (!code || code == Py_None) {
        *status = 0;
    } else if (PyLong_Check(code)) {
        *status = static_cast<int>(PyLong_AsLong(code));
        if (PyErr_Occurred()) {
            PyErr_Clear();
            *status = 1;
        }
    } else {
        // sys.exit("message"): the message goes to standard error and the status is 1.
        const QString text = stringForm(code);
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        *status = 1;
    }
    Py_XDECREF(code);
    releaseError();
    return true;
}

ErrorResult PythonEngine::parseError()
{
    InterpreterLock lock;

    PyErr_NormalizeException(&m_errorType, &m_errorValue, &m_errorTraceback);

    QString message;
    QString traceback;
    int line = -1;

    if (m_errorTraceback && m_errorTraceback != Py_None) {
        line = attributeInt(m_errorTraceback, "tb_lineno", -1);
        message = QString("Line %1: ").arg(line);

        PyObject* entry = m_errorTraceback;
        Py_INCREF(entry);
        while (entry && entry != Py_None) {
            PyObject* frame = attribute(entry, "tb_frame");
            PyObject* code = frame ? attribute(frame, "f_code") : nullptr;
            if (code) {
                PyObject* codeFileName = attribute(code, "co_filename");
                if (codeFileName && PyUnicode_Check(codeFileName))
                    traceback += QString("File '%1'").arg(unicodeText(codeFileName));
                Py_XDECREF(codeFileName);

                traceback += QString(", line %1").arg(attributeInt(entry, "tb_lineno", -1));

                PyObject* codeName = attribute(code, "co_name");
                if (codeName && PyUnicode_Check(codeName))
                    traceback += QString(", in %1").arg(unicodeText(codeName));
                Py_XDECREF(codeName);
            }
            traceback += "\n";

            Py_XDECREF(code);
            Py_XDECREF(frame);
            PyObject* next = attribute(entry, "tb_next");
            Py_DECREF(entry);
            entry = next;
        }
        Py_XDECREF(entry);
        traceback = traceback.trimmed();
    }

    const QString type = stringForm(m_errorType);
    message += type.isNull() ? "\n<unknown exception type>" : type;
    const QString value = stringForm(m_errorValue);
    message += value.isNull() ? "\n<unknown exception data>" : "\n" + value;

    releaseError();
    PyErr_Clear();

    return ErrorResult(message, traceback, line);
}

// ------------------------------------------------------------------------------------------------

void PythonEngine::deleteUserModules()
{
    static const QStringList protectedNames = {"sys", "zarvo2d", "codrel"};

    const QList<PythonVariable> variables = variableList();
    for (const PythonVariable& variable : variables) {
        if (variable.type != "module" || protectedNames.contains(variable.name))
            continue;

        // The variable goes, and the module of that name leaves the import cache; a module bound
        // under an alias keeps its cache entry.
        auto section = enterSection(s_moduleDeletionSection);
        InterpreterLock lock;
        const QByteArray name = variable.name.toUtf8();
        if (PyDict_DelItemString(dict(), name.constData()) == 0) {
            PyObject* modules = PyImport_GetModuleDict();
            if (PyDict_DelItemString(modules, name.constData()) != 0)
                PyErr_Clear();
            // A package's submodules go with it: a package imported anew does not bind the
            // submodules that are still cached, so "package.sub" would no longer resolve.
            const QByteArray prefix = name + ".";
            if (PyObject* keys = PyDict_Keys(modules)) {
                for (Py_ssize_t i = 0; i < PyList_Size(keys); i++) {
                    PyObject* key = PyList_GetItem(keys, i);
                    const char* text = PyUnicode_Check(key) ? PyUnicode_AsUTF8(key) : nullptr;
                    if (text && QByteArray(text).startsWith(prefix) &&
                        PyDict_DelItem(modules, key) != 0)
                        PyErr_Clear();
                }
                Py_DECREF(keys);
            }
            PyErr_Clear();
        } else {
            PyErr_Clear();
        }
    }

    InterpreterLock lock;
    PyErr_Clear();
}

QList<PythonVariable> PythonEngine::variableList()
{
    static const QStringList hiddenNames = {"__builtins__",
                                            "StdoutCatcher",
                                            "python_engine_stdout",
                                            "result_codrel",
                                            "time_step_codrel",
                                            "python_engine_get_completion_interpreter",
                                            "python_engine_get_completion_script",
                                            "CodrelRopeProject",
                                            "codrel_rope_project",
                                            "python_engine_pyflakes_check",
                                            "CatchOutErr",
                                            "zarvo2d_material_eval",
                                            "chart",
                                            "memory_chart",
                                            "sgn",
                                            "test",
                                            "vtk_contours_actor",
                                            "vtk_figure",
                                            "vtk_geometry_actor",
                                            "vtk_scalar_actor",
                                            "help",
                                            "__z2d_help__"};
    static const QString hiddenType = "builtin_function_or_method";

    QList<PythonVariable> list;
    InterpreterLock lock;

    PyObject* keys = PyDict_Keys(dict());
    if (!keys) {
        PyErr_Clear();
        return list;
    }

    const Py_ssize_t count = PyList_Size(keys);
    for (Py_ssize_t i = 0; i < count; i++) {
        PyObject* key = PyList_GetItem(keys, i);
        PyObject* value = PyDict_GetItem(dict(), key);
        if (!value)
            continue;

        PythonVariable variable;
        variable.name = stringForm(key);
        variable.type = QString::fromUtf8(Py_TYPE(value)->tp_name);

        if (variable.type == "bool") {
            variable.value = QString(value == Py_True ? "True" : "False");
        } else if (variable.type == "int") {
            const long long number = PyLong_AsLongLong(value);
            if (number == -1 && PyErr_Occurred()) {
                PyErr_Clear();
                variable.value = stringForm(value);
            } else {
                variable.value = qlonglong(number);
            }
        } else if (variable.type == "float") {
            variable.value = PyFloat_AsDouble(value);
        } else if (variable.type == "str") {
            variable.value = unicodeText(value);
        } else if (variable.type == "list" || variable.type == "tuple" || variable.type == "dict") {
            variable.value = QString("%1 items").arg(qlonglong(PyObject_Length(value)));
        } else if (variable.type == "numpy.ndarray") {
            variable.value = QString("");
        } else if (variable.type == "module") {
            PyObject* name = attribute(value, "__name__");
            variable.value = stringForm(name);
            Py_XDECREF(name);
        }

        if (!hiddenNames.contains(variable.name) && variable.type != hiddenType)
            list.append(variable);
    }
    Py_DECREF(keys);

    return list;
}

// ------------------------------------------------------------------------------------------------

QString PythonEngine::escapedPythonString(const QString& text) const
{
    QString literal = "\"";
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            literal += "\\\\";
            break;
        case '"':
            literal += "\\\"";
            break;
        case '\'':
            literal += "\\'";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '\t':
            literal += "\\t";
            break;
        default:
            if (c.unicode() < 0x20)
                literal += QString("\\x%1").arg(int(c.unicode()), 2, 16, QChar('0'));
            else
                literal += c;
        }
    }
    return literal + "\"";
}

QStringList PythonEngine::codeCompletion(const QString& command)
{
    {
        InterpreterLock lock;
        runPythonHeader();
    }

    QStringList list;
    auto section = enterSection(s_completionSection);
    InterpreterLock lock;

    PyObject* result =
        PyRun_String(pythonSource(command).constData(), Py_single_input, dict(), dict());
    if (result) {
        if (PyObject* entries = PyDict_GetItemString(dict(), "result_jedi_codrel"))
            list = stringList(entries, true);
        Py_DECREF(result);
        // Absent after a command that assigned nothing; the stored error of the user's last
        // evaluation stays untouched either way.
        PyObject* deletion =
            PyRun_String("del result_jedi_codrel", Py_single_input, dict(), dict());
        if (deletion)
            Py_DECREF(deletion);
        else
            PyErr_Clear();
    } else {
        PyErr_Clear();
    }
    return list;
}

QStringList PythonEngine::codeCompletionScript(const QString& code, int row, int column,
                                               const QString& fileName)
{
    {
        InterpreterLock lock;
        runPythonHeader();
    }
    const QString existingFile = QFile::exists(fileName) ? fileName : QString();
    return codeCompletion(
        QString("result_jedi_codrel = python_engine_get_completion_script(%1, %2, "
                "%3, %4)")
            .arg(escapedPythonString(code))
            .arg(row)
            .arg(column)
            .arg(escapedPythonString(existingFile)));
}

QStringList PythonEngine::codeCompletionInterpreter(const QString& code)
{
    {
        InterpreterLock lock;
        runPythonHeader();
    }
    return codeCompletion(
        QString("result_jedi_codrel = python_engine_get_completion_interpreter(%1)")
            .arg(escapedPythonString(code)));
}

QStringList PythonEngine::codePyFlakes(const QString& fileName)
{
    QStringList list;
    if (isScriptRunning())
        return list;

    const QString shortName = compatibleFilename(fileName);

    auto section = enterSection(s_checkSection);
    InterpreterLock lock;

    PyObject* result =
        PyRun_String(pythonSource("result_pyflakes_codrel = python_engine_pyflakes_check(" +
                                  escapedPythonString(shortName) + ")")
                         .constData(),
                     Py_single_input, dict(), dict());
    const bool checked = result != nullptr;
    Py_XDECREF(result);
    if (!checked)
        PyErr_Clear();

    if (PyObject* findings = PyDict_GetItemString(dict(), "result_pyflakes_codrel"))
        list = stringList(findings, false);

    PyObject* deletion =
        PyRun_String("del result_pyflakes_codrel", Py_single_input, dict(), dict());
    if (deletion)
        Py_DECREF(deletion);
    else
        PyErr_Clear();

    return list;
}

// ------------------------------------------------------------------------------------------------

void PythonEngine::pythonClearCommand()
{
    emit pythonClear();
}

void PythonEngine::pythonShowMessageCommand(const QString& message)
{
    emit pythonShowMessage(message);
}

void PythonEngine::pythonShowHtmlCommand(const QString& html)
{
    emit pythonShowHtml(html);
}

void PythonEngine::pythonShowImageCommand(const QString& fileName, int width, int height)
{
    emit pythonShowImage(fileName, width, height);
}

// ------------------------------------------------------------------------------------------------

void createPythonEngine(PythonEngine* engine)
{
    if (!engine)
        engine = new PythonEngine();
    s_pythonEngine = engine;
    s_pythonEngine->init();
}

PythonEngine* currentPythonEngine()
{
    return s_pythonEngine;
}

void setSilentMode(bool mode)
{
    s_silentMode = mode;
}

bool silentMode()
{
    return s_silentMode;
}
