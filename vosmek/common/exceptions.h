#pragma once

#include <exception>
#include <string>

/// Throws a plain Exception when an internal consistency check fails; the message names the
/// condition, the source file and the line. Checks that user input can fail throw a named kind
/// instead.
#define VOSMEK_ASSERT(cond)                                                                        \
    do {                                                                                           \
        if (!(cond))                                                                               \
            throw ::Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", #cond,        \
                                                  __FILE__, __LINE__);                             \
    } while (false)

#if defined(__GNUC__)
#define VOSMEK_PRINTF_FORMAT(fmt_index, first_arg)                                                 \
    __attribute__((format(printf, fmt_index, first_arg)))
#else
#define VOSMEK_PRINTF_FORMAT(fmt_index, first_arg)
#endif

namespace Vosmek::Exceptions
{

/// Base of every failure the engine reports. The message is the whole text; what() returns it as
/// a C string of at most message_buffer_size - 1 characters (longer texts are cut there).
class Exception : public std::exception
{
public:
    /// Size of the buffers that formatted texts and what() use, the terminating zero included.
    static constexpr int message_buffer_size = 10000;

    /// An exception with an empty message.
    Exception();
    /// Formats the arguments with printf rules; text from outside must be passed as an argument,
    /// never as the format.
    explicit Exception(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override;

    /// The message as a C string; valid as long as the exception lives.
    const char* what() const noexcept override;
    /// The whole message text.
    std::string message() const;

protected:
    /// Replaces the message (kinds build theirs after the base is constructed).
    void set_message(const std::string& text);

private:
    std::string text;
    char buffer[message_buffer_size];
};

/// A pointer argument (or an element of an array argument) that must not be null was null.
class NullException : public Exception
{
public:
    /// @param param_idx index of the parameter that was null.
    explicit NullException(int param_idx);
    /// @param param_idx index of the array parameter; @param item_idx index of the null element.
    NullException(int param_idx, int item_idx);
    NullException(const NullException& other) = default;

    int get_param_idx() const { return param_idx; }
    /// -1 when the parameter itself was null.
    int get_item_idx() const { return item_idx; }

private:
    int param_idx;
    int item_idx;
};

/// An array argument has the wrong length, or two array arguments differ in length.
class LengthException : public Exception
{
public:
    /// Parameter param_idx has length wrong where right was expected.
    LengthException(int param_idx, int wrong, int right);
    /// Parameters param_idx_1 and param_idx_2 should have the same length but have length_1
    /// and length_2.
    LengthException(int param_idx_1, int param_idx_2, int length_1, int length_2);
    LengthException(const LengthException& other) = default;

    int get_first_param_idx() const { return first_param_idx; }
    /// -1 for the one-parameter form.
    int get_second_param_idx() const { return second_param_idx; }
    int get_first_length() const { return wrong; }
    int get_expected_length() const { return right; }

private:
    int first_param_idx;
    int second_param_idx;
    int wrong;
    int right;
};

/// A linear solver back end failed; the text says why.
class LinearMatrixSolverException : public Exception
{
public:
    explicit LinearMatrixSolverException(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    LinearMatrixSolverException(const LinearMatrixSolverException& other) = default;
};

/// A numeric value lies outside its allowed range.
class ValueException : public Exception
{
public:
    /// The value of name exceeds the bound allowed (a maximum when value > allowed, else a
    /// minimum).
    ValueException(const char* name, double value, double allowed);
    /// The value of name lies outside [min, max].
    ValueException(const char* name, double value, double min, double max);
    ValueException(const ValueException& other) = default;

    double get_value() const { return value; }
    /// The bound that was crossed.
    double get_allowed() const { return allowed; }

private:
    double value;
    double allowed;
};

/// A base-class operation that a derived class must provide was called.
class MethodNotOverridenException : public Exception
{
public:
    explicit MethodNotOverridenException(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    MethodNotOverridenException(const MethodNotOverridenException& other) = default;
};

/// An operation that does not exist yet for the given case was called.
class MethodNotImplementedException : public Exception
{
public:
    explicit MethodNotImplementedException(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    MethodNotImplementedException(const MethodNotImplementedException& other) = default;
};

/// A file could not be read or written. The message is empty: the direction and the file name
/// say what failed.
class IOException : public Exception
{
public:
    enum IoDirection { DirectionRead = 0, DirectionWrite = 1 };

    IOException(IoDirection direction, const char* filename);
    IOException(const IOException& other) = default;

    IoDirection get_direction() const { return direction; }
    const std::string& get_filename() const { return filename; }

private:
    IoDirection direction;
    std::string filename;
};

/// A mesh could not be loaded.
class MeshLoadFailureException : public Exception
{
public:
    explicit MeshLoadFailureException(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    MeshLoadFailureException(const MeshLoadFailureException& other) = default;
};

/// A space could not be loaded.
class SpaceLoadFailureException : public Exception
{
public:
    explicit SpaceLoadFailureException(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    SpaceLoadFailureException(const SpaceLoadFailureException& other) = default;
};

/// A solution could not be saved.
class SolutionSaveFailureException : public Exception
{
public:
    explicit SolutionSaveFailureException(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    SolutionSaveFailureException(const SolutionSaveFailureException& other) = default;
};

/// A solution could not be loaded.
class SolutionLoadFailureException : public Exception
{
public:
    explicit SolutionLoadFailureException(const char* format, ...) VOSMEK_PRINTF_FORMAT(2, 3);
    SolutionLoadFailureException(const SolutionLoadFailureException& other) = default;
};

/// A nonlinear solve ended without convergence; carries the solver's convergence state code.
class NonlinearException : public Exception
{
public:
    /// @param convergence_state the nonlinear solver's state code; the message stays empty.
    explicit NonlinearException(int convergence_state);
    /// @param convergence_state the nonlinear solver's state code; the rest is the message.
    NonlinearException(int convergence_state, const char* format, ...) VOSMEK_PRINTF_FORMAT(3, 4);
    NonlinearException(const NonlinearException& other) = default;

    int get_convergence_state() const { return convergence_state; }
    /// The same state, under the name the nonlinear solvers' callers use.
    int get_state() const { return convergence_state; }

private:
    int convergence_state;
};

} // namespace Vosmek::Exceptions
