// Runs Python statements in the application's own engine, for tests that drive it as a script
// does.
#pragma once

#include "codrel/pythonengine_zarvo.h"
#include "pythoninclude.h"

#include <string>

/// Runs the statements, then evaluates the expression (when given) in the engine's dictionary.
/// @return repr() of the value ("None" without an expression), or "<exception type>: <text>"
inline std::string py(const std::string& statements, const std::string& expression = "")
{
    PyGILState_STATE state = PyGILState_Ensure();
    PyObject* dict = currentPythonEngineZarvo()->dict();
    std::string answer = "None";

    PyObject* result = PyRun_String(statements.c_str(), Py_file_input, dict, dict);
    if (result && !expression.empty()) {
        Py_DECREF(result);
        result = PyRun_String(expression.c_str(), Py_eval_input, dict, dict);
        if (result) {
            PyObject* repr = PyObject_Repr(result);
            answer = PyUnicode_AsUTF8(repr);
            Py_DECREF(repr);
        }
    }
    if (result) {
        Py_DECREF(result);
    } else {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        PyErr_NormalizeException(&type, &value, &traceback);
        PyObject* text = value ? PyObject_Str(value) : nullptr;
        answer = std::string(reinterpret_cast<PyTypeObject*>(type)->tp_name) + ": " +
                 (text ? PyUnicode_AsUTF8(text) : "");
        Py_XDECREF(text);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    }
    PyGILState_Release(state);
    return answer;
}
