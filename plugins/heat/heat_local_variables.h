#pragma once

#include "common/local_variables.h"
#include "util/enums.h"

#include <QString>
#include <optional>

class Marker;
class Value;

/// The local variables of a heat field at one point, shared by the point values and the view
/// filter: the formulas of both from the temperature T, its gradient, the point and the element's
/// material.
namespace Heat
{

enum class Variable {
    temperature,
    temperatureDegrees,
    heatFlux,
    temperatureGradient,
    conductivity,
    volumeHeat,
    density,
    specificHeat,
    velocity,
    count
};

/// The variable's id in the module file ("heat_temperature", ...).
const char* variableId(Variable variable);
/// The variable of an id; Variable::count for an id the module does not have.
Variable variableOfId(const QString& id);

/// A field whose coupling into a heat field heats it, and its variable that gives the heat.
struct CoupledHeating {
    const char* field;
    const char* variable;
};

/// The volume heat that coupled fields add to the material's: the Joule losses of a current
/// field and the losses of a magnetic field's currents, as their own point values give them.
inline constexpr CoupledHeating coupledHeating[] = {{"current", "current_joule_losses"},
                                                    {"magnetic", "magnetic_losses_density"}};

/// The seven quantities of a heat material, taken by id once.
struct MaterialValues {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
    ///         material without one of them
    explicit MaterialValues(const Marker& material);

    const Value* conductivity;
    const Value* volumeHeat;
    const Value* density;
    const Value* specificHeat;
    const Value* velocityX;
    const Value* velocityY;
    const Value* velocityAngular;
};

/// What a variable is computed from at one point: the temperature is component 0.
using PointState = Kit::PointState;

/// A scalar variable's value, or a vector variable's components.
using VariableValue = Kit::VariableValue;

/// The variable at the point; none where the field's analysis does not have it (density and
/// specific heat are transient only). Conductivity, density and specific heat are read at the
/// point's temperature (a nonlinear table is interpolated there).
std::optional<VariableValue> evaluate(Variable variable, const PointState& state,
                                      const MaterialValues& material);

} // namespace Heat
