/*
 * Fills the Python module codrel and carries out what its functions ask for. One group of
 * functions comes from a C method table and forwards its arguments to the current PythonEngine;
 * the other comes from the generated module and is copied into the same module object. Both
 * registrations fetch that object by name, so either may run first. The host functions below them
 * work on UTF-8 strings. Two process-wide atomic settings decide whether quitting ends the process
 * and whether questions appear as dialogs or go through standard input and output.
 */
#include "codrelfunctions.h"

#include "pythonengine.h"
#include "pythoninclude.h"
#include "util/util.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

// Module init function generated from codrel.pyx (single-phase initialisation).
extern "C" PyObject* PyInit_codrel();

namespace
{

const char* const moduleName = "codrel";

// A text argument as the module accepts it: str, bytes or bytearray. Sets TypeError otherwise.
bool textArgument(PyObject* object, QString* text)
{
    if (PyUnicode_Check(object)) {
        // Fails for text that has no UTF-8 form, such as a lone surrogate, with the Python error
        // already set. So each false return of this function leaves an error pending, and callers
        // simply return null.
        const char* utf8 = PyUnicode_AsUTF8(object);
        if (!utf8)
            return false;
        *text = QString::fromUtf8(utf8);
        return true;
    }
    // The size is passed along, so a zero byte inside the data does not end the text.
    if (PyBytes_Check(object)) {
        *text = QString::fromUtf8(PyBytes_AS_STRING(object), int(PyBytes_GET_SIZE(object)));
        return true;
    }
    if (PyByteArray_Check(object)) {
        *text = QString::fromUtf8(PyByteArray_AS_STRING(object), int(PyByteArray_GET_SIZE(object)));
        return true;
    }
    PyErr_Format(PyExc_TypeError, "expected str, bytes or bytearray, not %s",
                 Py_TYPE(object)->tp_name);
    return false;
}

// Parsing comes first in the condition, because `object` is set only when it succeeds. Without a
// current engine the text is dropped and the call still returns None.
PyObject* codrelStdout(PyObject*, PyObject* args)
{
    PyObject* object = nullptr;
    QString text;
    if (!PyArg_ParseTuple(args, "O:__stdout__", &object) || !textArgument(object, &text))
        return nullptr;
    if (PythonEngine* engine = currentPythonEngine())
        engine->pythonShowMessageCommand(text);
    Py_RETURN_NONE;
}

// Width and height are optional; left out, they reach the engine as 0.
PyObject* codrelImage(PyObject*, PyObject* args)
{
    PyObject* object = nullptr;
    int width = 0;
    int height = 0;
    QString fileName;
    if (!PyArg_ParseTuple(args, "O|ii:image", &object, &width, &height) ||
        !textArgument(object, &fileName))
        return nullptr;
    if (PythonEngine* engine = currentPythonEngine())
        engine->pythonShowImageCommand(fileName, width, height);
    Py_RETURN_NONE;
}

PyObject* codrelClear(PyObject*, PyObject*)
{
    if (PythonEngine* engine = currentPythonEngine())
        engine->pythonClearCommand();
    Py_RETURN_NONE;
}

PyObject* codrelHtml(PyObject*, PyObject* args)
{
    PyObject* object = nullptr;
    QString html;
    if (!PyArg_ParseTuple(args, "O:html", &object) || !textArgument(object, &html))
        return nullptr;
    if (PythonEngine* engine = currentPythonEngine())
        engine->pythonShowHtmlCommand(html);
    Py_RETURN_NONE;
}

PyObject* codrelTempnameFunction(PyObject*, PyObject* args)
{
    PyObject* object = nullptr;
    QString extension;
    if (!PyArg_ParseTuple(args, "|O:tempname", &object))
        return nullptr;
    // `object` stays null when the argument is left out. The extension is then empty and the name
    // gets none.
    if (object && !textArgument(object, &extension))
        return nullptr;
    const std::string name = codrelTempname(extension.toStdString());
    // With "replace", bytes that are not valid UTF-8 become replacement characters and raise no
    // exception.
    return PyUnicode_DecodeUTF8(name.data(), Py_ssize_t(name.size()), "replace");
}

// The function objects made from this table keep pointers to its entries, so it must live as long
// as the interpreter. The null entry marks its end.
PyMethodDef codrelMethods[] = {
    {"__stdout__", codrelStdout, METH_VARARGS, "__stdout__(str)"},
    {"image", codrelImage, METH_VARARGS, "image(file)"},
    {"clear", codrelClear, METH_NOARGS, "clear()"},
    {"html", codrelHtml, METH_VARARGS, "html(str)"},
    {"tempname", codrelTempnameFunction, METH_VARARGS, "tempname(extension = \"\")"},
    {nullptr, nullptr, 0, nullptr}};

// The module codrel of sys.modules, created there when missing. Borrowed reference.
PyObject* codrelModule()
{
    PyObject* module = PyImport_AddModule(moduleName);
    return module;
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Dialogs need a widget application; without one a script gets an exception, not a crash.
void requireWidgets(const char* function)
{
    // The cast also gives null when there is no application object at all, so that case throws
    // too.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::runtime_error(std::string("codrel.") + function +
                                 "() needs a running application with windows.");
}

} // namespace

bool registerCodrelTable()
{
    PyObject* module = codrelModule();
    if (!module)
        return false;
    return PyModule_AddFunctions(module, codrelMethods) == 0;
}

bool initcodrel()
{
    PyObject* module = codrelModule();
    if (!module)
        return false;

    // The init function is called directly, not through an import. The result is an owned
    // reference, released at the end.
    PyObject* generated = PyInit_codrel();
    if (!generated)
        return false;

    // The generated module's functions join the built-in module; they keep their own module's
    // globals alive through their references.
    bool ok = true;
    for (const char* name : {"version", "quit", "input", "message", "datadir"}) {
        // The lookup gives an owned reference and PyModule_AddObjectRef() takes one of its own, so
        // ours is dropped in both cases. A failed lookup leaves null, which Py_XDECREF accepts.
        PyObject* function = PyObject_GetAttrString(generated, name);
        if (!function || PyModule_AddObjectRef(module, name, function) != 0)
            ok = false;
        Py_XDECREF(function);
        // Stops at the first failure, so that no further Python call runs with an error pending
        // and the caller sees the first error.
        if (!ok)
            break;
    }
    // PyModule_AddObject() takes over the reference when it succeeds, so no release follows here.
    if (ok)
        ok = PyModule_AddObject(module, "__builtins__", PyImport_ImportModule("builtins")) == 0;
    Py_DECREF(generated);
    return ok;
}

std::string codrelVersion()
{
    return toUtf8(QCoreApplication::applicationVersion());
}

namespace
{

// A static inside a function is initialised on first use, whichever thread comes first, so the
// setting does not depend on the order of static initialisation.
std::atomic<bool>& quitEndsProcess()
{
    static std::atomic<bool> ends{true};
    return ends;
}

} // namespace

void setCodrelQuitEndsProcess(bool ends)
{
    quitEndsProcess() = ends;
}

void codrelQuit()
{
    // The text goes through "%s" so that a percent sign in a translation is not read as a format.
    // After the note the script continues with its next statement.
    if (!quitEndsProcess()) {
        PySys_WriteStdout("%s\n", QCoreApplication::translate("PythonEngine",
                                                              "quit() ends only a script run at "
                                                              "start-up; the program goes on.")
                                      .toUtf8()
                                      .constData());
        return;
    }
    // At once: no destructors of objects that the running script itself is inside of.
    std::fflush(nullptr);
    std::_Exit(0);
}

namespace
{

std::atomic<int>& dialogsSetting()
{
    // -1: by the platform; 0: never; 1: always.
    static std::atomic<int> setting{-1};
    return setting;
}

// A batch run without a display (no widget application, or a platform that shows nothing) has
// nobody to answer a dialog: the script would wait for ever.
bool showsDialogs()
{
    // 0 or 1 settles the question here; only -1 goes on to look at the application and the
    // platform.
    if (dialogsSetting() >= 0)
        return dialogsSetting() == 1;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

} // namespace

void setCodrelDialogs(std::optional<bool> shown)
{
    // true is stored as 1, false as 0 and no value as -1, the form showsDialogs() reads.
    dialogsSetting() = shown ? int(*shown) : -1;
}

std::string codrelInput(const std::string& prompt)
{
    if (!showsDialogs()) {
        std::fputs(prompt.c_str(), stdout);
        // The prompt has no line end, so it could stay in the buffer while the program already
        // waits for the answer.
        std::fflush(stdout);
        std::string line;
        // An empty line is a valid answer and is returned as empty text; only a failed read, such
        // as at the end of the input, throws.
        if (!std::getline(std::cin, line))
            throw std::runtime_error(
                QCoreApplication::translate("PythonEngine",
                                            "codrel.input() has no display to ask in, and the "
                                            "standard input has no line to read.")
                    .toStdString());
        return line;
    }
    // Still needed after showsDialogs(): with the setting forced to true, that function does not
    // look for a widget application.
    requireWidgets("input");
    bool ok = false;
    const QString text = QInputDialog::getText(
        QApplication::activeWindow(), QCoreApplication::translate("PythonEngine", "Script input"),
        fromUtf8(prompt), QLineEdit::Normal, QString(), &ok);
    // Cancelling and confirming an empty field give the same result, so a script cannot tell them
    // apart.
    return ok ? toUtf8(text) : std::string();
}

void codrelMessage(const std::string& text)
{
    if (!showsDialogs()) {
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    requireWidgets("message");
    QMessageBox::information(QApplication::activeWindow(),
                             QCoreApplication::translate("PythonEngine", "Script message"),
                             fromUtf8(text));
}

std::string codrelDatadir(const std::string& path)
{
    return toUtf8(compatibleFilename(datadir() + "/" + fromUtf8(path)));
}

std::string codrelTempname(const std::string& extension)
{
    const QString folder = tempProblemDir() + "/temp/";
    QDir().mkpath(folder);

    // createUuid().toString() puts braces around the text, which are cut off. Uniqueness rests on
    // the UUID alone; the folder is not searched for the name.
    QString name =
        QDir(folder).absoluteFilePath(QUuid::createUuid().toString().remove("{").remove("}"));
    const QString ext = fromUtf8(extension);
    // An extension of blanks only counts as none. The dot is added here, so pass "png" and not
    // ".png".
    if (!ext.trimmed().isEmpty())
        name += "." + ext;
    return toUtf8(compatibleFilename(name));
}
