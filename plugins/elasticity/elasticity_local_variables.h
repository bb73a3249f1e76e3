#pragma once

#include "common/coordinate_sources.h"
#include "common/local_variables.h"

namespace Elasticity
{

/// The stress of a displacement field at one point: sigma = lambda tr(eps) I + 2 mu eps -
/// (3 lambda + 2 mu) alpha dT I. In the plane the strain is that of plane strain (eps_zz = 0, so
/// sigma_zz is lambda tr(eps) less the thermal stress); about an axis the third normal stress is
/// the hoop stress, with the hoop strain u_r / r in the trace as in the stiffness. The thermal
/// stress is the same in the three normal stresses, so the von Mises stress, made of their
/// differences and the shear, is what the displacements give: the temperature of a heat field
/// coupled into the field, which the displacements already hold, changes it in no way.
struct Stress {
    double xx = 0.0;
    double yy = 0.0;
    /// sigma_zz in the plane, the hoop stress sigma_tt about an axis.
    double zz = 0.0;
    double xy = 0.0;
};

/// The Lame coefficients, the thermal expansion and the temperature difference a stress needs.
struct StressMaterial {
    double lambda = 0.0;
    double mu = 0.0;
    double alpha = 0.0;
    double temperatureDifference = 0.0;
};

/// The stress at a point of a state whose components 0 and 1 are the two displacements; x is the
/// radius about an axis (the hoop strain divides by x + 1e-12, finite on the axis).
Stress stressAt(const Kit::PointState& state, const StressMaterial& material);

/// sqrt(((s_xx - s_yy)^2 + (s_yy - s_zz)^2 + (s_zz - s_xx)^2 + 6 t_xy^2) / 2).
double vonMises(const Stress& s);

/// The material's values as plain numbers, and the Lame coefficients of its E and nu; the
/// volume force (x, y), which the inner force shows, may be in the coordinates.
struct MaterialValues : Kit::CoordinateSources<2> {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
    ///         a material without one of them
    explicit MaterialValues(const Marker& material);
    /// The temperature T of a heat field coupled into the field adds T - T_ref to the
    /// temperature difference at the point.
    static constexpr const char* coupledField = "heat";
    static constexpr const char* coupledVariable = "heat_temperature";
    void addCoupled(double temperature);
    double youngModulus;
    double poissonRatio;
    double alpha;
    double temperatureDifference;
    double temperatureReference;
    StressMaterial stress;
};

/// The local variables of an elasticity field, shared by the point values and the view filter.
/// Every variable of a steady field; none otherwise.
using Variables = Kit::MaterialVariables<MaterialValues, 8>;

} // namespace Elasticity

// Defined in elasticity_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Elasticity::Variables::context;
template <> const char* const Elasticity::Variables::ids[Elasticity::Variables::count];
template <>
std::optional<Kit::VariableValue>
Elasticity::Variables::evaluate(int, const Kit::PointState&,
                                const Elasticity::Variables::Material&);
