/*
 * Formats messages and sends them to the console and to log files, and implements a stopwatch, a
 * readiness check and the setter of a global integration order. Member messages pass the verbosity
 * test, are formatted into a stack buffer and go through log_message to the console, then to a log
 * file if one is set, then to the object's callback. The Static messages share the formatting and
 * the console step but reach no file. One process-wide recursive mutex guards the output, the
 * static file name and the set of started files.
 */
#include "common/mixins.h"

#include "common/console_output.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <set>
#include <typeinfo>
#include <unistd.h>

namespace Vosmek::Mixins
{

namespace
{

// One lock for every console and log-file write of the process, so that messages of assembly
// threads never interleave.
std::recursive_mutex& output_mutex()
{
    // Created on first use, so messages logged while other static objects are being constructed
    // already find a working lock. It is recursive because callbacks run while it is held and may
    // log again from the same thread.
    static std::recursive_mutex mutex;
    return mutex;
}

// Guarded by output_mutex().
std::string& static_log_file_name()
{
    static std::string name;
    return name;
}

// Log files already written in this process; each gets its separator once. Guarded by
// output_mutex().
std::set<std::string>& started_log_files()
{
    static std::set<std::string> files;
    return files;
}

// Message buffer: a two-character event prefix, the text and the terminating zero.
constexpr int message_buffer_size = Loggable::max_message_length + 3;

// Null marks an unknown code. log_message relies on this to reject codes, so a new code must be
// added here before it can be logged.
const char* ansi_colour(char code)
{
    switch (code) {
    case 'E':
        return "\033[31m";
    case 'I':
        return "\033[32m";
    case 'W':
        return "\033[33m";
    default:
        return nullptr;
    }
}
constexpr const char* ansi_reset = "\033[0m";

std::atomic<ConsoleCallback>& console_callback()
{
    static std::atomic<ConsoleCallback> callback{nullptr};
    return callback;
}

// Writes the text and an end of line to standard output; on a terminal the text is coloured
// by the event code and the colour is reset right after it.
void write_standard_output(char code, const char* text)
{
    const char* colour = ansi_colour(code);
    if (colour != nullptr && isatty(fileno(stdout)))
        std::printf("%s%s%s", colour, text, ansi_reset);
    else
        std::printf("%s", text);
    std::printf("\n");
    std::fflush(stdout);
}

// The console message goes to the application's callback when one is set.
void write_console(char code, const char* text)
{
    // The pointer is loaded once, so the callback tested is the callback called even if another
    // thread replaces it in between.
    if (ConsoleCallback callback = console_callback().load()) {
        callback(code, text);
        return;
    }
    write_standard_output(code, text);
}

// Formats into the message buffer after the event prefix; returns the text part.
const char* format_with_prefix(char (&buffer)[message_buffer_size], char code, const char* format,
                               va_list args)
{
    buffer[0] = code;
    buffer[1] = ' ';
    buffer[2] = '\0';
    // At most 2046 bytes are available after the prefix, so a text of 3000 characters is cut to
    // 2045 plus the terminating zero. A formatting error or a null format gives an empty text.
    if (format != nullptr && std::vsnprintf(buffer + 2, message_buffer_size - 2, format, args) < 0)
        buffer[2] = '\0';
    return buffer + 2;
}

void static_message(char code, const char* format, va_list args)
{
    char buffer[message_buffer_size];
    const char* text = format_with_prefix(buffer, code, format, args);
    // Taken only after formatting, so threads do not wait for each other's formatting.
    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    write_console(code, text);
}

} // namespace

void set_console_callback(ConsoleCallback callback)
{
    // Does not wait for the output lock: a message in progress may still call the previous
    // callback after this returns, so that function must stay callable.
    console_callback().store(callback);
}

void write_console_line(char code, const char* text)
{
    // Bypasses the console callback, so a callback can print through this function without calling
    // itself; the recursive lock lets it in.
    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    write_standard_output(code, text);
}

Loggable::Loggable(bool verbose_output, callbackFn verbose_callback)
    : verbose_output(verbose_output), verbose_callback(verbose_callback)
{
}

void Loggable::set_verbose_output(bool to_set)
{
    verbose_output = to_set;
}

void Loggable::set_verbose_callback(callbackFn callback)
{
    verbose_callback = callback;
}

void Loggable::set_log_file_name(const char* filename)
{
    log_file_name = filename != nullptr ? filename : "";
}

void Loggable::set_static_log_file_name(const char* filename)
{
    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    static_log_file_name() = filename != nullptr ? filename : "";
}

std::string Loggable::get_static_log_file_name()
{
    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    // Returns a copy made under the lock; a reference would be read after the lock is released.
    return static_log_file_name();
}

void Loggable::Static::info(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    static_message('I', format, args);
    va_end(args);
}

void Loggable::Static::warn(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    static_message('W', format, args);
    va_end(args);
}

void Loggable::Static::error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    static_message('E', format, args);
    va_end(args);
}

void Loggable::info(const char* format, ...) const
{
    // Tested before formatting, so a silent object pays almost nothing for its messages.
    if (!verbose_output)
        return;
    char buffer[message_buffer_size];
    va_list args;
    va_start(args, format);
    const char* text = format_with_prefix(buffer, 'I', format, args);
    va_end(args);
    log_message('I', text);
}

void Loggable::warn(const char* format, ...) const
{
    if (!verbose_output)
        return;
    char buffer[message_buffer_size];
    va_list args;
    va_start(args, format);
    const char* text = format_with_prefix(buffer, 'W', format, args);
    va_end(args);
    log_message('W', text);
}

void Loggable::warn_if(bool cond, const char* format, ...) const
{
    if (!verbose_output || !cond)
        return;
    char buffer[message_buffer_size];
    va_list args;
    va_start(args, format);
    const char* text = format_with_prefix(buffer, 'W', format, args);
    va_end(args);
    log_message('W', text);
}

void Loggable::log_message(char code, const char* text) const
{
    // Checked before any output, so an unknown code leaves neither console text nor a log entry.
    if (ansi_colour(code) == nullptr)
        throw Exceptions::Exception("Unknown error code: '%c'", code);
    if (text == nullptr)
        text = "";

    std::lock_guard<std::recursive_mutex> lock(output_mutex());
    write_console(code, text);

    // The object's own file takes precedence over the process-wide one.
    const std::string& filename = !log_file_name.empty() ? log_file_name : static_log_file_name();
    if (filename.empty())
        return;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(filename.c_str(), "a"),
                                                         &std::fclose);
    // If the file cannot be opened, the message stays on the console only and the verbose callback
    // is not called.
    if (!file)
        return;

    // The name is recorded only after a successful open, so a failed attempt does not use up the
    // separator. insert reports true just for the first message to that name.
    if (started_log_files().insert(filename).second)
        std::fprintf(file.get(), "\n%s\n\n", std::string(80, '-').c_str());

    // UTC with minute resolution; the stamp stays empty if the time cannot be converted.
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc) != nullptr)
        std::strftime(stamp, sizeof(stamp), "%y%m%d-%H:%M", &utc);
    std::fprintf(file.get(), "%s\t%s\n", stamp, text);
    // Closes the file before the callback runs, so the callback finds the line written out and can
    // itself log to the same file.
    file.reset();

    if (verbose_callback != nullptr)
        verbose_callback(text);
}

// The frequency is in ticks per second, the inverse of the clock's period: with a period of
// 1/1000000000 s it is 1e9, and a difference of 1500000000 ticks gives 1.5 s.
TimeMeasurable::TimeMeasurable(const char* name)
    : period_name(name != nullptr ? name : "unnamed"),
      frequency(static_cast<double>(std::chrono::steady_clock::period::den) /
                std::chrono::steady_clock::period::num),
      last_period(0.0), last_tick(0), accumulated_time(0.0)
{
    reset();
}

std::int64_t TimeMeasurable::now_ticks()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

void TimeMeasurable::reset()
{
    last_period = 0.0;
    accumulated_time = 0.0;
    last_tick = now_ticks();
}

TimeMeasurable& TimeMeasurable::tick(bool skip)
{
    // One reading ends this period and starts the next, so no time is lost between consecutive
    // ticks.
    std::int64_t now = now_ticks();
    if (skip) {
        last_period = 0.0;
    } else {
        last_period = static_cast<double>(now - last_tick) / frequency;
        accumulated_time += last_period;
    }
    last_tick = now;
    return *this;
}

std::string StateQueryable::getClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence the free deleter. If demangling fails,
    // the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void StateQueryable::check() const
{
    if (!isOkay())
        throw Exceptions::Exception("The instance of %s is not OK.", getClassName().c_str());
}

void IntegrableWithGlobalOrder::set_global_integration_order(int order)
{
    global_integration_order = order;
    // The flag tells a chosen order of 0 from the initial 0.
    global_integration_order_set = true;
}

} // namespace Vosmek::Mixins
