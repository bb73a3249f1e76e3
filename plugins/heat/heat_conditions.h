#pragma once

#include "common/form_conditions.h"
#include "heat_module_names.h"

/// When a heat form is worth creating for a material: a convection term without velocity or a
/// steady source without volume heat adds nothing, so the factories leave it out of the weak
/// form. A value counts when its magnitude is greater than 0 (a negative velocity counts) or when
/// it is an expression in the coordinates or the time.
namespace Heat::Conditions
{

using Kit::isSet;

/// Any of the three velocities, read in the order x, y, angular up to the first that is set.
inline bool velocity(const Marker& material)
{
    return isSet(material, q_velocity_x) || isSet(material, q_velocity_y) ||
           isSet(material, q_velocity_angular);
}

inline bool volumeHeat(const Marker& material)
{
    return isSet(material, q_volume_heat);
}

} // namespace Heat::Conditions
