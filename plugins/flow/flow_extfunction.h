#pragma once

#include "common/coefficient_functions.h"
#include "common/scalar_terms.h"

/// The flow material functions (one quantity of the element's label at the points) and the
/// Dirichlet values of its boundaries. The named classes are generated from the class table.
namespace Flow
{

/// The source name in the range checks of these functions.
inline constexpr char extfunction_source[] = "flow_extfunction";

/// @name Quantity ids and the short names of their tables
/// @{
inline constexpr char q_viscosity[] = "flow_viscosity";
inline constexpr char q_density[] = "flow_density";
inline constexpr char q_force_x[] = "flow_force_x";
inline constexpr char q_force_y[] = "flow_force_y";
inline constexpr char s_mu[] = "fl_mu";
inline constexpr char s_rho[] = "fl_rho";
inline constexpr char s_fx[] = "fl_fx";
inline constexpr char s_fy[] = "fl_fy";
/// @}

/// A flow material quantity (constant on a label), with the line of its range check.
template <const char* Id, const char* ShortName, int Line>
using Quantity = Kit::ConstantQuantity<Id, ShortName, extfunction_source, Line>;

/// The viscosity, which the momentum rows cannot do without: 0 in a label is refused.
template <int Line> struct Viscosity : Quantity<q_viscosity, s_mu, Line> {
    static constexpr const char* nonZero = "viscosity";
};

/// Whether the boundaries of a flow field leave its pressure free up to a constant: every outer
/// edge of the field's mesh prescribes the velocity (or is a symmetry line x = const), so that no
/// outlet, pressure boundary or free edge fixes the pressure's level.
bool pressureLevelIsFree(const FieldInfo& field);

/// Refuses a flow field of polynomial order below 2, uniform or in a label of the fluid:
/// Taylor-Hood elements take the pressure one order below the velocity, and a pressure of order 0
/// has no continuous space.
/// @throws ZarvoException naming the order
void refuseOrderBelowTaylorHood(const FieldInfo& field);

/// The flow of the prescribed velocity out through the outer edges of the field's mesh,
/// the integral of v . n (times 2 pi r about an axis) with n the outer normal: its sum (the mass
/// that would leave per unit of time and density) and the sum of its magnitudes.
struct BoundaryOutflow {
    double net = 0.0;
    double gross = 0.0;
};
BoundaryOutflow prescribedOutflow(const FieldInfo& field);

/// Refuses a flow enclosed by prescribed velocities (no outlet or pressure boundary lets fluid in
/// or out) whose velocities let more fluid in than out, or the reverse: no incompressible flow
/// meets them, and the solve would hide the imbalance in the pressure.
/// @throws ZarvoSolverException with the imbalance
void refuseMassImbalance(const FieldInfo& field);

/// Logs that a steady flow solved as Stokes flow (the linear solve) leaves out the inertia of a
/// fluid that has a density.
void noteStokesFlow(const FieldInfo& field);

/// The viscosity function of a weak form, made only for a field whose order holds Taylor-Hood
/// elements.
template <int Line> class ViscosityFunction : public Kit::MaterialFunction<Viscosity<Line>>
{
public:
    /// @throws as MaterialFunction; ZarvoException from refuseOrderBelowTaylorHood
    ViscosityFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm)
        : Kit::MaterialFunction<Viscosity<Line>>(fieldInfo, weakForm)
    {
        if (!weakForm)
            return;
        refuseOrderBelowTaylorHood(*fieldInfo);
    }
};

/// The Dirichlet value of a velocity component: the boundary must hold both components; in a
/// transient analysis at the step's time.
template <int Component, bool Transient> struct Velocity {
    static constexpr const char* value = Component == 1 ? "flow_velocity_x" : "flow_velocity_y";
    static constexpr const char* other = Component == 1 ? "flow_velocity_y" : "flow_velocity_x";
    static constexpr bool transient = Transient;
};

/// The Dirichlet value of the pressure; in a transient analysis at the step's time.
template <bool Transient> struct Pressure : Kit::SingleValue<Transient> {
    static constexpr const char* value = "flow_pressure";
};

/// The radial (x) velocity held at 0 on a symmetry line or the axis.
struct ZeroVelocity : Kit::FixedValue {
    static constexpr const char* value = nullptr;
};

} // namespace Flow
