#pragma once

#include <QString>
#include <string>

/// The Python script that rebuilds the open document through the module zarvo2d: the problem's
/// settings, each field (in the order of the field ids) with its solver and adaptivity settings,
/// boundary conditions and materials, then the edges and labels with their per-field markers,
/// refinements and orders. Nodes that end no edge are not written. The startup script is copied
/// in front as code that runs with the script.
///
/// Every text between quotes is escaped as a Python literal; numbers are written in the
/// shortest form that reads back to the same double. Only reads the model; throws nothing.
QString createPythonFromModel();

/// createPythonFromModel() in UTF-8.
std::string getScriptFromModel();
