// Runs Python statements in the application's own engine, for tests that drive it as a script
// does.
#pragma once

#include "codrel/pythonengine_zarvo.h"
#include "pythoninclude.h"

#include <string>

/// Runs the statements in the engine's dictionary; "None", or "<exception type>: <text>".
inline std::string py(const std::string& statements)
{
    PyGILState_STATE state = PyGILState_Ensure();
    PyObject* dict = currentPythonEngineZarvo()->dict();
    std::string answer = "None";
    PyObject* result = PyRun_String(statements.c_str(), Py_file_input, dict, dict);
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
