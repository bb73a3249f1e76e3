#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "flow/flow_slots.h"
#include "util/enums.h"

/// The integrands of the flow forms, one template per term over values and orders. The form
/// classes sum weight times integrand over the points (Kit::integrate); a Newton right-hand side
/// is its linear twin negated (Kit::Negated), a residual the bilinear integrand with the previous
/// iterate of its column as trial function.
///
/// Notation: u the trial function (component Col), v the test function (component Row); U(c) the
/// previous iterate of the field's component c (0 velocity x, 1 velocity y, 2 pressure). The
/// forms of both coordinate types carry no factor of the radius: about an axis (x the radius r, y
/// the axial coordinate) the viscous rows and the divergence add the cylindrical terms as
/// quotients by r + 1e-12, and every other term is its planar twin.
namespace Flow::Integrands
{

using Kit::FormPoint;

/// Keeps the cylindrical terms finite on the axis, where the radial velocity vanishes anyway.
constexpr double axis_offset = 1e-12;

template <typename Real> Real radius(const FormPoint<Real>& p)
{
    return p.x() + axis_offset;
}

/// mu grad u . grad v of the velocity component Row; about an axis with -u_r v / r and, for the
/// radial velocity, u v / r^2.
template <CoordinateType C, int Row> struct Viscosity : Kit::Integrand {
    static constexpr bool gradientProduct = C == CoordinateType_Planar;
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        return p.slot(fl_mu);
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real gradients = p.u_x() * p.v_x() + p.u_y() * p.v_y();
        if constexpr (C == CoordinateType_Planar) {
            return p.slot(fl_mu) * gradients;
        } else {
            const Real r = radius(p);
            Real terms = gradients - Kit::quotient(p.u_x() * p.v(), r);
            if constexpr (Row == 1)
                terms = terms + Kit::quotient(p.u() * p.v(), r * r);
            return p.slot(fl_mu) * terms;
        }
    }
};

/// -p div v of the velocity component Row: the pressure gradient, integrated by parts.
template <int Row> struct PressureGradient : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return -1.0 * (p.u() * (Row == 1 ? p.v_x() : p.v_y()));
    }
};

/// The divergence of the velocity component Col tested by the pressure's v; about an axis the
/// radial velocity adds u / r.
template <CoordinateType C, int Col> struct Divergence : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        if constexpr (Col == 2)
            return p.u_y() * p.v();
        else if constexpr (C == CoordinateType_Planar)
            return p.u_x() * p.v();
        else
            return Kit::quotient(p.u() * p.v(), radius(p)) + p.u_x() * p.v();
    }
};

/// rho (w . grad) w of the velocity component Row at the previous iterate w = (U(0), U(1)): the
/// convection of the Newton residual.
template <int Row> struct Convection : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const int c = Row - 1;
        return p.slot(fl_rho) * (p.U(0) * p.U_x(c) + p.U(1) * p.U_y(c)) * p.v();
    }
};

/// The derivative of the convection of row Row by the velocity component Col in the direction u:
/// rho ((w . grad) u + u dw_Row/dx_Col) on the diagonal, rho u dw_Row/dx_Col off it.
template <int Row, int Col> struct ConvectionJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const int row = Row - 1;
        const Real gradient = Col == 1 ? p.U_x(row) : p.U_y(row);
        if constexpr (Row == Col)
            return p.slot(fl_rho) * (p.U(0) * p.u_x() + p.U(1) * p.u_y() + gradient * p.u()) *
                   p.v();
        else
            return p.slot(fl_rho) * gradient * p.u() * p.v();
    }
};

/// f v: the volume force of the test function's component.
template <int Row> struct VolumeForce : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.slot(Row == 1 ? fl_fx : fl_fy) * p.v();
    }
};

/// alpha0 rho u v: the current level of the time derivative.
struct TimeMass : Kit::Integrand {
    static constexpr bool timeScheme = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.alpha0 * (p.slot(fl_rho) * p.u() * p.v());
    }
};

/// rho C v: the previous levels of the time derivative of the form's component (C carries its own
/// sign).
struct History : Kit::Integrand {
    static constexpr bool history = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.slot(fl_rho) * p.history * p.v();
    }
};

/// rho (w* . grad) u v: the convection of an Oseen step by the velocity w* that the previous
/// levels extrapolate to at the new level, at the time scheme's order (2 w(n) - w(n-1) for BDF2 of
/// equal steps), so that the step is as accurate in time as the scheme. A velocity that stays the
/// same is convected as itself whatever the scheme's order and steps.
struct OseenConvection : Kit::Integrand {
    static constexpr bool timeScheme = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real wx = p.extrapolated(velocity_x);
        const Real wy = p.extrapolated(velocity_y);
        return p.slot(fl_rho) * (wx * p.u_x() + wy * p.u_y()) * p.v();
    }
};

/// rho (w . grad) u v: the convection of a Picard (Oseen) iteration by the previous iterate
/// w = (U(0), U(1)).
struct PicardConvection : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return p.slot(fl_rho) * (p.U(0) * p.u_x() + p.U(1) * p.u_y()) * p.v();
    }
};

/// -p0 n . v on an edge of the velocity component Row: the traction of the fluid at the pressure
/// p0 beyond the edge, n its outer normal. It is the natural condition of the viscous and pressure
/// terms integrated by parts (mu dv/dn - p n = -p0 n), so that a pressure drop drives the flow
/// through the edges it is given on; about an axis as in the plane, the forms carrying no factor
/// of the radius.
template <int Row> struct PressureTraction : Kit::Integrand {
    static constexpr const char* boundaryReal = b_pressure;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real normal = Row == 1 ? p.geometry->nx[p.k] : p.geometry->ny[p.k];
        return -1.0 * (p.boundaryReal * normal * p.v());
    }
};

} // namespace Flow::Integrands
