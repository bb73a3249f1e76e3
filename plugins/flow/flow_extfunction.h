#pragma once

#include "common/coefficient_functions.h"
#include "common/scalar_terms.h"
#include "flow_module_names.h"

/// The flow material functions (one quantity of the element's label at the points) and the
/// Dirichlet values of its boundaries. The named classes are generated from the class table.
namespace Flow
{

/// The viscosity (Viscosity<Line>, constant on a label as every flow material quantity), which
/// the momentum rows cannot do without: 0 in a label is refused.
template <> struct QuantityRule<q_viscosity> {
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
    static constexpr const char* value = Component == 1 ? b_velocity_x : b_velocity_y;
    static constexpr const char* other = Component == 1 ? b_velocity_y : b_velocity_x;
    static constexpr bool transient = Transient;
};

/// The Dirichlet value of the pressure; in a transient analysis at the step's time.
template <bool Transient> using Pressure = Kit::ValueOf<b_pressure, Transient>;

/// The radial (x) velocity held at 0 on a symmetry line or the axis.
struct ZeroVelocity : Kit::FixedValue {
    static constexpr const char* value = nullptr;
};

} // namespace Flow
