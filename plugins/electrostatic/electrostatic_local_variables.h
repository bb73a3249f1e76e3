#pragma once

#include "common/coordinate_sources.h"
#include "common/local_variables.h"

namespace Electrostatic
{

/// The permittivity; the charge density, which its variable shows, may be in the coordinates.
struct MaterialValues : Kit::CoordinateSources<1> {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
    ///         a material without one of them
    explicit MaterialValues(const Marker& material);
    double permittivity;
};

/// The local variables of an electrostatic field, shared by the point values and the view filter:
/// the potential, the electric field E = -grad phi, the displacement eps0 eps_r E, the energy
/// density, the permittivity and the charge density; the same formulas in both coordinate types
/// (no factor of the radius). Every variable of a steady field; none otherwise.
using Variables = Kit::MaterialVariables<MaterialValues, 6>;

} // namespace Electrostatic

// Defined in electrostatic_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Electrostatic::Variables::context;
template <> const char* const Electrostatic::Variables::ids[Electrostatic::Variables::count];
template <>
std::optional<Kit::VariableValue>
Electrostatic::Variables::evaluate(int, const Kit::PointState&,
                                   const Electrostatic::Variables::Material&);
