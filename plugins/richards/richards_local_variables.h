#pragma once

#include "common/local_variables.h"
#include "richards/richards_extfunction.h"

class Marker;

namespace Richards
{

/// The local variables of a Richards field, shared by the point values and the view filter: the
/// pressure head, the Darcy velocity -K(h) (grad h + e_y) (the flux of the equation the forms
/// solve, gravity along the second coordinate), the hydraulic conductivity K(h) and the specific
/// moisture capacity C(h), all by the van Genuchten law from the material's numbers.
struct Variables {
    static constexpr const char* context = "RichardsInterface";
    static constexpr int count = 4;
    static const char* const ids[count];

    /// The material's values as plain numbers, and whether the field's analysis has the
    /// conductivity and capacity functions.
    struct Material {
        /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
        ///         a material without one of the quantities
        explicit Material(const Marker& material);
        Soil soil;
        bool hasConductivity = true;
        bool hasCapacity = true;
    };

    /// Every variable of a steady or transient field; none otherwise. A variable whose function
    /// the field's analysis does not use is 0, which the log says once.
    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Richards
