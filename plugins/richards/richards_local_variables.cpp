/*
 * Computes the local variables of a Richards field at one point. MaterialValues reads the soil's
 * numbers and the function flags from a marker, and Variables::evaluate passes them with the
 * point's state to variableOf, which picks the formula by the variable's index. The only state
 * shared between calls is a pair of flags that limit each missing-function warning to one per
 * process.
 */
#include "richards/richards_local_variables.h"

#include "util/global.h"
#include "util/log.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"

#include <QCoreApplication>
#include <atomic>

namespace Richards
{

namespace
{

/// A variable without its function: 0, and the log says so the first time in the process.
Kit::VariableValue missingFunction(std::atomic<bool>& said, const char* function)
{
    // exchange sets the flag and returns its old value in one atomic step, so of several threads
    // arriving together just one prints.
    if (!said.exchange(true))
        Zarvo2D::log()->printWarning(
            QCoreApplication::translate("RichardsInterface", "Richard's equation"),
            QCoreApplication::translate("RichardsInterface",
                                        "The analysis does not use the function %1: its local "
                                        "variable is shown as 0.")
                .arg(function));
    return Kit::scalarValue(0.0);
}

// One flag per function, so that a warning about the conductivity does not silence the one about
// the capacity.
std::atomic<bool> conductivityMissing{false};
std::atomic<bool> capacityMissing{false};

} // namespace

// The numbers fill Soil by position, and all are doubles: a swapped pair would still compile and
// give a wrong law.
MaterialValues::MaterialValues(const Marker& material)
    : soil{material.valueNakedPtr(q_ks)->number(),
           material.valueNakedPtr(q_a)->number(),
           material.valueNakedPtr(q_m)->number(),
           material.valueNakedPtr(q_n)->number(),
           material.valueNakedPtr(q_storativity)->number(),
           material.valueNakedPtr(q_theta_s)->number(),
           material.valueNakedPtr(q_theta_r)->number()}
{
    // Without a field both flags keep their default of true, and the variables are computed rather
    // than shown as 0.
    if (const FieldInfo* field = material.fieldInfo()) {
        hasConductivity = field->functionUsedInAnalysis("richards_func_k");
        hasCapacity = field->functionUsedInAnalysis("richards_func_c");
    }
}

namespace
{

/// Every variable at the point (Variables::evaluate, below).
std::optional<Kit::VariableValue> variableOf(int variable, const Kit::PointState& s,
                                             const MaterialValues& m)
{
    if (s.analysis != AnalysisType_SteadyState && s.analysis != AnalysisType_Transient)
        return std::nullopt;
    const double h = s.value[0];
    switch (variable) {
    case 0:
        return Kit::scalarValue(h);
    case 1: {
        // The 1.0 is gravity, the gradient of y. In water at rest h = c - y, so dh/dy = -1 and the
        // vertical part is -k (-1 + 1) = 0; with a uniform head it is -k, straight down. This
        // velocity takes k from the material's law whether or not the analysis uses the
        // conductivity function.
        const double k = conductivity(m.soil, h);
        return Kit::vectorValue(-k * s.dx[0], -k * (s.dy[0] + 1.0));
    }
    case 2:
        return m.hasConductivity ? Kit::scalarValue(conductivity(m.soil, h))
                                 : missingFunction(conductivityMissing, "richards_func_k");
    case 3:
        return m.hasCapacity ? Kit::scalarValue(capacity(m.soil, h))
                             : missingFunction(capacityMissing, "richards_func_c");
    default:
        return std::nullopt;
    }
}

} // namespace

} // namespace Richards

template <> const char* const Richards::Variables::context = "RichardsInterface";

// The position of an id is the case number in variableOf, so both must be reordered together.
template <>
const char* const Richards::Variables::ids[Richards::Variables::count] = {
    "richards_pressure_head", "richards_pressure_darcy_velocity",
    "richards_pressure_hydraulic_conductivity", "richards_specific_moisture_capacity"};

template <>
std::optional<Kit::VariableValue>
Richards::Variables::evaluate(int variable, const Kit::PointState& s, const Material& m)
{
    return Richards::variableOf(variable, s, m);
}
