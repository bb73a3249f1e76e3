/*
 * Computes the quantities shown at a point of an electrostatic solution. MaterialValues reads the
 * material once, and evaluate passes the point, those values and electrostaticVariable to the
 * shared potential code. A variable is known by its number, which has to agree between the ids,
 * the switch and the constructor.
 */
#include "electrostatic/electrostatic_local_variables.h"

#include "common/physical_constants.h"
#include "common/potential_variables.h"
#include "electrostatic_module_names.h"
#include "value.h"
#include "vosmek2d/marker.h"

namespace Electrostatic
{

// The 5 is the charge density's number in ids and in the switch below; renumbering the variables
// means changing it here too. The pointer to the permittivity is used without a null check, so the
// material must have that quantity.
MaterialValues::MaterialValues(const Marker& material)
    : Kit::CoordinateSources<1>(material, {q_charge_density},
                                /* variable = charge density */ 5),
      permittivity(material.valueNakedPtr(q_permittivity)->number())
{
}

namespace
{

/// The electrostatic field's own variables: the displacement, the energy density, the
/// permittivity, the charge density.
std::optional<Kit::VariableValue> electrostaticVariable(int variable, const Kit::PointState& s,
                                                        const MaterialValues& m)
{
    const double dx = s.dx[0], dy = s.dy[0];
    switch (variable) {
    // The minus sign comes from E = -grad phi: with permittivity 2 and dx = 3 the x component is
    // -6 eps0.
    case 2:
        return Kit::vectorValue(m.permittivity * (-Kit::eps0) * dx,
                                m.permittivity * (-Kit::eps0) * dy);
    // The gradient enters squared, so its sign does not matter: permittivity 2, dx = 3 and dy = 4
    // give 25 eps0.
    case 3:
        return Kit::scalarValue(m.permittivity * 0.5 * Kit::eps0 * (dx * dx + dy * dy));
    case 4:
        return Kit::scalarValue(m.permittivity);
    case 5:
        return Kit::scalarValue(m.source(0));
    // Numbers 0 and 1, the potential and the electric field, have no case here and end up as
    // nullopt.
    default:
        return std::nullopt;
    }
}

} // namespace

} // namespace Electrostatic

template <> const char* const Electrostatic::Variables::context = "ElectrostaticInterface";

template <>
const char* const Electrostatic::Variables::ids[Electrostatic::Variables::count] = {
    "electrostatic_potential",      "electrostatic_electric_field", "electrostatic_displacement",
    "electrostatic_energy_density", "electrostatic_permittivity",   "electrostatic_charge_density"};

template <>
std::optional<Kit::VariableValue>
Electrostatic::Variables::evaluate(int variable, const Kit::PointState& s, const Material& m)
{
    return Kit::steadyPotentialVariable(variable, s, m, Electrostatic::electrostaticVariable);
}
