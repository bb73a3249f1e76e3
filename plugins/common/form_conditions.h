#pragma once

#include "value.h"
#include "vosmek2d/marker.h"

#include <cmath>

namespace Kit
{

/// Whether a material's quantity may be other than 0 somewhere, so that the forms it is the
/// coefficient of are worth creating: a number whose magnitude is greater than 0 (zero and
/// not-a-number are not), or an expression in the coordinates or the time, whose number alone
/// (taken at the origin, at the start) says nothing of the other points and times.
/// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
///         material without the quantity
inline bool isSet(const Marker& material, const char* quantity)
{
    const Value* value = material.value(quantity).data();
    return value->isCoordinateDependent() || value->isTimeDependent() ||
           std::abs(value->number()) > 0.0;
}

} // namespace Kit
