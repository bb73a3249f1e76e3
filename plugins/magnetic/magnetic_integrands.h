#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "common/physical_constants.h"
#include "magnetic/magnetic_slots.h"
#include "magnetic_module_names.h"
#include "util/enums.h"

#include <type_traits>

/// The integrands of the magnetic forms, one template per term over values and orders. The form
/// classes sum weight times integrand over the points (Kit::integrate); a Newton right-hand side
/// is its linear twin negated (Kit::Negated), a residual the bilinear integrand with the previous
/// iterate as trial function.
///
/// Notation: u the trial function (or the iterate it stands for), v the test function, U the
/// previous iterate of the form's component j, x the radius in axisymmetric problems. The
/// axisymmetric terms are written in the plane's measure (no factor of the radius): the operator
/// -d/dr((1/r) d(rA)/dr) - d2A/dz2 gives u v_r / r beside the gradients.
namespace Magnetic::Integrands
{

using Kit::FormPoint;
using Kit::quotient;

constexpr bool axisymmetric(CoordinateType c)
{
    return c == CoordinateType_Axisymmetric;
}

/// nu grad u . grad v (+ nu u v_r / r).
template <CoordinateType C> struct Laplace : Kit::Integrand {
    /// The planar term is the reluctivity times the gradient product.
    static constexpr bool gradientProduct = !axisymmetric(C);
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        return p.slot(ma_one_over_mu);
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        if constexpr (axisymmetric(C))
            return p.slot(ma_one_over_mu) *
                   (p.u_x() * p.v_x() + p.u_y() * p.v_y() + quotient(p.u() * p.v_x(), p.x()));
        else
            return p.slot(ma_one_over_mu) * (p.u_x() * p.v_x() + p.u_y() * p.v_y());
    }
};

/// The motional term sigma v x curl A with the derivative moved onto the test function; the
/// axisymmetric one keeps the axial velocity only. Harmonic fields have it in every conductor,
/// most of which do not move.
template <CoordinateType C> struct Velocity : Kit::Integrand {
    /// No velocity at any of the points.
    static bool vanishes(int n, FormPoint<double> p)
    {
        for (p.k = 0; p.k < n; ++p.k)
            if (p.slot(ma_vx) != 0.0 || p.slot(ma_vy) != 0.0 || p.slot(ma_va) != 0.0)
                return false;
        return true;
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        if constexpr (axisymmetric(C))
            return -p.slot(ma_gamma) * p.u() * p.slot(ma_vy) * p.v_y();
        else
            return -p.slot(ma_gamma) * p.u() *
                   ((p.slot(ma_vx) - p.y() * p.slot(ma_va)) * p.v_x() +
                    (p.slot(ma_vy) + p.x() * p.slot(ma_va)) * p.v_y());
    }
};

/// The change of the reluctivity with |B| in the Newton Jacobian of the Laplace term:
/// d nu / d|B| = -mu0 mu_r' nu^2 times d|B| = (curl u . curl U) / |B| times (curl U . curl v).
/// The steady axisymmetric form writes the factor as mu_r' / (mu_r mu0 mu_r), the only steady
/// form that reads mu_r.
template <CoordinateType C, bool SteadyFactor = false> struct JacobianLaplace : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real nu = p.slot(ma_one_over_mu);
        if constexpr (axisymmetric(C)) {
            const Real factor = SteadyFactor
                                    ? Real(-quotient(p.slot(ma_mur_derivative),
                                                     p.slot(ma_mur) * Kit::mu0 * p.slot(ma_mur)))
                                    : Real(-Kit::mu0 * p.slot(ma_mur_derivative) * nu * nu);
            return factor * p.slot(ma_one_over_norm_a) *
                   ((p.u_x() + quotient(p.u(), p.x())) * (p.U_x() + quotient(p.U(), p.x())) +
                    p.u_y() * p.U_y()) *
                   (p.v_x() * p.U_x() + p.v_y() * p.U_y() + quotient(p.U() * p.v_x(), p.x()));
        } else {
            return -Kit::mu0 * p.slot(ma_mur_derivative) * nu * nu * p.slot(ma_one_over_norm_a) *
                   (p.u_x() * p.U_x() + p.u_y() * p.U_y()) *
                   (p.v_x() * p.U_x() + p.v_y() * p.U_y());
        }
    }
};

/// Remanence: nu Br (cos a v_y - sin a v_x), the axisymmetric one negated.
template <CoordinateType C> struct Remanence : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real term = p.slot(mu_Brm) * p.slot(ma_one_over_mu) *
                          (p.slot(ma_cos_Bra) * p.v_y() - p.slot(ma_sin_Bra) * p.v_x());
        if constexpr (axisymmetric(C))
            return -term;
        else
            return term;
    }
};

/// A coefficient function times the test function (external current densities).
template <Slot S> struct SlotTimesTest : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.slot(S) * p.v();
    }
};

/// sigma u v: the conductivity times the time derivative in row 1 of the transient field.
struct ConductivityMass : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.slot(ma_gamma) * p.u() * p.v();
    }
};

/// -u v and alpha0 u v: row 2 of the transient field, T = alpha0 A + sum of the previous levels.
struct NegativeMass : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return -p.u() * p.v();
    }
};
struct TimeSchemeMass : Kit::Integrand {
    static constexpr bool timeScheme = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.alpha0 * p.u() * p.v();
    }
};
/// The previous levels' part of the time derivative.
struct History : Kit::Integrand {
    static constexpr bool history = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.history * p.v();
    }
};

/// sigma (+-omega) u v: the eddy-current coupling of the real and imaginary parts.
template <int Sign> struct EddyCoupling : Kit::Integrand {
    static constexpr bool frequency = true;
    static constexpr bool valueProduct = true;
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        return p.slot(ma_gamma) * (Sign * Kit::two_pi * p.frequency);
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return coefficient(p) * p.u() * p.v();
    }
};

/// Where the total current is not prescribed (JV = 0 at every point) the total-current terms are
/// 0; in most conductors it is not.
inline bool currentNotPrescribed(int n, FormPoint<double> p)
{
    for (p.k = 0; p.k < n; ++p.k)
        if (p.slot(ma_JVariable) != 0.0)
            return false;
    return true;
}

/// The prescribed total current in the potential's rows (the total-current unknown as trial); in
/// axisymmetric problems over the circumference 2 pi (r + 1e-12).
template <CoordinateType C, int Sign> struct TotalCurrentInPotentialRow : Kit::Integrand {
    static constexpr bool frequency = true;
    static bool vanishes(int n, const FormPoint<double>& p) { return currentNotPrescribed(n, p); }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real term = p.slot(ma_gamma) * (Sign * Kit::two_pi * p.frequency) *
                          p.slot(ma_JVariable) * p.u() * p.v();
        if constexpr (axisymmetric(C))
            return quotient(term, (p.x() + 1e-12) * Kit::two_pi);
        else
            return term;
    }
};

/// The potential in the total-current rows (no test function: one equation per material).
template <int Sign> struct PotentialInTotalCurrentRow : Kit::Integrand {
    static constexpr bool frequency = true;
    static bool vanishes(int n, const FormPoint<double>& p) { return currentNotPrescribed(n, p); }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.slot(ma_gamma) * (Sign * Kit::two_pi * p.frequency) * p.slot(ma_JVariable) * p.u();
    }
};

/// The diagonal of the total-current rows: the induced current where the current is prescribed
/// (JV > 0), else 1 so that the unknown is 0 there. On orders the comparison is false; the order
/// is that of the induced current, which the constant 1 never exceeds. (The element's forms are
/// integrated at the largest order among them: a rough order here would take every form on a
/// conductor to the finest quadrature.)
template <CoordinateType C, int Sign> struct TotalCurrentDiagonal : Kit::Integrand {
    static constexpr bool frequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        if constexpr (std::is_same_v<Real, double>)
            if (!Kit::positive(p.slot(ma_JVariable)))
                return 1.0;
        const Real term = p.frequency * (Sign * Kit::two_pi) * p.slot(ma_gamma) * p.u();
        if constexpr (axisymmetric(C))
            return quotient(term, (p.x() + 1e-12) * Kit::two_pi);
        else
            return term;
    }
};

/// ((1 - JV) J_complete + J JV) v: the external current density, or where the total current is
/// prescribed in a conductor, the density the total-current rows leave in it.
template <Slot Complete, Slot External> struct HarmonicCurrent : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return ((1.0 - p.slot(ma_JVariable)) * p.slot(Complete) +
                p.slot(External) * p.slot(ma_JVariable)) *
               p.v();
    }
};

/// (I / S - J) JV: the right-hand side of a total-current row (no test function).
template <Slot Total, Slot External> struct TotalCurrentRhs : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return (quotient(p.slot(Total), p.volume) - p.slot(External)) * p.slot(ma_JVariable);
    }
};

/// -K v: a surface current on the boundary. Harmonic boundaries hold both parts.
template <bool Imaginary, bool Harmonic = false> struct SurfaceCurrent : Kit::Integrand {
    static constexpr const char* boundaryReal = b_surface_current_real;
    static constexpr const char* boundaryImag =
        Harmonic || Imaginary ? b_surface_current_imag : nullptr;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return -(Imaginary ? p.boundaryImag : p.boundaryReal) * p.v();
    }
};

} // namespace Magnetic::Integrands
