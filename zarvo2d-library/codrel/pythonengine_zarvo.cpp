#include "codrel/pythonengine_zarvo.h"

#include "codrel/zarvo2d_functions.h"
#include "pythoninclude.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QCoreApplication>
#include <QDebug>
#include <mutex>
#include <stdexcept>

namespace
{

// Two threads never run the start-up script at once.
std::recursive_mutex s_headerSection;
// Set while this thread runs the start-up script: what the script evaluates through the engine
// does not run it again.
thread_local bool s_runningHeader = false;
// Set while this thread evaluates without the start-up script (StartupScriptSkip).
thread_local bool s_skippingHeader = false;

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

// Enters the start-up script's section; a thread holding the interpreter lock gives it up while
// it waits, so that the section's holder can run Python code and leave.
std::unique_lock<std::recursive_mutex> enterHeaderSection()
{
    std::unique_lock<std::recursive_mutex> lock(s_headerSection, std::try_to_lock);
    if (lock.owns_lock())
        return lock;
    if (PyGILState_Check()) {
        PyThreadState* state = PyEval_SaveThread();
        lock.lock();
        PyEval_RestoreThread(state);
    } else {
        lock.lock();
    }
    return lock;
}

// The problem's start-up script ("Problem_StartupScript").
QString startupScript()
{
    const Problem* problem = Zarvo2D::problem();
    return problem ? problem->setting()->value(ProblemSetting::Problem_StartupScript).toString()
                   : QString();
}

// The general form with six significant digits, as the material dialogs' points are written.
QString pointText(double x)
{
    return QString::number(x, 'g', 6);
}

} // namespace

PythonEngineZarvo::PythonEngineZarvo()
{
    // Built-in modules are registered before the interpreter starts, once per process.
    static bool registered = false;
    if (!registered && !Py_IsInitialized()) {
        PyImport_AppendInittab("zarvo2d", PyInit_zarvo2d);
        registered = true;
    }
}

PythonEngineZarvo* currentPythonEngineZarvo()
{
    return qobject_cast<PythonEngineZarvo*>(currentPythonEngine());
}

void requireReplaceableProblem()
{
    if (const PythonEngineZarvo* engine = currentPythonEngineZarvo())
        if (!engine->mayReplaceProblem())
            throw std::runtime_error(
                QCoreApplication::translate("PythonEngineZarvo",
                                            "The problem has unsaved changes and was kept.")
                    .toStdString());
}

void PythonEngineZarvo::addCustomFunctions()
{
    addFunctions(readFileContent(datadir() + "/resources/python/functions_zarvo2d.py"));
}

void PythonEngineZarvo::addCustomExtensions()
{
    PythonEngine::addCustomExtensions();

    PyObject* module = PyImport_ImportModule("zarvo2d");
    if (!module) {
        qWarning().noquote() << "Python: the module zarvo2d could not be initialised.";
        PyErr_Print();
        return;
    }
    Py_DECREF(module);
}

PythonEngineZarvo::StartupScriptSkip::StartupScriptSkip() : m_previous(s_skippingHeader)
{
    s_skippingHeader = true;
}

PythonEngineZarvo::StartupScriptSkip::~StartupScriptSkip()
{
    s_skippingHeader = m_previous;
}

bool PythonEngineZarvo::approveStartupScript(const QString& fileName, const QString& script)
{
    if (script.trimmed().isEmpty() || m_agreedStartupScripts.contains(script))
        return true;
    if (isScriptRunning() || !m_startupScriptQuery || m_startupScriptQuery(fileName, script)) {
        trustStartupScript(script);
        return true;
    }
    m_refusedStartupScripts.insert(script);
    return false;
}

void PythonEngineZarvo::trustStartupScript(const QString& script)
{
    m_refusedStartupScripts.remove(script);
    m_agreedStartupScripts.insert(script);
}

bool PythonEngineZarvo::isStartupScriptTrusted(const QString& script) const
{
    return !m_refusedStartupScripts.contains(script);
}

void PythonEngineZarvo::prepareValueNames()
{
    QString script = startupScript();
    if (!isStartupScriptTrusted(script) || script.trimmed().isEmpty())
        script.clear();
    if (m_valueNamesSet && script == m_valueNamesScript)
        return;
    // Set first: what the script evaluates while it runs finds its names being made, and does not
    // run it again.
    m_valueNamesScript = script;
    m_valueNamesSet = true;
    if (script.isEmpty()) {
        setValueNames(nullptr);
        return;
    }
    PyObject* names = PyDict_New();
    if (!names) {
        PyErr_Clear();
        return;
    }
    PyDict_SetItemString(names, "__builtins__", PyEval_GetBuiltins());
    PyObject* result =
        PyRun_String((script + "\n").toUtf8().constData(), Py_file_input, names, names);
    // The script's errors are not the values' (as before every script): the names it made up to
    // the error are known.
    if (result)
        Py_DECREF(result);
    else
        PyErr_Clear();
    setValueNames(names);
    Py_DECREF(names);
}

void PythonEngineZarvo::runPythonHeader()
{
    if (s_runningHeader || s_skippingHeader)
        return;

    const QString script = startupScript();
    if (script.trimmed().isEmpty() || !isStartupScriptTrusted(script))
        return;

    auto section = enterHeaderSection();
    s_runningHeader = true;
    {
        InterpreterLock lock;
        PyObject* result =
            PyRun_String((script + "\n").toUtf8().constData(), Py_file_input, dict(), dict());
        if (result)
            Py_DECREF(result);
        else
            PyErr_Clear();
    }
    s_runningHeader = false;
}

void PythonEngineZarvo::abortScript()
{
    Problem* problem = Zarvo2D::problem();
    if (problem && (problem->isMeshing() || problem->isSolving()))
        problem->doAbortSolve();
    PythonEngine::abortScript();
}

void PythonEngineZarvo::materialValues(const QString& function, double from, double to,
                                       QVector<double>* keys, QVector<double>* values, int count)
{
    if (function.isEmpty())
        return;
    if (count < 2) {
        keys->clear();
        values->clear();
        return;
    }

    if (!runExpression(function))
        qDebug() << "Function: " + parseError().error();

    // The end points move into the interval by a hair, so that a function with a singularity at
    // an end still gives a number there; keys keeps the exact points.
    const double step = (to - from) / (count - 1);
    QString list = "[";
    for (int i = 0; i < count; i++) {
        const double x = from + i * step;
        keys->append(x);
        if (i == 0)
            list += pointText(x + 1e-10);
        else if (i == count - 1)
            list += ", " + pointText(x - 1e-10) + "]";
        else
            list += ", " + pointText(x);
    }

    runExpression(QString("zarvo2d_material_values = zarvo2d_material_eval(%1)").arg(list));

    {
        InterpreterLock lock;
        if (PyObject* result = PyDict_GetItemString(dict(), "zarvo2d_material_values")) {
            for (int i = 0; i < count; i++) {
                PyObject* item = PySequence_GetItem(result, i);
                if (!item) {
                    PyErr_Clear();
                    break;
                }
                double value = PyFloat_AsDouble(item);
                // An item that is not a number reads as -1 (the conversion's own failure value).
                if (value == -1.0 && PyErr_Occurred())
                    PyErr_Clear();
                values->append(value);
                Py_DECREF(item);
            }
        }
    }

    runExpression("del zarvo2d_material; del zarvo2d_material_values");

    if (keys->size() != values->size()) {
        keys->clear();
        values->clear();
    }
}

QStringList PythonEngineZarvo::testSuiteScenarios()
{
    QStringList list;
    runExpression("import test_suite; zarvo2d_scenarios = []; "
                  "test_suite.scenario.find_all_scenarios(test_suite, zarvo2d_scenarios)");

    {
        InterpreterLock lock;
        if (PyObject* scenarios = PyDict_GetItemString(dict(), "zarvo2d_scenarios")) {
            const Py_ssize_t count = PySequence_Size(scenarios);
            for (Py_ssize_t i = 0; i < count; i++) {
                PyObject* item = PySequence_GetItem(scenarios, i);
                const char* text = item ? PyUnicode_AsUTF8(item) : nullptr;
                if (text)
                    list.append(QString::fromUtf8(text));
                else
                    PyErr_Clear();
                Py_XDECREF(item);
            }
            if (count < 0)
                PyErr_Clear();
        }
    }

    runExpression("del zarvo2d_scenarios");
    return list;
}
