#pragma once

#include "common/coordinate_sources.h"
#include "common/local_variables.h"

class Marker;

namespace Flow
{

/// The local variables of a flow field, shared by the point values and the view filter: the
/// velocity, the pressure, the vorticity dv_y/dx - dv_x/dy and the material's values, in steady
/// state and transient, planar and about an axis (the velocity then being (v_r, v_z)).
struct Variables {
    static constexpr const char* context = "FlowInterface";
    static constexpr int count = 6;
    static const char* const ids[count];

    /// The material's values as plain numbers; the force (x, y), which the inner force shows, may
    /// be in the coordinates.
    struct Material : Kit::CoordinateSources<2> {
        /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for
        ///         a material without one of them
        explicit Material(const Marker& material);
        double viscosity;
        double density;
    };

    /// Every variable of a steady or transient field; none otherwise.
    static std::optional<Kit::VariableValue> evaluate(int variable, const Kit::PointState& state,
                                                      const Material& material);
};

} // namespace Flow
