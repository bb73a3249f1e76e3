#pragma once

#include "common/local_variables.h"

namespace Current
{

/// The values of a current field's material that its variables read.
struct MaterialValues {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
    ///         a material without one of them
    explicit MaterialValues(const Marker& material);
    double conductivity;
    double permittivity;
};

/// The local variables of a current field, shared by the point values and the view filter: the
/// potential, the electric field E = -grad phi, the conductive current density sigma E, the total
/// current density with the displacement term of the field's frequency, the Joule loss density and
/// the conductivity; the same formulas in both coordinate types (no factor of the radius). Every
/// variable of a steady field; none otherwise.
using Variables = Kit::MaterialVariables<MaterialValues, 6>;

} // namespace Current

// Defined in current_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Current::Variables::context;
template <> const char* const Current::Variables::ids[Current::Variables::count];
template <>
std::optional<Kit::VariableValue> Current::Variables::evaluate(int, const Kit::PointState&,
                                                               const Current::Variables::Material&);
