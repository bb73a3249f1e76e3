#pragma once

#include "common/local_variables.h"

class Marker;

namespace Current
{

/// The local variables of a current field, shared by the point values and the view filter: the
/// potential, the electric field E = -grad phi, the conductive current density sigma E, the total
/// current density with the displacement term of the field's frequency, the Joule loss density
/// and the conductivity; the same formulas in both coordinate types (no factor of the radius).
struct Variables {
    static constexpr const char* context = "CurrentInterface";
    static constexpr int count = 6;
    static const char* const ids[count];

    struct Material {
        /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
        ///         a material without one of them
        explicit Material(const Marker& material);
        double conductivity;
        double permittivity;
    };

    /// Every variable of a steady field; none otherwise.
    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Current
