#pragma once

#include "common/order_rules.h"
#include "common/physical_constants.h"

#include <cmath>

/// The magnetic module's derived coefficients, as functions of the material numbers they read.
namespace Magnetic::Special
{

/// The reluctivity 1 / (mu_r mu0).
inline double oneOverMu(double relativePermeability)
{
    return 1.0 / Kit::permeability(relativePermeability);
}

/// 1 / |B|, 0 where |B| is 0 or not a number.
inline double oneOverNormA(double fluxDensity)
{
    return Kit::positive(fluxDensity) ? 1.0 / fluxDensity : 0.0;
}

/// The direction of the remanent flux density given in degrees.
inline double sinAngle(double degrees)
{
    return std::sin(Kit::radians(degrees));
}
inline double cosAngle(double degrees)
{
    return std::cos(Kit::radians(degrees));
}

/// The current density of a label: the external density J, or with the prescribed-current flag P
/// at 1 the total current I spread over the label's area S; a P between 0 and 1 blends them.
inline double completeCurrentDensity(double J, double P, double I, double S)
{
    return (I * P) / S + (1.0 - P) * J;
}

/// 1 where a total current is prescribed in a conductor (both strictly positive), else 0.
inline double currentIsVariable(double conductivity, double prescribed)
{
    return Kit::positive(conductivity) && Kit::positive(prescribed) ? 1.0 : 0.0;
}

} // namespace Magnetic::Special
