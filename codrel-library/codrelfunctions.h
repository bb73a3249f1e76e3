#pragma once

// The host side of the built-in module codrel. Text crosses the border as UTF-8.

#include <optional>
#include <string>

typedef struct _object PyObject;

/// Adds __stdout__, image, clear, html and tempname to the module codrel (created and entered in
/// sys.modules when missing). The caller holds the interpreter lock. @return false on failure,
/// with the Python error pending.
bool registerCodrelTable();

/// The module's own initialisation: adds version, quit, input, message and datadir (written in
/// Python, translated at build time) to the same module codrel and sets its __builtins__.
/// @return false on failure, with the Python error pending.
bool initcodrel();

/// @name Called from the module's Python side
/// The application version.
std::string codrelVersion();
/// Ends the process at once with exit code 0, unless the host has turned that off (a script run
/// from the program's window): then it prints why to the script's output and returns.
void codrelQuit();
/// Whether codrelQuit() ends the process (the default) or only prints a note. Any thread.
void setCodrelQuitEndsProcess(bool ends);
/// A modal one-line input dialog titled "Script input"; the empty text when cancelled. Without a
/// display (see setCodrelDialogs) it writes the prompt to standard output and reads a line of
/// standard input.
/// @throws std::runtime_error without a display when standard input has no line left
std::string codrelInput(const std::string& prompt);
/// A modal information box titled "Script message"; without a display the text and a new line
/// on standard output.
void codrelMessage(const std::string& text);
/// Whether input and message show dialogs: always (true), never (false) or, by default
/// (nullopt), where there is a display: a widget application on a platform other than
/// "offscreen" and "minimal".
void setCodrelDialogs(std::optional<bool> shown);
/// The data directory followed by "/" and the argument.
std::string codrelDatadir(const std::string& path);
/// A new unique file name in the temporary folder ("<temp dir>/temp/<uuid>[.extension]"); the
/// folder is created, the file is not.
std::string codrelTempname(const std::string& extension);
