#pragma once

#include "common/exceptions.h"

#include <cstdint>
#include <string>

namespace Vosmek::Mixins
{

/// Logging with verbosity. Messages go to standard output (coloured on a terminal) and, when a
/// log file is set for the object or for the whole process, are appended to that file with a
/// time stamp. All output of the process is written under one lock.
class Loggable
{
public:
    /// Receives every message that was written to a log file.
    using callbackFn = void (*)(const char*);

    /// Longest message text; longer texts are cut.
    static constexpr int max_message_length = 2045;

    explicit Loggable(bool verbose_output = false, callbackFn verbose_callback = nullptr);
    Loggable(const Loggable& other) = default;
    Loggable& operator=(const Loggable& other) = default;
    virtual ~Loggable() = default;

    /// Switches the member messages (info, warn, warn_if) on or off.
    virtual void set_verbose_output(bool to_set);
    virtual void set_verbose_callback(callbackFn callback);

    bool get_verbose_output() const { return verbose_output; }
    callbackFn get_verbose_callback() const { return verbose_callback; }

    /// Appends this object's messages to the named file; null or empty switches back to the
    /// process-wide file.
    void set_log_file_name(const char* filename);
    const std::string& get_log_file_name() const { return log_file_name; }

    /// The file used by objects that have none of their own; null or empty switches file output
    /// off for them.
    static void set_static_log_file_name(const char* filename);
    static std::string get_static_log_file_name();

    /// Console messages that do not depend on any object's verbosity.
    class Static
    {
    public:
        /// Information, green on a terminal.
        static void info(const char* format, ...) VOSMEK_PRINTF_FORMAT(1, 2);
        /// Warning, yellow on a terminal.
        static void warn(const char* format, ...) VOSMEK_PRINTF_FORMAT(1, 2);
        /// Error, red on a terminal.
        static void error(const char* format, ...) VOSMEK_PRINTF_FORMAT(1, 2);
    };

    /// Information, printed only when verbose output is on.
    void info(const char* format, ...) const VOSMEK_PRINTF_FORMAT(2, 3);
    /// Warning, printed only when verbose output is on.
    void warn(const char* format, ...) const VOSMEK_PRINTF_FORMAT(2, 3);
    /// Warning, printed only when verbose output is on and the condition holds.
    void warn_if(bool cond, const char* format, ...) const VOSMEK_PRINTF_FORMAT(3, 4);

    /// Writes one message: code 'I' information, 'W' warning, 'E' error.
    /// @throws Exceptions::Exception "Unknown error code: '%c'" for any other code.
    void log_message(char code, const char* text) const;

private:
    std::string log_file_name;
    bool verbose_output;
    callbackFn verbose_callback;
};

/// A named stopwatch on a monotonic clock.
class TimeMeasurable
{
public:
    /// @param name shown in reports; "unnamed" when null.
    explicit TimeMeasurable(const char* name = nullptr);
    TimeMeasurable(const TimeMeasurable& other) = default;
    TimeMeasurable& operator=(const TimeMeasurable& other) = default;

    /// Last period and accumulated time to 0, the clock starts from now.
    void reset();
    /// Ends a period now. With skip, the time since the last tick is dropped: the last period
    /// becomes 0 and nothing is accumulated.
    TimeMeasurable& tick(bool skip = false);

    /// Length of the last period in seconds.
    double last() const { return last_period; }
    /// Sum of all periods since construction or the last reset, in seconds.
    double accumulated() const { return accumulated_time; }
    const std::string& name() const { return period_name; }

private:
    static std::int64_t now_ticks();

    std::string period_name;
    double frequency;
    double last_period;
    std::int64_t last_tick;
    double accumulated_time;
};

/// An object that can tell whether it is ready for use.
class StateQueryable
{
public:
    StateQueryable() = default;
    StateQueryable(const StateQueryable& other) = default;
    StateQueryable& operator=(const StateQueryable& other) = default;
    virtual ~StateQueryable() = default;

    /// Whether the instance is ready for use.
    virtual bool isOkay() const = 0;
    /// The class name used in messages; the dynamic type's name by default.
    virtual std::string getClassName() const;

    /// @throws Exceptions::Exception "The instance of <class> is not OK." unless isOkay().
    void check() const;
};

/// Current time and time step of a time-dependent computation.
class SettableComputationTime
{
public:
    SettableComputationTime() = default;
    SettableComputationTime(const SettableComputationTime& other) = default;
    SettableComputationTime& operator=(const SettableComputationTime& other) = default;
    virtual ~SettableComputationTime() = default;

    virtual void set_time(double time) { this->time = time; }
    virtual void set_time_step(double time_step) { this->time_step = time_step; }

protected:
    double time = 0.0;
    double time_step = 0.0;
};

/// Hooks for observers of iterative solvers. The solver calls them at fixed points of its
/// iteration and stops when one answers false; the base versions answer true (go on).
class OutputAttachable
{
public:
    /// A slot owned by a solver that designates one of its values; observers read the value
    /// through get_parameter_value.
    template <typename T> class Parameter
    {
    public:
        Parameter() = default;

    private:
        friend class OutputAttachable;
        T* value = nullptr;
    };

    OutputAttachable() = default;
    OutputAttachable(const OutputAttachable& other) = default;
    OutputAttachable& operator=(const OutputAttachable& other) = default;
    virtual ~OutputAttachable() = default;

    virtual bool on_solve_start() { return true; }
    virtual bool on_step_start() { return true; }
    virtual bool on_first_step_done() { return true; }
    virtual bool on_step_done() { return true; }
    virtual bool on_solve_end() { return true; }

    /// The value that the handle designates.
    /// @throws Exceptions::Exception (failed assertion) when the handle designates nothing.
    template <typename T> static const T& get_parameter_value(const Parameter<T>& handle)
    {
        VOSMEK_ASSERT(handle.value != nullptr);
        return *handle.value;
    }
    /// Makes the handle designate value (owned by the caller, which keeps it alive).
    template <typename T> static void set_parameter_value(Parameter<T>& handle, T* value)
    {
        handle.value = value;
    }
};

/// A global integration order that overrides the orders computed for each form.
class IntegrableWithGlobalOrder
{
public:
    IntegrableWithGlobalOrder() = default;
    IntegrableWithGlobalOrder(const IntegrableWithGlobalOrder& other) = default;
    IntegrableWithGlobalOrder& operator=(const IntegrableWithGlobalOrder& other) = default;
    virtual ~IntegrableWithGlobalOrder() = default;

    /// Stores the order and marks it set.
    virtual void set_global_integration_order(int order);

    bool is_global_integration_order_set() const { return global_integration_order_set; }
    int get_global_integration_order() const { return global_integration_order; }

    /// Whether the global order applies; the assembly reads these two directly.
    bool global_integration_order_set = false;
    int global_integration_order = 0;
};

} // namespace Vosmek::Mixins
