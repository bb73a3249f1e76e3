#pragma once

#include "common/form_conditions.h"
#include "magnetic_module_names.h"

/// When a magnetic form is worth creating for a material: a term whose coefficient is zero in the
/// material (a motion term without conductivity or velocity, a remanence of 0) adds nothing, so
/// the factories leave it out of the weak form. A value is "set" when its magnitude is greater
/// than 0 or when it is an expression in the coordinates or the time; zero and not-a-number are
/// not.
namespace Magnetic::Conditions
{

using Kit::isSet;

inline bool conductivity(const Marker& material)
{
    return isSet(material, q_conductivity);
}

inline bool remanence(const Marker& material)
{
    return isSet(material, q_remanence);
}

/// The motion terms of steady and transient fields: a conductor that moves.
inline bool motion(const Marker& material)
{
    return conductivity(material) &&
           (isSet(material, q_velocity_x) || isSet(material, q_velocity_y) ||
            isSet(material, q_velocity_angular));
}

/// The motion terms of harmonic fields: any of conductivity and the three velocities.
inline bool harmonicMotion(const Marker& material)
{
    return conductivity(material) || isSet(material, q_velocity_x) ||
           isSet(material, q_velocity_y) || isSet(material, q_velocity_angular);
}

} // namespace Magnetic::Conditions
