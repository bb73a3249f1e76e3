#pragma once

namespace Kit
{

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;

/// The vacuum permeability, one value for every plug-in: 4 pi 1e-7 H/m, formed as value * 4 *
/// pi * 1e-7 from left to right where a relative permeability multiplies it.
constexpr double mu0 = 4.0 * pi * 1e-7;

/// mu_r * mu0 formed as mu_r * 4 * pi * 1e-7 from left to right, the product every reluctivity
/// divides by.
constexpr double permeability(double relative)
{
    return relative * 4.0 * pi * 1e-7;
}

/// The vacuum permittivity, F/m: the CODATA 2018 value, so that energies, capacitances and
/// forces carry no error of the constant's own (a rounded 8.854e-12 is 2.1e-5 off).
constexpr double eps0 = 8.8541878128e-12;

/// Degrees to radians as degrees / 180 * pi.
constexpr double radians(double degrees)
{
    return degrees / 180.0 * pi;
}

} // namespace Kit
