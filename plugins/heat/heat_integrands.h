#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "heat/heat_slots.h"
#include "heat_module_names.h"
#include "util/enums.h"

#include <array>

/// The integrands of the heat forms, one template per term over values and orders. The form
/// classes sum weight times integrand over the points (Kit::integrate); a Newton right-hand side
/// is its linear twin negated (Kit::Negated), a residual the bilinear integrand with the previous
/// iterate as trial function.
///
/// Notation: u the trial function (or the iterate it stands for), v the test function, U (T_e)
/// the previous iterate of the form's component j. Axisymmetric terms are the planar ones times
/// the radius x (no factor 2 pi), x being the radius and y the axial coordinate.
namespace Heat::Integrands
{

using Kit::FormPoint;

/// The Stefan-Boltzmann constant, W/(m^2 K^4).
constexpr double sigma = 5.670374419e-08;

using Kit::measure;

/// lambda grad u . grad v.
template <CoordinateType C> struct Laplace : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(he_lambda) * (p.u_x() * p.v_x() + p.u_y() * p.v_y())));
    }
};

/// rho c_p (w . grad u) v: in the plane w is the translation (v_x, v_y) plus the rotation omega
/// about the origin; about an axis it is the radial and axial velocity (v_x, v_y) (a rotation
/// about the axis does not move an axisymmetric temperature).
template <CoordinateType C> struct Velocity : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real capacity = p.slot(he_rho) * p.slot(he_cp);
        if constexpr (C == CoordinateType_Axisymmetric)
            return capacity * (p.slot(he_vx) * p.u_x() + p.slot(he_vy) * p.u_y()) * p.v() * p.x();
        else
            return capacity *
                   ((p.slot(he_vx) - p.slot(he_va) * p.y()) * p.u_x() +
                    (p.slot(he_vy) + p.slot(he_va) * p.x()) * p.u_y()) *
                   p.v();
    }
};

/// alpha0 rho c_p u v: the current level of the time derivative.
template <CoordinateType C> struct TimeMass : Kit::Integrand {
    static constexpr bool timeScheme = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.alpha0 * p.slot(he_rho) * p.slot(he_cp) * p.u() * p.v()));
    }
};

/// rho c_p C v: the previous levels of the time derivative (C carries its own sign).
template <CoordinateType C> struct History : Kit::Integrand {
    static constexpr bool history = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(he_rho) * p.slot(he_cp) * p.history * p.v()));
    }
};

/// lambda' u grad T_e . grad v: the change of the conductivity with the temperature.
template <CoordinateType C> struct JacobianLaplace : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(he_lambda_derivative) * p.u() *
                                  (p.U_x() * p.v_x() + p.U_y() * p.v_y())));
    }
};

/// Q v: the volume heat.
template <CoordinateType C> struct Source : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(he_p) * p.v()));
    }
};

/// The values of a heat-flux boundary, in the order every boundary form takes them.
struct FluxBoundary : Kit::Integrand {
    static constexpr std::array<const char*, 5> boundaryValues = {
        b_heat_flux, b_convection_heat_transfer_coefficient, b_convection_external_temperature,
        b_radiation_emissivity, b_radiation_ambient_temperature};
    enum { q = 0, h, externalTemperature, emissivity, ambientTemperature };
};

/// The radiation of a boundary as a transfer coefficient, sigma eps (T^4 - Tamb^4) =
/// h_rad (T - Tamb): in a linear problem taken at the ambient temperature (4 sigma eps Tamb^3,
/// exact as T approaches Tamb), in a Picard problem at the previous iterate, sigma eps (T_e^2 +
/// Tamb^2)(T_e + Tamb), which gives the radiation exactly once the iteration has converged.
/// Newton problems have radiation forms of their own and none here.
template <LinearityType L, typename Real> Real radiationCoefficient(const FormPoint<Real>& p)
{
    const double epsilon = p.boundary[FluxBoundary::emissivity];
    const double ambient = p.boundary[FluxBoundary::ambientTemperature];
    if constexpr (L == LinearityType_Linear)
        return Real(4.0 * sigma * epsilon * ambient * ambient * ambient);
    else if constexpr (L == LinearityType_Picard)
        return sigma * epsilon * (p.U() * p.U() + ambient * ambient) * (p.U() + ambient);
    else
        return Real(0.0);
}

/// (h + h_rad) u v: convection to the external temperature (and in linear and Picard problems the
/// linearised radiation); in Newton problems also the residual h T_e v.
template <CoordinateType C, LinearityType L> struct Convection : FluxBoundary {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real((p.boundary[h] + radiationCoefficient<L>(p)) * p.u() * p.v()));
    }
};

/// (h T_ext + q + h_rad T_amb) v: the prescribed flux and the external and ambient temperatures.
template <CoordinateType C, LinearityType L> struct ExternalFlux : FluxBoundary {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real((p.boundary[h] * p.boundary[externalTemperature] + p.boundary[q] +
                                   radiationCoefficient<L>(p) * p.boundary[ambientTemperature]) *
                                  p.v()));
    }
};

/// 4 sigma eps T_e^3 u v: the Newton Jacobian of the radiation.
template <CoordinateType C> struct EmissionJacobian : FluxBoundary {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(
            p, Real(4.0 * sigma * p.boundary[emissivity] * p.U() * p.U() * p.U() * p.u() * p.v()));
    }
};

/// sigma eps (T_e^4 - T_amb^4) v: the Newton residual of the radiation.
template <CoordinateType C> struct Emission : FluxBoundary {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double ambient = p.boundary[ambientTemperature];
        const double ambient4 = ambient * ambient * ambient * ambient;
        return measure<C>(p, Real(sigma * p.boundary[emissivity] *
                                  (p.U() * p.U() * p.U() * p.U() - ambient4) * p.v()));
    }
};

} // namespace Heat::Integrands

namespace Heat
{

/// The h1 norm's integrand as the heat field sums it: u v + (grad u . grad v), in every
/// coordinate type (no factor of the radius). Its l2 norm is the kit's.
struct H1Norm {
    static double coefficient(const Marker*) { return 1.0; }
    static double at(double, const Vosmek::Vosmek2D::Func<double>& u,
                     const Vosmek::Vosmek2D::Func<double>& v, const Vosmek::Vosmek2D::Geom<double>&,
                     int k)
    {
        return u.val[k] * v.val[k] + (u.dx[k] * v.dx[k] + u.dy[k] * v.dy[k]);
    }
};

} // namespace Heat
