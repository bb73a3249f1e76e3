/*
 * Builds the text of each exception and stores it twice, as a full string for message() and as a
 * cut, terminated copy for what(). The base's default constructor first sets an empty text;
 * derived constructors that have something to say then replace it through set_message, which keeps
 * the two copies in step. The printf-style constructors share format_message, while the checks of
 * parameters and values compose their text with streams and also keep the numbers in fields.
 */
#include "common/exceptions.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace Vosmek::Exceptions
{

namespace
{

// printf formatting into a fixed buffer; a longer text is cut at the buffer's end.
std::string format_message(const char* format, va_list args)
{
    char formatted[Exception::message_buffer_size];
    // A null format gives an empty text, and the arguments are not looked at.
    if (format == nullptr)
        return std::string();
    int written = std::vsnprintf(formatted, sizeof(formatted), format, args);
    // Only a negative result is a failure. A text that is too long returns the length it would
    // have needed, with the buffer filled and terminated.
    if (written < 0)
        return std::string();
    return std::string(formatted);
}

} // namespace

Exception::Exception()
{
    // Even an empty text goes through set_message, so that the buffer holds a terminator before
    // what() can be called.
    set_message(std::string());
}

Exception::Exception(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string formatted = format_message(format, args);
    va_end(args);
    set_message(formatted);
}

Exception::Exception(const Exception& other) : std::exception(other)
{
    // Copying the text and refilling the buffer from it gives the copy a what() that does not
    // depend on the other object's lifetime.
    set_message(other.text);
}

Exception& Exception::operator=(const Exception& other)
{
    if (this != &other)
        set_message(other.text);
    return *this;
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    // The pointer leads into this object: it ends with the object, and a later assignment changes
    // the text behind it.
    return buffer;
}

std::string Exception::message() const
{
    return text;
}

void Exception::set_message(const std::string& new_text)
{
    text = new_text;
    // what() hands out the buffer, filled here once so that it stays safe to call from any
    // thread.
    std::size_t length = std::min(text.size(), sizeof(buffer) - 1);
    // One byte is held back for the terminator. A longer text is cut here only, and message()
    // still returns it whole.
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// An item_idx of -1 tells that the parameter itself is null and not one of its elements.
NullException::NullException(int param_idx) : param_idx(param_idx), item_idx(-1)
{
    std::ostringstream s;
    s << "Parameter number " << param_idx << " is nullptr";
    set_message(s.str());
}

NullException::NullException(int param_idx, int item_idx) : param_idx(param_idx), item_idx(item_idx)
{
    std::ostringstream s;
    s << "Element number " << item_idx << " of parameter number " << param_idx << " is nullptr";
    set_message(s.str());
}

// A second_param_idx of -1 marks a comparison with a required length instead of with another
// parameter.
LengthException::LengthException(int param_idx, int wrong, int right)
    : first_param_idx(param_idx), second_param_idx(-1), wrong(wrong), right(right)
{
    std::ostringstream s;
    s << "Parameter number " << param_idx << " have length " << wrong << " and should have "
      << right;
    set_message(s.str());
}

// Here wrong and right are just the first and second length; the text does not say which of them
// is at fault.
LengthException::LengthException(int param_idx_1, int param_idx_2, int length_1, int length_2)
    : first_param_idx(param_idx_1), second_param_idx(param_idx_2), wrong(length_1), right(length_2)
{
    std::ostringstream s;
    s << "Parameter number " << param_idx_1 << " have length " << length_1
      << " and parameter number " << param_idx_2 << " have length " << length_2
      << " The lengths should be same.";
    set_message(s.str());
}

ValueException::ValueException(const char* name, double value, double allowed)
    : value(value), allowed(allowed)
{
    std::ostringstream s;
    s << "Variable " << (name ? name : "") << " is " << value;
    // The side is inferred from the numbers: 5 against 3 reports a maximum of 3, 1 against 3 a
    // minimum of 3. An equal value gets the minimum wording.
    if (value > allowed)
        s << " but maximum allowed value is ";
    else
        s << " but minimum allowed value is ";
    s << allowed;
    set_message(s.str());
}

ValueException::ValueException(const char* name, double value, double min, double max)
    : value(value), allowed(value > min ? max : min)
{
    std::ostringstream s;
    // The stream prints six significant digits, so 1234567 reads 1.23457e+06; the field value
    // keeps the full number.
    s << "Variable " << (name ? name : "") << " is " << value << " allowed range is " << min
      << " -- " << max;
    set_message(s.str());
}

LinearMatrixSolverException::LinearMatrixSolverException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The prefix is joined after formatting and takes no room in the formatting buffer, so the
    // whole text can be longer than that buffer.
    set_message("Linear solver failed because: " + format_message(format, args));
    va_end(args);
}

MethodNotOverridenException::MethodNotOverridenException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    set_message("Method not overriden: " + format_message(format, args));
    va_end(args);
}

MethodNotImplementedException::MethodNotImplementedException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    set_message("Sorry, method not implemented so far: " + format_message(format, args));
    va_end(args);
}

MeshLoadFailureException::MeshLoadFailureException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // With the format "%s" and the argument "no vertices" the text becomes "Mesh loading failed:
    // no vertices".
    set_message("Mesh loading failed: " + format_message(format, args));
    va_end(args);
}

SpaceLoadFailureException::SpaceLoadFailureException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    set_message("Space loading failed: " + format_message(format, args));
    va_end(args);
}

SolutionSaveFailureException::SolutionSaveFailureException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // With a null format the prefix alone remains as the text.
    set_message("Solution saving failed: " + format_message(format, args));
    va_end(args);
}

SolutionLoadFailureException::SolutionLoadFailureException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    set_message("Solution loading failed: " + format_message(format, args));
    va_end(args);
}

// A null filename is stored as an empty string, since a std::string must not be built from null.
// The text stays empty, so handlers have to read direction and filename.
IOException::IOException(IoDirection direction, const char* filename)
    : direction(direction), filename(filename ? filename : "")
{
}

// Sets no text: what() returns an empty string and only convergence_state tells the reason.
NonlinearException::NonlinearException(int convergence_state) : convergence_state(convergence_state)
{
}

NonlinearException::NonlinearException(int convergence_state, const char* format, ...)
    : convergence_state(convergence_state)
{
    va_list args;
    va_start(args, format);
    std::string formatted = format_message(format, args);
    va_end(args);
    // No prefix is added here, so the caller's formatted text is the whole message.
    set_message(formatted);
}

} // namespace Vosmek::Exceptions
