#pragma once

// The library functions behind the module-level functions of the Python module zarvo2d. Text
// crosses the border as UTF-8.

#include <string>
#include <vector>

typedef struct _object PyObject;

/// The module's initialisation function, generated from zarvo2d.pyx (single-phase
/// initialisation); registered as a built-in module before the interpreter starts.
extern "C" PyObject* PyInit_zarvo2d();

/// Reads a problem file into the document, with its stored solution when withSolution is set.
/// @throws std::runtime_error with the reader's message when the file cannot be read (also
///         when it opens but its content fails)
void openFile(const std::string& file, bool withSolution);
/// Writes the document into a problem file, without changing the document's file name, and its
/// solution when withSolution is set or the engine runs in silent mode.
/// @throws std::runtime_error with the writer's message when the file cannot be written
void saveFile(const std::string& file, bool withSolution);

/// The seconds that the memory monitor has counted; 0 before its first sample.
int appTime();
/// The memory monitor's samples: times in seconds and memory use in MiB, in sample order.
void memoryUsage(std::vector<int>& time, std::vector<int>& usage);

/// Throws the standard exception named by kind ("bad_alloc", "bad_cast", "domain_error",
/// "invalid_argument", "ios_base_failure", "out_of_range", "overflow_error", "range_error",
/// "underflow_error", "logic_error", "runtime_error"; anything else an object that is no
/// std::exception), each with the text "native <kind>" where it carries one. The tests of the
/// module check with it how a failure of the library reaches a script.
void throwNativeException(const std::string& kind);
