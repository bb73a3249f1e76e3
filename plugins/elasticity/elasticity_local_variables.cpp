/*
 * Turns the solution and the material at one point into the values shown for an elasticity field.
 * MaterialValues reads the marker's constants once and derives the Lame coefficients; a coupled
 * temperature may then shift its temperature difference, and variableOf picks or computes the
 * requested quantity, going through stressAt and vonMises for the stress.
 */
#include "elasticity/elasticity_local_variables.h"

#include "elasticity/elasticity_extfunction.h"
#include "elasticity/elasticity_integrands.h"
#include "value.h"
#include "vosmek2d/marker.h"

#include <cmath>

namespace Elasticity
{

Stress stressAt(const Kit::PointState& s, const StressMaterial& m)
{
    const double ux = s.dx[0], uy = s.dy[0], vx = s.dx[1], vy = s.dy[1];
    const bool axisymmetric = s.coordinate == CoordinateType_Axisymmetric;
    // On the axis, where both the radial displacement and x are 0, the offset gives 0 instead of 0
    // / 0.
    const double hoop = axisymmetric ? s.value[0] / (s.x + Integrands::axis_offset) : 0.0;
    const double trace = ux + vy + hoop;
    // Free expansion must give no stress: with all three normal strains equal to alpha dT the
    // trace is 3 alpha dT, and this term cancels the rest exactly.
    const double thermal = (3.0 * m.lambda + 2.0 * m.mu) * m.alpha * m.temperatureDifference;
    Stress stress;
    stress.xx = 2.0 * m.mu * ux + m.lambda * trace - thermal;
    stress.yy = 2.0 * m.mu * vy + m.lambda * trace - thermal;
    stress.zz = 2.0 * m.mu * hoop + m.lambda * trace - thermal;
    // The sum uy + vx is already twice the shear strain, hence mu and not 2 mu.
    stress.xy = m.mu * (uy + vx);
    return stress;
}

// Uniaxial tension returns itself: xx = 100 alone gives a = 100, b = 0, c = -100 and sqrt(0.5 *
// 20000) = 100. Three equal normal stresses without shear give 0.
double vonMises(const Stress& s)
{
    const double a = s.xx - s.yy, b = s.yy - s.zz, c = s.zz - s.xx;
    return std::sqrt(0.5 * (a * a + b * b + c * c + 6.0 * s.xy * s.xy));
}

MaterialValues::MaterialValues(const Marker& material)
    : Kit::CoordinateSources<2>(material, {q_volume_force_x, q_volume_force_y},
                                /* variable = inner force */ 4),
      youngModulus(material.valueNakedPtr(q_young_modulus)->number()),
      poissonRatio(material.valueNakedPtr(q_poisson_ratio)->number()),
      alpha(material.valueNakedPtr(q_alpha)->number()),
      temperatureDifference(material.valueNakedPtr(q_temperature_difference)->number()),
      temperatureReference(material.valueNakedPtr(q_temperature_reference)->number())
{
    stress.lambda = lameLambda(youngModulus, poissonRatio);
    stress.mu = lameMu(youngModulus, poissonRatio);
    stress.alpha = alpha;
    stress.temperatureDifference = temperatureDifference;
}

// Adds to the difference already held, so a second call adds a second time: 10 with T = 350 and a
// reference of 293 becomes 67. The stress keeps its own copy, which must follow.
void MaterialValues::addCoupled(double temperature)
{
    temperatureDifference += temperature - temperatureReference;
    stress.temperatureDifference = temperatureDifference;
}

namespace
{

/// Every variable at the point (Variables::evaluate, below).
std::optional<Kit::VariableValue> variableOf(int variable, const Kit::PointState& s,
                                             const MaterialValues& m)
{
    if (s.analysis != AnalysisType_SteadyState)
        return std::nullopt;
    // The numbers are positions in Variables::ids below, and case 4 is also the number the
    // constructor passes to its base; change them together.
    switch (variable) {
    case 0:
        return Kit::vectorValue(s.value[0], s.value[1]);
    case 1:
        return Kit::scalarValue(m.youngModulus);
    case 2:
        return Kit::scalarValue(vonMises(stressAt(s, m.stress)));
    case 3:
        return Kit::scalarValue(m.poissonRatio);
    case 4:
        return Kit::vectorValue(m.source(0), m.source(1));
    case 5:
        return Kit::scalarValue(m.alpha);
    case 6:
        return Kit::scalarValue(m.temperatureDifference);
    case 7:
        return Kit::scalarValue(m.temperatureReference);
    default:
        return std::nullopt;
    }
}

} // namespace

} // namespace Elasticity

template <> const char* const Elasticity::Variables::context = "ElasticityInterface";

template <>
const char* const Elasticity::Variables::ids[Elasticity::Variables::count] = {
    "elasticity_displacement",
    "elasticity_young_modulus",
    "elasticity_von_mises_stress",
    "elasticity_poisson_ratio",
    "elasticity_inner_force",
    "elasticity_alpha",
    "elasticity_temperature_difference",
    "elasticity_temperature_reference"};

template <>
std::optional<Kit::VariableValue>
Elasticity::Variables::evaluate(int variable, const Kit::PointState& s, const Material& m)
{
    return Elasticity::variableOf(variable, s, m);
}
