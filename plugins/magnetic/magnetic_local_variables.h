#pragma once

#include "common/local_variables.h"
#include "common/point_numbers.h"
#include "util/enums.h"

#include <QString>
#include <memory>
#include <optional>

class FieldInfo;
class Marker;
class Value;

namespace Kit
{
class DerivedFunction;
}

/// The magnetic field's local variables: what a user reads at a point (the point values) and what
/// the views colour the domain with (the scalar view filter), from the solution and the material
/// at that point. One set of formulas serves both.
namespace Magnetic
{

/// The magnetic post-processing variables, in the order the point values list them.
enum class Variable {
    potential,
    potential_real,
    potential_imag,
    potential_lines,
    potential_lines_real,
    potential_lines_imag,
    flux_density,
    flux_density_real,
    flux_density_imag,
    magnetic_field,
    magnetic_field_real,
    magnetic_field_imag,
    energy_density,
    permeability,
    conductivity,
    remanence,
    velocity,
    current_density_external,
    current_density_external_real,
    current_density_external_imag,
    current_density_induced_velocity,
    current_density_induced_velocity_real,
    current_density_induced_velocity_imag,
    current_density_induced_transform,
    current_density_induced_transform_real,
    current_density_induced_transform_imag,
    current_density_total,
    current_density_total_real,
    current_density_total_imag,
    losses_density,
    lorentz_force,
    lorentz_torque,
    count
};

/// The variable's id in the module file, e.g. "magnetic_flux_density_real".
QString variableId(Variable variable);
/// The variable of an id; Variable::count for an id the module does not have.
Variable variableOfId(const QString& id);

/// The material of the point, as numbers (the permeability as its value: it may depend on |B|).
struct MaterialNumbers {
    const Value* permeability = nullptr;
    double conductivity = 0.0;
    double remanence = 0.0;
    /// In degrees.
    double remanenceAngle = 0.0;
    double velocityX = 0.0;
    double velocityY = 0.0;
    double velocityAngular = 0.0;
    double currentDensityReal = 0.0;
    double currentDensityImag = 0.0;
    /// The label's real (imaginary) current density with a prescribed total current spread over
    /// the label's area, and whether the total current is what the harmonic forms solve for
    /// (1) or not (0). Only the analyses that use them set them.
    double completeCurrentDensityReal = 0.0;
    double completeCurrentDensityImag = 0.0;
    double currentIsVariable = 0.0;
};

/// The numbers of a material of the magnetic field; the complete current densities and the
/// variable-current flag stay 0 (DerivedCurrents gives them).
/// @param time where given, time-dependent values are evaluated at that time
/// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
///         material without a quantity of the module
MaterialNumbers materialNumbers(const Marker& material, std::optional<double> time = {});

/// Whether an external current density of the material is an expression in the coordinates,
/// whose numbers (and those of the variables the current density enters) differ from point to
/// point.
/// @throws as materialNumbers
bool currentDensityInTheCoordinates(const Marker& material);
/// Whether the variable reads the external current density.
bool readsCurrentDensity(Variable variable);
/// Replaces the numbers of the external current densities that are expressions in the
/// coordinates by their numbers at one point, the complete ones with them (DerivedCurrents
/// first).
/// @throws as materialNumbers and numberAt
void currentDensitiesAtPoint(const Marker& material, const Kit::NumberAtPoint& numberAt,
                             MaterialNumbers& numbers);

/// The label's current densities that depend on the whole label (a total current spread over its
/// area), from the field's derived functions of the analyses that use them.
class DerivedCurrents
{
public:
    /// Creates the functions the field's analysis uses.
    /// @throws as the functions' constructors (the field's tables not built, a total current in
    ///         a label without area)
    explicit DerivedCurrents(const FieldInfo* fieldInfo);
    ~DerivedCurrents();

    /// Sets the three derived numbers of the material of the element marker.
    void fill(int elementMarker, MaterialNumbers& numbers) const;

private:
    std::shared_ptr<Kit::DerivedFunction> m_realComplete;
    std::shared_ptr<Kit::DerivedFunction> m_imagComplete;
    std::shared_ptr<Kit::DerivedFunction> m_isVariable;
};

/// Everything the variables at a point are computed from. In axisymmetric problems x is the
/// radius and y the axial coordinate. The components are the field's solution components:
/// steady state the potential A; transient A and the time-derivative variable of the transient
/// forms; harmonic the real and imaginary part of A and the two further components of the
/// prescribed total current (unused entries 0). The frequency is that of a harmonic field, in Hz.
struct PointState : Kit::PointState {
    MaterialNumbers material;
};

/// A scalar variable's value, or a vector variable's components.
using VariableValue = Kit::VariableValue;

/// The variable at the point; nothing when the field's analysis (and coordinate type) has no such
/// variable.
std::optional<VariableValue> evaluate(Variable variable, const PointState& state);

} // namespace Magnetic
