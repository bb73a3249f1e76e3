#pragma once

#include "common/coordinate_sources.h"
#include "common/local_variables.h"

namespace Flow
{

/// The material's values as plain numbers; the force (x, y), which the inner force shows, may
/// be in the coordinates.
struct MaterialValues : Kit::CoordinateSources<2> {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
    ///         a material without one of them
    explicit MaterialValues(const Marker& material);
    double viscosity;
    double density;
};

/// The local variables of a flow field, shared by the point values and the view filter: the
/// velocity, the pressure, the vorticity dv_y/dx - dv_x/dy and the material's values, in steady
/// state and transient, planar and about an axis (the velocity then being (v_r, v_z)). Every
/// variable of a steady or transient field; none otherwise.
using Variables = Kit::MaterialVariables<MaterialValues, 6>;

} // namespace Flow

// Defined in flow_local_variables.cpp; declared here for every file that reads them.
template <> const char* const Flow::Variables::context;
template <> const char* const Flow::Variables::ids[Flow::Variables::count];
template <>
std::optional<Kit::VariableValue> Flow::Variables::evaluate(int, const Kit::PointState&,
                                                            const Flow::Variables::Material&);
