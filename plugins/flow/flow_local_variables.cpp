/*
 * Computes the flow field's local variables at one point from the solution's values and
 * derivatives and from the material's numbers. A variable is known by its index alone, which ties
 * together the id list, the switch and the index given to the coordinate sources, so all three
 * must change together.
 */
#include "flow/flow_local_variables.h"

#include "flow/flow_extfunction.h"
#include "flow/flow_slots.h"
#include "value.h"
#include "vosmek2d/marker.h"

namespace Flow
{

// The 5 is the inner force's index in the switch and in the id list. Viscosity and density are
// read once here as plain numbers, while the force components go to the base class, which answers
// for them through source().
MaterialValues::MaterialValues(const Marker& material)
    : Kit::CoordinateSources<2>(material, {q_force_x, q_force_y}, /* variable = inner force */ 5),
      viscosity(material.valueNakedPtr(q_viscosity)->number()),
      density(material.valueNakedPtr(q_density)->number())
{
}

namespace
{

/// Every variable at the point (Variables::evaluate, below).
std::optional<Kit::VariableValue> variableOf(int variable, const Kit::PointState& s,
                                             const MaterialValues& m)
{
    // Any other analysis gives no value at all, not even for the material's constants.
    if (s.analysis != AnalysisType_SteadyState && s.analysis != AnalysisType_Transient)
        return std::nullopt;
    switch (variable) {
    case 0:
        return Kit::vectorValue(s.value[velocity_x], s.value[velocity_y]);
    case 1:
        return Kit::scalarValue(s.value[pressure]);
    case 2:
        // For the rigid rotation v = (-y, x) this is 1 - (-1) = 2, twice the angular speed.
        return Kit::scalarValue(s.dx[velocity_y] - s.dy[velocity_x]);
    case 3:
        return Kit::scalarValue(m.density);
    case 4:
        return Kit::scalarValue(m.viscosity);
    case 5:
        return Kit::vectorValue(m.source(0), m.source(1));
    default:
        // An index outside 0 to 5 yields an empty result, not an error.
        return std::nullopt;
    }
}

} // namespace

} // namespace Flow

template <> const char* const Flow::Variables::context = "FlowInterface";

template <>
const char* const Flow::Variables::ids[Flow::Variables::count] = {
    "flow_velocity", "flow_pressure",  "flow_vorticity",
    "flow_density",  "flow_viscosity", "flow_inner_force"};

template <>
std::optional<Kit::VariableValue> Flow::Variables::evaluate(int variable, const Kit::PointState& s,
                                                            const Material& m)
{
    return Flow::variableOf(variable, s, m);
}
