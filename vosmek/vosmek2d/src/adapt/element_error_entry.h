#pragma once

namespace Vosmek::Vosmek2D
{

/// One active element of one solution component in an error calculator's list: which element, and
/// where its (normalised) error and its norm are stored.
struct ElementErrorEntry {
    /// Element id in the component's coarse mesh, -1 when unset.
    int id = -1;
    /// Solution component, -1 when unset.
    int comp = -1;
    /// The element's squared error in the calculator's error table; not owned.
    double* error = nullptr;
    /// The element's squared norm in the calculator's norm table; not owned.
    double* norm = nullptr;
};

} // namespace Vosmek::Vosmek2D
