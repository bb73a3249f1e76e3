#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "magnetic/magnetic_slots.h"
#include "util/enums.h"

/// The losses of a magnetic field's currents as a volume heat source: the density |J|^2 / sigma
/// (harmonic: its time average, |J|^2 / (2 sigma)) of the current density J that flows in a
/// conductor of conductivity sigma. Axisymmetric terms carry the radius x once.
///
/// Harmonic field (components A_re, A_im of the potential, c_re, c_im the total-current
/// unknowns, frequency f of the source field, omega = 2 pi f): J = J_s - j omega sigma a with
/// a = A + c (about the axis c / (2 pi r)) and J_s the external current density that the
/// magnetic forms load. Steady field: J = J_s - sigma w . grad A, w the conductor's velocity
/// (in the plane a translation plus a rotation about the origin, about the axis the axial
/// velocity). Where no external current flows these are the eddy-current loss
/// 1/2 omega^2 sigma |a|^2 and the motion-induced loss sigma (w . grad A)^2; written out, the
/// external current adds J_s^2 / sigma (per element, so in the orders as a number) and its
/// cross term with the induced current. A region without conductivity has no losses.
///
/// The hard forms are the heat row of a Newton block whose components j hold the potential:
/// -omega^2 sigma A-bar_j u v, the derivative of the residual -1/2 omega^2 sigma A-bar_j^2 v.
namespace MagneticHeat::Integrands
{

using Kit::FormPoint;
using Kit::measure;
using namespace Magnetic;

/// 2 pi as the nearest double.
constexpr double two_pi = 6.283185307179586;
/// Keeps the total-current term finite on the axis.
constexpr double axis_offset = 1e-12;

/// 1 in a conductor, 0 where there is no conductivity (a number in the orders).
inline double conducting(double sigma)
{
    return Kit::positive(sigma) ? 1.0 : 0.0;
}
inline Vosmek::Ord conducting(const Vosmek::Ord&)
{
    return Vosmek::Ord(0);
}

/// J_s^2 / (2 sigma) of the external current density (parts re, im) where sigma > 0, else 0:
/// constant on the element, so a number in the orders.
template <typename Real> Real externalLoss(const Real& sigma, const Real& re, const Real& im)
{
    if (Kit::positive(sigma))
        return Kit::quotient(re * re + im * im, 2.0 * sigma);
    return Real(0.0);
}

/// Harmonic source: the time-averaged loss density times v.
template <CoordinateType C> struct Eddy : Kit::Integrand {
    static constexpr bool sourceFrequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double omega = two_pi * p.frequency;
        const Real sigma = p.sourceSlot(ma_gamma);
        Real are = p.source(0), aim = p.source(1);
        if constexpr (C == CoordinateType_Axisymmetric) {
            const Real rho = two_pi * (p.x() + axis_offset);
            are = are + Kit::quotient(p.source(2), rho);
            aim = aim + Kit::quotient(p.source(3), rho);
        } else {
            are = are + p.source(2);
            aim = aim + p.source(3);
        }
        // The external density the magnetic forms load: the complete one, or in a conductor of
        // prescribed total current the density field.
        const Real variable = p.sourceSlot(ma_JVariable);
        const Real jre =
            (1.0 - variable) * p.sourceSlot(ma_Jer_compl) + variable * p.sourceSlot(ma_Jer);
        const Real jim =
            (1.0 - variable) * p.sourceSlot(ma_Jei_compl) + variable * p.sourceSlot(ma_Jei);
        const Real loss = 0.5 * omega * omega * sigma * (are * are + aim * aim) +
                          conducting(sigma) * omega * (jre * aim - jim * are) +
                          externalLoss(sigma, jre, jim);
        return measure<C>(p, Real(loss * p.v()));
    }
};

/// Steady source: the loss density of the external and motion-induced current times v.
template <CoordinateType C> struct Motion : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real sigma = p.sourceSlot(ma_gamma);
        Real induced;
        if constexpr (C == CoordinateType_Axisymmetric)
            induced = p.sourceSlot(ma_vy) * p.source_y(0);
        else
            induced = (p.sourceSlot(ma_vx) - p.sourceSlot(ma_va) * p.y()) * p.source_x(0) +
                      (p.sourceSlot(ma_vy) + p.sourceSlot(ma_va) * p.x()) * p.source_y(0);
        const Real external = p.sourceSlot(ma_Jer_compl);
        const Real loss = sigma * induced * induced - 2.0 * conducting(sigma) * external * induced +
                          2.0 * externalLoss(sigma, external, Real(0.0));
        return measure<C>(p, Real(loss * p.v()));
    }
};

/// -omega^2 sigma A-bar_j u v: the Jacobian of the residual below in the direction of A_j.
template <CoordinateType C> struct HardJacobian : Kit::Integrand {
    static constexpr bool sourceFrequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double omega = two_pi * p.frequency;
        return measure<C>(p, Real(-omega * omega * p.sourceSlot(ma_gamma) * p.U() * p.u() * p.v()));
    }
};

/// -1/2 omega^2 sigma A-bar_j^2 v: the eddy loss of one part of the potential in the residual.
template <CoordinateType C> struct HardResidual : Kit::Integrand {
    static constexpr bool sourceFrequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double omega = two_pi * p.frequency;
        return measure<C>(
            p, Real(-0.5 * omega * omega * p.sourceSlot(ma_gamma) * p.U() * p.U() * p.v()));
    }
};

} // namespace MagneticHeat::Integrands
