#pragma once

#include "vosmek2d/marker.h"

#include <cmath>

/// When a heat form is worth creating for a material: a convection term without velocity or a
/// steady source without volume heat adds nothing, so the factories leave it out of the weak
/// form. A value counts when its magnitude is greater than 0 (a negative velocity counts).
namespace Heat::Conditions
{

/// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
///         material without the quantity
inline bool isSet(const Marker& material, const char* quantity)
{
    return std::abs(material.value(quantity)->number()) > 0.0;
}

/// Any of the three velocities, read in the order x, y, angular up to the first that is set.
inline bool velocity(const Marker& material)
{
    return isSet(material, "heat_velocity_x") || isSet(material, "heat_velocity_y") ||
           isSet(material, "heat_velocity_angular");
}

inline bool volumeHeat(const Marker& material)
{
    return isSet(material, "heat_volume_heat");
}

} // namespace Heat::Conditions
