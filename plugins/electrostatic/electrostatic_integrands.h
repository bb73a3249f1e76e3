#pragma once

#include "common/coefficient_functions.h"
#include "common/form_conditions.h"
#include "common/form_point.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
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

/// eps0 eps_r grad u . grad v.
template <CoordinateType C> struct Laplace : Kit::Integrand {
    static constexpr bool gradientProduct = true;
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        if constexpr (C == CoordinateType_Axisymmetric)
            return p.slot(el_epsr) * Kit::eps0 * p.x();
        else
            return p.slot(el_epsr) * Kit::eps0;
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return Real((p.u_x() * p.v_x() + p.u_y() * p.v_y()) * coefficient(p));
    }
};

/// rho v: the volume charge.
template <CoordinateType C> struct ChargeDensity : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(el_rho) * p.v()));
    }
};

/// sigma v: the surface charge of a boundary.
template <CoordinateType C> struct SurfaceCharge : Kit::Integrand {
    static constexpr const char* boundaryReal = "electrostatic_surface_charge_density";
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.boundaryReal * p.v()));
    }
};

} // namespace Integrands

/// The source name in the range checks of the material functions.
constexpr const char* extfunction_source = "electrostatic_extfunction";

inline constexpr char q_permittivity[] = "electrostatic_permittivity";
inline constexpr char q_charge_density[] = "electrostatic_charge_density";
inline constexpr char s_epsr[] = "el_epsr";
inline constexpr char s_rho[] = "el_rho";

/// A material quantity of the field: its number (or its table at 0) at every point. The
/// permittivity may not be 0: the potential in a label without permittivity is not determined.
template <const char* Quantity, const char* ShortName, int Line> struct Material {
    static constexpr const char* quantity = Quantity;
    static constexpr const char* shortName = ShortName;
    static constexpr const char* source = extfunction_source;
    static constexpr int line = Line;

    template <class Function>
    static void evaluate(const Function&, const Value& value, int n,
                         Vosmek::Vosmek2D::Func<double>**, Vosmek::Vosmek2D::Func<double>**,
                         Vosmek::Vosmek2D::Func<double>* result, Vosmek::Vosmek2D::Geom<double>*)
    {
        for (int i = 0; i < n; ++i)
            result->val[i] = value.numberFromTable(0.0);
    }
};

template <int Line> struct Permittivity : Material<q_permittivity, s_epsr, Line> {
    static constexpr const char* nonZero = "relative permittivity";
};
template <int Line> using ChargeDensity = Material<q_charge_density, s_rho, Line>;

/// The Dirichlet value of a fixed-potential boundary, honoured at every point where it is an
/// expression in x and y.
struct Potential {
    static constexpr const char* value = "electrostatic_potential";
    static constexpr const char* other = nullptr;
    static constexpr bool transient = false;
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
