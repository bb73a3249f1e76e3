/*
 * Holds the formulas of the heat field's local variables and the mapping between the Variable enum
 * and the ids of the module file. A caller builds MaterialValues from an element's marker, fills a
 * PointState and calls evaluate once per variable and point. The functions keep no state between
 * calls.
 */
#include "heat/heat_local_variables.h"

#include "heat_module_names.h"
#include "value.h"
#include "vosmek2d/marker.h"

namespace Heat
{

namespace
{

// Temperatures in degrees Celsius are those in kelvin less this.
constexpr double celsius_zero = 273.15;

// Indexed by the enum's value, so the order must be that of Variable; the assertion below catches
// a missing or surplus id but not two that are swapped.
const char* const ids[] = {
    "heat_temperature",  "heat_temperature_degrees", "heat_heat_flux", "heat_temperature_gradient",
    "heat_conductivity", "heat_volume_heat",         "heat_density",   "heat_specific_heat",
    "heat_velocity"};
static_assert(sizeof(ids) / sizeof(ids[0]) == static_cast<int>(Variable::count));

} // namespace

// Variable::count is not a valid argument: it would index one past the end of the table.
const char* variableId(Variable variable)
{
    return ids[static_cast<int>(variable)];
}

Variable variableOfId(const QString& id)
{
    for (int k = 0; k < static_cast<int>(Variable::count); ++k)
        if (id == QLatin1String(ids[k]))
            return static_cast<Variable>(k);
    return Variable::count;
}

// Only plain pointers are kept and none is freed here, so the object is meant for short use while
// the material exists.
MaterialValues::MaterialValues(const Marker& material)
    : conductivity(material.valueNakedPtr(q_conductivity)),
      volumeHeat(material.valueNakedPtr(q_volume_heat)), density(material.valueNakedPtr(q_density)),
      specificHeat(material.valueNakedPtr(q_specific_heat)),
      velocityX(material.valueNakedPtr(q_velocity_x)),
      velocityY(material.valueNakedPtr(q_velocity_y)),
      velocityAngular(material.valueNakedPtr(q_velocity_angular))
{
}

std::optional<VariableValue> evaluate(Variable variable, const PointState& s,
                                      const MaterialValues& m)
{
    const bool transient = s.analysis == AnalysisType_Transient;
    switch (variable) {
    case Variable::temperature:
        return Kit::scalarValue(s.value[0]);
    case Variable::temperatureDegrees:
        // For example, 293.15 K gives 20 degrees.
        return Kit::scalarValue(s.value[0] - celsius_zero);
    // Fourier's law: heat flows against the gradient. With a conductivity of 2 and a gradient of
    // (3, 0) the flux is (-6, 0).
    case Variable::heatFlux: {
        const double lambda = m.conductivity->numberFromTable(s.value[0]);
        return Kit::vectorValue(-lambda * s.dx[0], -lambda * s.dy[0]);
    }
    // The sign is reversed here too, so the heat flux is this vector times the conductivity.
    case Variable::temperatureGradient:
        return Kit::vectorValue(-s.dx[0], -s.dy[0]);
    case Variable::conductivity:
        return Kit::scalarValue(m.conductivity->numberFromTable(s.value[0]));
    // Just the material's plain number; callers add the dependence on coordinates and the coupled
    // heat themselves.
    case Variable::volumeHeat:
        return Kit::scalarValue(m.volumeHeat->number());
    case Variable::density:
        if (!transient)
            return std::nullopt;
        return Kit::scalarValue(m.density->numberFromTable(s.value[0]));
    case Variable::specificHeat:
        if (!transient)
            return std::nullopt;
        return Kit::scalarValue(m.specificHeat->numberFromTable(s.value[0]));
    case Variable::velocity: {
        const double vx = m.velocityX->number();
        const double vy = m.velocityY->number();
        // About an axis the velocity that carries heat is the radial and axial one (the same
        // the convection form uses); a rotation about the axis moves nothing.
        if (s.coordinate == CoordinateType_Axisymmetric)
            return Kit::vectorValue(vx, vy);
        // Rotation about the origin adds omega times (-y, x): with omega = 2 at the point (3, 0)
        // that is (0, 6) on top of (vx, vy).
        const double omega = m.velocityAngular->number();
        return Kit::vectorValue(vx - omega * s.y, vy + omega * s.x);
    }
    case Variable::count:
        break;
    }
    return std::nullopt;
}

} // namespace Heat
