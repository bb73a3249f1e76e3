#pragma once

#include "acoustic_module_names.h"
#include "common/coefficient_functions.h"
#include "common/form_point.h"
#include "common/physical_constants.h"
#include "common/scalar_terms.h"
#include "util/enums.h"

#include <QCoreApplication>

/// The physics of the acoustic field. Harmonic: div(A grad p) + omega^2 B p = 0 for the real and
/// imaginary parts of the complex amplitude p (components 1 and 2), coupled only through an
/// impedance boundary; transient: the wave equation B d2p/dt2 = div(A grad p) as the first-order
/// system B dq/dt - div(A grad p) = 0, dp/dt - q = 0 for the pressure p and q = dp/dt (components 1
/// and 2). A = 1 / rho, B = 1 / (rho c^2). The integrands of the forms (axisymmetric terms are the
/// planar ones times the radius x), the material and derived functions and the essential
/// conditions.
namespace Acoustic
{

using Kit::FormPoint;
using Kit::measure;

/// The coefficient slots among a form's external functions, counted from the field's quantities
/// offset: the module file's volume quantities in file order, then the derived functions.
enum Slot : int { ac_rho = 0, ac_vel, ac_one_over_rho, ac_one_over_rho_vel_vel, slot_count };

namespace Integrands
{

/// A = 1 / rho, the coefficient of the stiffness.
struct ReciprocalDensity {
    template <typename Real> static Real of(const FormPoint<Real>& p)
    {
        return p.slot(ac_one_over_rho);
    }
};

/// A grad u . grad v: the stiffness of both analyses.
template <CoordinateType C> using Laplace = Kit::GradientProduct<C, ReciprocalDensity>;

/// -(2 pi f)^2 B u v: the mass term of the Helmholtz equation at the field's frequency.
template <CoordinateType C> struct Frequency : Kit::Integrand {
    static constexpr bool frequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double omega = Kit::two_pi * p.frequency;
        return measure<C>(p,
                          Real(-omega * omega * p.slot(ac_one_over_rho_vel_vel) * p.u() * p.v()));
    }
};

/// B alpha0 u v: the current level of B dq/dt in the first row.
template <CoordinateType C> struct TimeStiffness : Kit::Integrand {
    static constexpr bool timeScheme = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(ac_one_over_rho_vel_vel) * p.alpha0 * p.u() * p.v()));
    }
};

/// alpha0 u v: the current level of dp/dt in the second row.
template <CoordinateType C> struct TimeMass : Kit::Integrand {
    static constexpr bool timeScheme = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.alpha0 * p.u() * p.v()));
    }
};

/// -u v: q in the second row.
template <CoordinateType C> struct MinusMass : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(-p.u() * p.v()));
    }
};

/// The previous levels of q (first row, times B) or of p (second row) on the right-hand side.
template <CoordinateType C, bool Stiffness> struct History : Kit::Integrand {
    static constexpr bool history = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        if constexpr (Stiffness)
            return measure<C>(p, Real(p.slot(ac_one_over_rho_vel_vel) * p.history * p.v()));
        else
            return measure<C>(p, Real(p.history * p.v()));
    }
};

/// The impedance boundary A dp/dn = -(1/Z) dp/dt: harmonic, +-(2 pi f / Z) u v between the two
/// parts (Sign -1 in the real row, +1 in the imaginary one); transient, (1 / Z) q v in the first
/// row. A boundary of impedance rho c lets a plane wave leave without reflection in both.
template <CoordinateType C, int Sign> struct Impedance : Kit::Integrand {
    static constexpr bool frequency = Sign != 0;
    static constexpr const char* boundaryReal = b_impedance;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double factor = Sign == 0 ? 1.0 : Sign * Kit::two_pi * p.frequency;
        return measure<C>(p, Real(factor / p.boundaryReal * p.u() * p.v()));
    }
};

/// a_n v: the normal acceleration of the boundary into the fluid (its real or imaginary part).
template <CoordinateType C, bool Imag> struct NormalAcceleration : Kit::BoundaryLoad<C> {
    static constexpr const char* boundaryReal =
        Imag ? b_normal_acceleration_imag : b_normal_acceleration_real;
};

} // namespace Integrands

/// The material quantities, the density and the speed of sound (Density<Line>, Speed<Line>): their
/// number (or table at 0) at every point of the label. Neither may be 0: the forms divide by both.
template <> struct QuantityRule<q_density> {
    static constexpr const char* nonZero = "mass density";
};
template <> struct QuantityRule<q_speed> {
    static constexpr const char* nonZero = "speed of sound";
};

/// @name The reciprocals of the forms' coefficients, of rho and c
/// @{
inline double oneOverRho(double rho, double)
{
    return 1.0 / rho;
}
inline double oneOverRhoVelVel(double rho, double c)
{
    return 1.0 / (c * c * rho);
}
/// @}

/// The quantities the reciprocals read, with the lines of their range checks.
using DensityNames = Kit::QuantityNames<q_density, s_rho, extfunction_source, __LINE__>;
using SpeedNames = Kit::QuantityNames<q_speed, s_vel, extfunction_source, __LINE__>;

/// 1 / rho (Stiffness false) or 1 / (c c rho) of the element's label, once per element; 0 for an
/// element outside the field.
template <bool Stiffness>
struct ReciprocalFunction
    : Kit::LabelQuantitiesFunction<DensityNames, SpeedNames,
                                   Stiffness ? &oneOverRhoVelVel : &oneOverRho, Stiffness> {
    using Base =
        Kit::LabelQuantitiesFunction<DensityNames, SpeedNames,
                                     Stiffness ? &oneOverRhoVelVel : &oneOverRho, Stiffness>;
    using Base::Base;
};

/// The Dirichlet value of a pressure boundary for one component: harmonic, the real or the
/// imaginary part; transient, the pressure or its time derivative at the step's time.
template <bool Transient, int Component> struct Pressure : Kit::SingleValue<Transient> {
    static constexpr const char* value =
        Component == 1 ? b_pressure_real
                       : (Transient ? b_pressure_time_derivative : b_pressure_imag);
};

} // namespace Acoustic
