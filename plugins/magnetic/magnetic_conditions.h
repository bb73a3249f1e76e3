#pragma once

#include "vosmek2d/marker.h"

#include <cmath>

/// When a magnetic form is worth creating for a material: a term whose coefficient is zero in the
/// material (a motion term without conductivity or velocity, a remanence of 0) adds nothing, so
/// the factories leave it out of the weak form. A value is "set" when its magnitude is greater
/// than 0; zero and not-a-number are not.
namespace Magnetic::Conditions
{

/// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
///         material without the quantity
inline bool isSet(const Marker& material, const char* quantity)
{
    return std::abs(material.value(quantity)->number()) > 0.0;
}

inline bool conductivity(const Marker& material)
{
    return isSet(material, "magnetic_conductivity");
}

inline bool remanence(const Marker& material)
{
    return isSet(material, "magnetic_remanence");
}

/// The motion terms of steady and transient fields: a conductor that moves.
inline bool motion(const Marker& material)
{
    return conductivity(material) &&
           (isSet(material, "magnetic_velocity_x") || isSet(material, "magnetic_velocity_y") ||
            isSet(material, "magnetic_velocity_angular"));
}

/// The motion terms of harmonic fields: any of conductivity and the three velocities.
inline bool harmonicMotion(const Marker& material)
{
    return conductivity(material) || isSet(material, "magnetic_velocity_x") ||
           isSet(material, "magnetic_velocity_y") || isSet(material, "magnetic_velocity_angular");
}

} // namespace Magnetic::Conditions
