#pragma once

#include "common/order_rules.h"
#include "util/enums.h"

#include <cmath>

namespace Magnetic
{

/// The magnetic vector potential (one component of it) at a point: value and derivatives.
struct PotentialAtPoint {
    double value = 0.0;
    double dx = 0.0;
    double dy = 0.0;
};

/// The axial flux density of an axisymmetric potential, A / r + dA/dr.
inline double axialFluxDensity(const PotentialAtPoint& a, double radius)
{
    return a.value / radius + a.dx;
}

/// @name |B| where the material functions look up a nonlinear permeability
/// The radius is regularised by 1e-12 (added to the radius, not to the quotient). A harmonic
/// field's |B| is the modulus of the complex amplitude: real and imaginary parts weigh equally.
/// @{
inline double materialFluxDensity(CoordinateType coordinate, const PotentialAtPoint& a, double x)
{
    if (coordinate == CoordinateType_Axisymmetric) {
        const double bz = axialFluxDensity(a, x + 1e-12);
        return std::sqrt(bz * bz + a.dy * a.dy);
    }
    return std::sqrt(a.dx * a.dx + a.dy * a.dy);
}
inline double materialFluxDensity(CoordinateType coordinate, const PotentialAtPoint& re,
                                  const PotentialAtPoint& im, double x)
{
    if (coordinate == CoordinateType_Axisymmetric) {
        const double bzRe = axialFluxDensity(re, x + 1e-12);
        const double bzIm = axialFluxDensity(im, x + 1e-12);
        return std::sqrt(re.dy * re.dy + bzRe * bzRe + bzIm * bzIm + im.dy * im.dy);
    }
    return std::sqrt(re.dx * re.dx + re.dy * re.dy + im.dx * im.dx + im.dy * im.dy);
}
/// @}

/// @name |B| of the special functions (the reluctivity and 1/|B|): the radius as it is
/// @{
inline double fluxDensity(CoordinateType coordinate, const PotentialAtPoint& a, double x)
{
    if (coordinate == CoordinateType_Axisymmetric) {
        const double bz = axialFluxDensity(a, x);
        return std::sqrt(bz * bz + a.dy * a.dy);
    }
    return std::sqrt(a.dx * a.dx + a.dy * a.dy);
}
inline double fluxDensity(CoordinateType coordinate, const PotentialAtPoint& re,
                          const PotentialAtPoint& im, double x)
{
    if (coordinate == CoordinateType_Axisymmetric) {
        const double ca = axialFluxDensity(re, x);
        const double cb = axialFluxDensity(im, x);
        return std::sqrt(((ca * ca + re.dy * re.dy) + cb * cb) + im.dy * im.dy);
    }
    return std::sqrt(((re.dx * re.dx + re.dy * re.dy) + im.dx * im.dx) + im.dy * im.dy);
}
/// @}

} // namespace Magnetic
