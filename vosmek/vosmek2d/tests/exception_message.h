#pragma once
// The text of a failure, for tests that check what a call reports.

#include "common/exceptions.h"

#include <exception>
#include <functional>
#include <string>

namespace Vosmek::Vosmek2D::Testing
{

/// The text of the exception `call` throws, or "" when it throws none.
inline std::string message_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace Vosmek::Vosmek2D::Testing
