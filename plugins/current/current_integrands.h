#pragma once

#include "common/coefficient_functions.h"
#include "common/form_point.h"
#include "common/scalar_terms.h"
#include "current_module_names.h"
#include "util/enums.h"

/// The physics of the current field: -div(sigma grad phi) = 0 for the potential phi, a fixed
/// potential or an inward current density on the boundary. The integrands of the forms (one
/// template per term over values and orders; axisymmetric terms are the planar ones times the
/// radius x), the material function and the essential condition.
namespace Current
{

using Kit::FormPoint;
using Kit::measure;

/// The coefficient slots among a form's external functions, counted from the field's quantities
/// offset: the module file's volume quantities in file order. The current-to-heat coupling reads
/// the conductivity at slot 0.
enum Slot : int { cu_gamma = 0, cu_epsr, slot_count };

namespace Integrands
{

/// sigma, the coefficient of the stiffness.
struct Sigma {
    template <typename Real> static Real of(const FormPoint<Real>& p) { return p.slot(cu_gamma); }
};

/// sigma grad u . grad v: the stiffness, and the Newton Jacobian (the conductivity does not
/// depend on the potential).
template <CoordinateType C> using Laplace = Kit::GradientProduct<C, Sigma>;

/// sigma grad phi_e . grad v: the Newton residual's volume term at the previous iterate.
template <CoordinateType C> struct LaplaceResidual : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(cu_gamma) * (p.U_x() * p.v_x() + p.U_y() * p.v_y())));
    }
};

/// J_n v: the inward current density of a boundary (a positive one drives current in).
template <CoordinateType C> using InwardCurrent = Kit::BoundaryLoadOf<C, b_inward_current_flow>;

} // namespace Integrands

/// The conductivity of the element's label (Conductivity<Line>, its number or its table at 0 at
/// every point, in every linearity) may not be 0: the potential in a label without conductivity
/// is not determined.
template <> struct QuantityRule<q_conductivity> {
    static constexpr const char* nonZero = "conductivity";
};

/// The Dirichlet value of a fixed-potential boundary, honoured at every point where it is an
/// expression in x and y.
using Potential = Kit::ValueOf<b_potential>;

} // namespace Current
