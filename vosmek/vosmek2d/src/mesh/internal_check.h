#pragma once

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

/// Throws the engine's failed-assertion exception when an internal invariant does not hold.
/// @param ok the invariant
/// @param condition its source text, quoted in the message
/// @param source the short name of the module that checks it
/// @param line the line of the check
inline void internal_check(bool ok, const char* condition, const char* source, int line)
{
    if (!ok)
        throw Exceptions::Exception("Failed assertion: %s in %s (%d)", condition, source, line);
}

} // namespace Vosmek::Vosmek2D
