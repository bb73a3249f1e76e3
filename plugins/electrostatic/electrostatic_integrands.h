#pragma once

#include "common/coefficient_functions.h"
#include "common/form_conditions.h"
#include "common/form_point.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/scalar_terms.h"
#include "electrostatic_module_names.h"
#include "util/enums.h"
#include "vosmek2d/marker.h"

#include <cmath>

/// The physics of the electrostatic field: -div(eps0 eps_r grad phi) = rho for the potential phi,
/// a fixed potential or a surface charge density on the boundary. The integrands of the forms (one
/// template per term over values and orders; axisymmetric terms are the planar ones times the
/// radius x), the material functions, the essential condition and the energy norm.
namespace Electrostatic
{

using Kit::FormPoint;
using Kit::measure;

/// The coefficient slots among a form's external functions, counted from the field's quantities
/// offset: the module file's volume quantities in file order.
enum Slot : int { el_epsr = 0, el_rho, slot_count };

namespace Integrands
{

/// eps0 eps_r, the coefficient of the stiffness.
struct AbsolutePermittivity {
    template <typename Real> static Real of(const FormPoint<Real>& p)
    {
        return p.slot(el_epsr) * Kit::eps0;
    }
};

/// eps0 eps_r grad u . grad v.
template <CoordinateType C> using Laplace = Kit::GradientProduct<C, AbsolutePermittivity>;

/// rho v: the volume charge.
template <CoordinateType C> struct ChargeDensity : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(el_rho) * p.v()));
    }
};

/// sigma v: the surface charge of a boundary.
template <CoordinateType C> using SurfaceCharge = Kit::BoundaryLoadOf<C, b_surface_charge_density>;

} // namespace Integrands

/// The material quantities of the field (Permittivity<Line>, ChargeDensity<Line>) are their
/// number (or their table at 0) at every point. The permittivity may not be 0: the potential in a
/// label without permittivity is not determined.
template <> struct QuantityRule<q_permittivity> {
    static constexpr const char* nonZero = "relative permittivity";
};

/// The Dirichlet value of a fixed-potential boundary, honoured at every point where it is an
/// expression in x and y.
using Potential = Kit::ValueOf<b_potential>;

namespace Conditions
{

/// A volume charge form only for a material with a charge density.
/// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
///         material without the quantity
inline bool chargeDensity(const Marker& material)
{
    return Kit::isSet(material, q_charge_density);
}

} // namespace Conditions

namespace Norms
{

/// The field's energy: eps_r 0.5 eps0 grad u . grad v, times 2 pi r about an axis.
template <CoordinateType C> struct Energy {
    static double coefficient(const Marker* material)
    {
        const Value* epsr = Kit::valueOf(material, q_permittivity);
        return epsr ? epsr->number() : 0.0;
    }
    static double at(double epsr, const Vosmek::Vosmek2D::Func<double>& u,
                     const Vosmek::Vosmek2D::Func<double>& v,
                     const Vosmek::Vosmek2D::Geom<double>& e, int k)
    {
        const double gradients = u.dy[k] * v.dy[k] + u.dx[k] * v.dx[k];
        if constexpr (C == CoordinateType_Axisymmetric)
            return epsr * (Kit::two_pi * e.x[k] * 0.5) * Kit::eps0 * gradients;
        else
            return epsr * 0.5 * Kit::eps0 * gradients;
    }
};

} // namespace Norms

} // namespace Electrostatic
