#pragma once

#include "common/coefficient_functions.h"
#include "common/form_conditions.h"
#include "common/form_point.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/scalar_terms.h"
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
template <CoordinateType C> struct SurfaceCharge : Kit::BoundaryLoad<C> {
    static constexpr const char* boundaryReal = "electrostatic_surface_charge_density";
};

} // namespace Integrands

/// The source name in the range checks of the material functions.
inline constexpr char extfunction_source[] = "electrostatic_extfunction";

inline constexpr char q_permittivity[] = "electrostatic_permittivity";
inline constexpr char q_charge_density[] = "electrostatic_charge_density";
inline constexpr char s_epsr[] = "el_epsr";
inline constexpr char s_rho[] = "el_rho";

/// The material quantities of the field: their number (or their table at 0) at every point. The
/// permittivity may not be 0: the potential in a label without permittivity is not determined.
template <int Line>
struct Permittivity : Kit::ConstantQuantity<q_permittivity, s_epsr, extfunction_source, Line> {
    static constexpr const char* nonZero = "relative permittivity";
};
template <int Line>
using ChargeDensity = Kit::ConstantQuantity<q_charge_density, s_rho, extfunction_source, Line>;

/// The Dirichlet value of a fixed-potential boundary, honoured at every point where it is an
/// expression in x and y.
struct Potential : Kit::FixedValue {
    static constexpr const char* value = "electrostatic_potential";
};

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
