#pragma once

#include "common/coordinate_sources.h"
#include "common/local_variables.h"

class Marker;
class Value;

namespace Electrostatic
{

/// The local variables of an electrostatic field, shared by the point values and the view filter:
/// the potential, the electric field E = -grad phi, the displacement eps0 eps_r E, the energy
/// density, the permittivity and the charge density; the same formulas in both coordinate types
/// (no factor of the radius).
struct Variables {
    static constexpr const char* context = "ElectrostaticInterface";
    static constexpr int count = 6;
    static const char* const ids[count];

    /// The permittivity; the charge density, which its variable shows, may be in the coordinates.
    struct Material : Kit::CoordinateSources<1> {
        /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
        ///         a material without one of them
        explicit Material(const Marker& material);
        double permittivity;
    };

    /// Every variable of a steady field; none otherwise.
    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Electrostatic
