#pragma once

#include "common/local_variables.h"
#include "richards/richards_extfunction.h"

namespace Richards
{

/// The material's values as plain numbers, and whether the field's analysis has the
/// conductivity and capacity functions.
struct MaterialValues {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
    ///         a material without one of the quantities
    explicit MaterialValues(const Marker& material);
    Soil soil;
    bool hasConductivity = true;
    bool hasCapacity = true;
};

/// The local variables of a Richards field, shared by the point values and the view filter: the
/// pressure head, the Darcy velocity -K(h) (grad h + e_y) (the flux of the equation the forms
/// solve, gravity along the second coordinate), the hydraulic conductivity K(h) and the specific
/// moisture capacity C(h), all by the van Genuchten law from the material's numbers. Every
/// variable of a steady or transient field; none otherwise. A variable whose function the field's
/// analysis does not use is 0, which the log says once.
using Variables = Kit::MaterialVariables<MaterialValues, 4>;

} // namespace Richards

// Defined in richards_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Richards::Variables::context;
template <> const char* const Richards::Variables::ids[Richards::Variables::count];
template <>
std::optional<Kit::VariableValue>
Richards::Variables::evaluate(int, const Kit::PointState&, const Richards::Variables::Material&);
