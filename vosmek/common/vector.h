#pragma once

#include <vector>

namespace Vosmek
{

/// The engine's ordered list: weak forms, assemblers and solvers pass their lists of spaces,
/// functions and forms in it.
template <typename T> using vector = std::vector<T>;

} // namespace Vosmek
