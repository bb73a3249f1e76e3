#pragma once

namespace Vosmek::Mixins
{

/// Receives one console message of the engine: its event code ('I', 'W' or 'E') and its text.
using ConsoleCallback = void (*)(char code, const char* text);

/// Where the engine's console messages (Loggable::Static's and those of verbose objects) go
/// instead of standard output: an application with a log of its own passes them there. Null
/// restores standard output. May be called from any thread.
void set_console_callback(ConsoleCallback callback);

/// Writes one line of the given event code to standard output as the engine's printers do
/// (coloured on a terminal), never through the callback: for an application's copy of its own
/// log on the console, which the callback would carry back into that log without end.
void write_console_line(char code, const char* text);

} // namespace Vosmek::Mixins
