#pragma once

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

    struct Material {
        /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
        ///         a material without one of them
        explicit Material(const Marker& material);
        /// A charge density in the coordinates takes its number at the point.
        void atPoint(const Marker& material, const Kit::NumberAtPoint& numberAt);
        /// The charge density variable of a charge density in the coordinates.
        bool inTheCoordinates(int variable) const;
        double permittivity;
        double chargeDensity;
        bool chargeInTheCoordinates;
    };

    /// Every variable of a steady field; none otherwise.
    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Electrostatic
