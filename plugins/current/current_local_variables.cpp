/*
 * Computes the current field's values at a point from the potential's gradient and the material's
 * numbers. The evaluate function passes currentVariable as a callback to the helper for steady
 * potentials. Its case numbers are positions in the ids array, so the two must change together.
 */
#include "current/current_local_variables.h"

#include "common/physical_constants.h"
#include "common/potential_variables.h"
#include "current_module_names.h"
#include "value.h"
#include "vosmek2d/marker.h"

namespace Current
{

MaterialValues::MaterialValues(const Marker& material)
    : conductivity(material.valueNakedPtr(q_conductivity)->number()),
      permittivity(material.valueNakedPtr(q_permittivity)->number())
{
}

namespace
{

/// The current field's own variables: the current densities, the Joule losses, the conductivity.
std::optional<Kit::VariableValue> currentVariable(int variable, const Kit::PointState& s,
                                                  const MaterialValues& m)
{
    // Component 0 is the potential. The electric field is minus its gradient, hence the minus
    // signs in cases 2 and 3.
    const double dx = s.dx[0], dy = s.dy[0];
    const double sigma = m.conductivity;
    switch (variable) {
    case 2:
        return Kit::vectorValue(-sigma * dx, -sigma * dy);
    case 3: {
        // At frequency 0 the second term vanishes and the total density equals the conductive one.
        const double total = sigma + (m.permittivity * (s.frequency * Kit::two_pi)) * Kit::eps0;
        return Kit::vectorValue(-total * dx, -total * dy);
    }
    case 4:
        // With sigma 1000 and a gradient of (0, -1) this gives 1000, while case 2 gives (0, 1000).
        return Kit::scalarValue(sigma * (dx * dx + dy * dy));
    case 5:
        return Kit::scalarValue(sigma);
    default:
        // Reached for variables 0 and 1, the potential and the electric field, which are not
        // computed here.
        return std::nullopt;
    }
}

} // namespace

} // namespace Current

template <> const char* const Current::Variables::context = "CurrentInterface";

template <>
const char* const Current::Variables::ids[Current::Variables::count] = {
    "current_potential_real",
    "current_electric_field_real",
    "current_current_density_conductive_real",
    "current_current_density_total_real",
    "current_joule_losses",
    "current_conductivity"};

template <>
std::optional<Kit::VariableValue>
Current::Variables::evaluate(int variable, const Kit::PointState& s, const Material& m)
{
    return Kit::steadyPotentialVariable(variable, s, m, Current::currentVariable);
}
