/*
 * Computes the local variables of a magnetic field at one point. materialNumbers reads a material
 * into plain numbers, DerivedCurrents::fill adds those that depend on the whole label, and
 * currentDensitiesAtPoint then corrects the current densities that vary with the coordinates. The
 * order matters: fill overwrites the complete densities, so running it last would undo the
 * correction. evaluate takes the finished state, wraps it in Terms, which holds the formulas the
 * variables share, and picks the formula for the variable and the analysis.
 */
#include "magnetic/magnetic_local_variables.h"

#include "common/coefficient_functions.h"
#include "common/physical_constants.h"
#include "magnetic/magnetic_forms.h"
#include "magnetic_module_names.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"

#include <array>
#include <cmath>

namespace Magnetic
{

namespace
{

// Indexed by the enum value, so the order must be that of Variable. The array's size comes from
// Variable::count: an enumerator added without its id here leaves a null pointer at the end and
// shifts the ids after it.
const std::array<const char*, static_cast<int>(Variable::count)> ids = {
    "magnetic_potential",
    "magnetic_potential_real",
    "magnetic_potential_imag",
    "magnetic_potential_lines",
    "magnetic_potential_lines_real",
    "magnetic_potential_lines_imag",
    "magnetic_flux_density",
    "magnetic_flux_density_real",
    "magnetic_flux_density_imag",
    "magnetic_magnetic_field",
    "magnetic_magnetic_field_real",
    "magnetic_magnetic_field_imag",
    "magnetic_energy_density",
    "magnetic_permeability",
    "magnetic_conductivity",
    "magnetic_remanence",
    "magnetic_velocity",
    "magnetic_current_density_external",
    "magnetic_current_density_external_real",
    "magnetic_current_density_external_imag",
    "magnetic_current_density_induced_velocity",
    "magnetic_current_density_induced_velocity_real",
    "magnetic_current_density_induced_velocity_imag",
    "magnetic_current_density_induced_transform",
    "magnetic_current_density_induced_transform_real",
    "magnetic_current_density_induced_transform_imag",
    "magnetic_current_density_total",
    "magnetic_current_density_total_real",
    "magnetic_current_density_total_imag",
    "magnetic_losses_density",
    "magnetic_lorentz_force",
    "magnetic_lorentz_torque",
};

// Closer to the axis than this, A / r is replaced by its limit dA/dr (A vanishes on the axis).
constexpr double axis_distance = 1e-5;
// Added to the radius where a quotient by it must stay finite on the axis.
constexpr double radius_guard = 1e-12;

// The terms of the formulas at one point, named as in the module's documentation: a, gx, gy the
// components' values and derivatives, R the radial term A / r, w the motion term v . grad A.
class Terms
{
public:
    // Keeps references to the state and its material, so the state must outlive this object.
    explicit Terms(const PointState& s)
        : s(s), m(s.material), axisymmetric(s.coordinate == CoordinateType_Axisymmetric),
          omega(Kit::two_pi * s.frequency)
    {
    }

    double a(int k) const { return s.value[k]; }
    double gx(int k) const { return s.dx[k]; }
    double gy(int k) const { return s.dy[k]; }
    double gamma() const { return m.conductivity; }

    /// A_k / r off the axis, dA_k/dr on it.
    double R(int k) const { return s.x > axis_distance ? a(k) / s.x : gx(k); }
    /// The flux density of component k (real or imaginary part).
    double Bx(int k) const { return axisymmetric ? -gy(k) : gy(k); }
    // B = curl A. In the plane A points out of it and B = (dA/dy, -dA/dx); about an axis A is
    // azimuthal and B = (-dA/dz, dA/dr + A/r). With gx = 3 and gy = 4 in the plane, B = (4, -3)
    // and B2 = 25.
    double By(int k) const { return axisymmetric ? gx(k) + R(k) : -gx(k); }
    double B2(int k) const { return Bx(k) * Bx(k) + By(k) * By(k); }

    /// |B| where the permeability is looked up, the radius guarded instead of the axis rule.
    double permeabilityArgument() const
    {
        // The squared flux density of one component. The signs used in Bx and By drop out in the
        // squares, so the plain derivatives serve both coordinate types.
        auto squared = [&](int k) {
            const double radial = axisymmetric ? a(k) / (s.x + radius_guard) + gx(k) : gx(k);
            return radial * radial + gy(k) * gy(k);
        };
        // A harmonic field sums the squares of both parts, so one permeability holds for the real
        // and the imaginary part alike. In a transient field component 1 is a time derivative and
        // must stay out.
        return std::sqrt(harmonic() ? squared(0) + squared(1) : squared(0));
    }
    double relativePermeability() const
    {
        // Without a permeability value the material counts as vacuum, with relative permeability
        // 1.
        return m.permeability ? m.permeability->numberFromTable(permeabilityArgument()) : 1.0;
    }
    double mu() const { return Kit::permeability(relativePermeability()); }

    /// v . grad A_k: the velocity of the material (a rotation about the origin in planar
    /// problems) times the gradient.
    double w(int k) const
    {
        // About an axis only the axial velocity enters; velocityX and velocityAngular are ignored.
        if (axisymmetric)
            return m.velocityY * gy(k);
        // The rotation adds (-va y, va x) to the velocity. With va = 2 alone at the point (3, 0)
        // the material moves with (0, 6), which gives 6 gy.
        return (m.velocityX - m.velocityAngular * s.y) * gx(k) +
               (m.velocityY + m.velocityAngular * s.x) * gy(k);
    }

    /// @name Harmonic densities
    /// @{
    /// The further components as they enter the current densities.
    double h(int k) const
    {
        // Meant for components 2 and 3. About an axis the component is divided by the
        // circumference 2 pi r, with the guard keeping the quotient finite at r = 0.
        return axisymmetric ? a(k) / ((s.x + radius_guard) * Kit::two_pi) : a(k);
    }
    double sourceReal() const
    {
        // The flag is 0 or 1 and so selects one term: 1 takes the label's own current density,
        // because the forms then solve for the total current, and 0 takes the complete one.
        const double chi = m.currentIsVariable;
        return chi * m.currentDensityReal + (1.0 - chi) * m.completeCurrentDensityReal;
    }
    double sourceImag() const
    {
        const double chi = m.currentIsVariable;
        return chi * m.currentDensityImag + (1.0 - chi) * m.completeCurrentDensityImag;
    }
    // The source plus the part driven by the further components. These cross over between the
    // parts because of the factor -j omega: the real part takes component 3, the imaginary part
    // component 2 with a minus sign.
    double externalReal() const { return sourceReal() + gamma() * omega * h(3); }
    double externalImag() const { return sourceImag() - gamma() * omega * h(2); }
    double totalReal() const
    {
        // Equals externalReal plus both induced parts, -gamma w(0) from motion and gamma omega
        // a(1) from the alternating field. A change to one of these terms must also be made in the
        // separate variables in evaluate, or they no longer add up to the total.
        return sourceReal() - gamma() * w(0) + gamma() * omega * (h(3) + a(1));
    }
    double totalImag() const
    {
        return sourceImag() - gamma() * w(1) - gamma() * omega * (h(2) + a(0));
    }
    /// @}

    /// The current density that the steady (transient) Lorentz force and losses act with.
    double steadyTotal() const { return m.completeCurrentDensityReal - gamma() * w(0); }
    // Component 1 is the time derivative of A here, so gamma a(1) is the eddy current term. The
    // source is the label's own current density, not the complete one as in steadyTotal.
    double transientTotal() const { return m.currentDensityReal - gamma() * w(0) - gamma() * a(1); }

    /// J^2 / gamma; 0 in a material that does not conduct.
    double losses(double currentDensitySquared) const
    {
        // The test also keeps the division from running with gamma = 0, as in air.
        return gamma() > 0.0 ? currentDensitySquared / gamma() : 0.0;
    }

    /// The Lorentz force density J x B (time-averaged in harmonic analysis).
    VariableValue lorentzForce() const
    {
        if (s.analysis == AnalysisType_Harmonic) {
            // For a current along A the product J x B reduces to J grad A in the plane, which is
            // why no component of B appears. The factor 0.5 is the time average of two harmonic
            // quantities given by their peak values: the real parts are multiplied together, the
            // imaginary parts likewise, and the sum is halved.
            const double tr = totalReal(), ti = totalImag();
            if (!axisymmetric)
                return Kit::vectorValue(0.5 * (tr * gx(0) + ti * gx(1)),
                                        0.5 * (tr * gy(0) + ti * gy(1)));
            // The radial term of each part includes its further component.
            auto radial = [&](int k, int extra) {
                return s.x > axis_distance ? (h(extra) + a(k)) / s.x : gx(k);
            };
            return Kit::vectorValue(0.5 *
                                        (tr * (gx(0) + radial(0, 2)) + ti * (gx(1) + radial(1, 3))),
                                    0.5 * (tr * gy(0) + ti * gy(1)));
        }
        // Not harmonic, so component 0 alone is the potential. About an axis the radial component
        // gains the A/r term, as By does.
        const double j = s.analysis == AnalysisType_SteadyState ? steadyTotal() : transientTotal();
        return Kit::vectorValue(j * (axisymmetric ? gx(0) + R(0) : gx(0)), j * gy(0));
    }

    bool harmonic() const { return s.analysis == AnalysisType_Harmonic; }

    const PointState& s;
    const MaterialNumbers& m;
    const bool axisymmetric;
    const double omega;
};

double modulus(double re, double im)
{
    return std::sqrt(re * re + im * im);
}

} // namespace

QString variableId(Variable variable)
{
    // The checked access throws std::out_of_range for Variable::count, which has no id.
    return ids.at(static_cast<int>(variable));
}

Variable variableOfId(const QString& id)
{
    // A linear search through the ids. Variable::count for an unknown id can be passed on to
    // evaluate, which returns nothing for it, but not to variableId.
    for (int k = 0; k < static_cast<int>(Variable::count); ++k)
        if (id == QLatin1String(ids[k]))
            return static_cast<Variable>(k);
    return Variable::count;
}

MaterialNumbers materialNumbers(const Marker& material, std::optional<double> time)
{
    // Made once: the views read a material per element.
    static const QString permeability = q_permeability;
    // The position of an id here is its index in numbers below; the assignments to result rely on
    // this order, and the array length and loop bound must follow any change to it.
    static const QString quantities[] = {q_conductivity,
                                         q_remanence,
                                         q_remanence_angle,
                                         q_velocity_x,
                                         q_velocity_y,
                                         q_velocity_angular,
                                         q_current_density_external_real,
                                         q_current_density_external_imag};
    double numbers[8];
    for (int q = 0; q < 8; ++q) {
        const Value* value = material.valueNakedPtr(quantities[q]);
        // Only these eight quantities follow the given time; the permeability is handed on as a
        // value and looked up later.
        numbers[q] = time ? value->numberAtTime(*time) : value->number();
    }
    MaterialNumbers result;
    // A pointer that the result does not own: the value must still exist when Terms reads the
    // permeability from it.
    result.permeability = material.valueNakedPtr(permeability);
    result.conductivity = numbers[0];
    result.remanence = numbers[1];
    result.remanenceAngle = numbers[2];
    result.velocityX = numbers[3];
    result.velocityY = numbers[4];
    result.velocityAngular = numbers[5];
    result.currentDensityReal = numbers[6];
    result.currentDensityImag = numbers[7];
    return result;
}

namespace
{

// Real first, then imaginary, matching the two pointer arrays in currentDensitiesAtPoint.
const char* const current_density_ids[] = {q_current_density_external_real,
                                           q_current_density_external_imag};

} // namespace

bool currentDensityInTheCoordinates(const Marker& material)
{
    // One part that depends on the coordinates is enough.
    for (const char* id : current_density_ids)
        if (material.valueNakedPtr(id)->isCoordinateDependent())
            return true;
    return false;
}

// Must agree with evaluate: a variable whose formula takes a source current density belongs in
// this list. The induced densities are absent because they come from the conductivity, the
// velocity and the solution alone.
bool readsCurrentDensity(Variable variable)
{
    switch (variable) {
    case Variable::current_density_external:
    case Variable::current_density_external_real:
    case Variable::current_density_external_imag:
    case Variable::current_density_total:
    case Variable::current_density_total_real:
    case Variable::current_density_total_imag:
    case Variable::losses_density:
    case Variable::lorentz_force:
    case Variable::lorentz_torque:
        return true;
    default:
        return false;
    }
}

void currentDensitiesAtPoint(const Marker& material, const Kit::NumberAtPoint& numberAt,
                             MaterialNumbers& numbers)
{
    // A prescribed total current replaces the label's current density in the complete one.
    const double kept = 1.0 - material.valueNakedPtr(q_total_current_prescribed)->number();
    double* densities[] = {&numbers.currentDensityReal, &numbers.currentDensityImag};
    double* complete[] = {&numbers.completeCurrentDensityReal, &numbers.completeCurrentDensityImag};
    for (int k = 0; k < 2; ++k) {
        const Value* value = material.valueNakedPtr(current_density_ids[k]);
        // A density that is the same everywhere already has its number from materialNumbers.
        if (!value->isCoordinateDependent())
            continue;
        // The complete density is shifted by the change in the label's density, so it must be
        // updated before the old number is overwritten. With both at 2 and a number of 5 at the
        // point, it becomes 2 + (5 - 2) = 5. Since both are stored, the same numbers can be
        // carried on to the next point: a 3 there gives 5 + (3 - 5) = 3.
        const double number = numberAt(*value);
        *complete[k] += kept * (number - *densities[k]);
        *densities[k] = number;
    }
}

namespace
{

// The class of a derived function that serves every coordinate type and linearity.
std::shared_ptr<Kit::DerivedFunction> derivedFunction(const FieldInfo* fieldInfo,
                                                      AnalysisType analysis, const char* id)
{
    // An empty pointer is a normal result here and in the next test: fill turns it into the number
    // 0.
    if (!fieldInfo->functionUsedInAnalysis(id))
        return nullptr;
    // Planar and linear are just the key under which the row is looked up, whatever the problem's
    // own coordinate type and linearity.
    const Kit::FunctionClass* row = Kit::findFunction(classTable(), analysis, CoordinateType_Planar,
                                                      LinearityType_Linear, id, false, false);
    if (!row)
        return nullptr;
    // Owns the new object until the cast is known to have worked.
    std::unique_ptr<ZarvoExtFunction> function(row->create(fieldInfo, nullptr));
    std::shared_ptr<Kit::DerivedFunction> derived(
        dynamic_cast<Kit::DerivedFunction*>(function.get()));
    // On success the shared pointer is the owner and the first one must let go, or the object
    // would be deleted twice. If the cast fails, derived is empty and the function is deleted on
    // return.
    if (derived)
        function.release();
    return derived;
}

} // namespace

// The analysis in each call names the table row to take the class from, not the field's analysis:
// a harmonic field also gets its real part from the steady state row. Whether a function is made
// at all depends on the field's own analysis.
DerivedCurrents::DerivedCurrents(const FieldInfo* fieldInfo)
    : m_realComplete(derivedFunction(fieldInfo, AnalysisType_SteadyState,
                                     "magnetic_func_current_density_external_real_complete")),
      m_imagComplete(derivedFunction(fieldInfo, AnalysisType_Harmonic,
                                     "magnetic_func_current_density_external_imag_complete")),
      m_isVariable(derivedFunction(fieldInfo, AnalysisType_Harmonic,
                                   "magnetic_func_current_density_is_variable"))
{
}

DerivedCurrents::~DerivedCurrents() = default;

void DerivedCurrents::fill(int elementMarker, MaterialNumbers& numbers) const
{
    // Gives 0 for a function that the field's analysis does not use, so all three numbers are
    // overwritten on every call and nothing remains from an earlier material.
    auto at = [elementMarker](const std::shared_ptr<Kit::DerivedFunction>& function) {
        return function ? function->valueAtMarker(elementMarker, 0.0) : 0.0;
    };
    numbers.completeCurrentDensityReal = at(m_realComplete);
    numbers.completeCurrentDensityImag = at(m_imagComplete);
    numbers.currentIsVariable = at(m_isVariable);
}

std::optional<VariableValue> evaluate(Variable variable, const PointState& s)
{
    const Terms t(s);
    const bool S = s.analysis == AnalysisType_SteadyState;
    const bool T = s.analysis == AnalysisType_Transient;
    const bool H = s.analysis == AnalysisType_Harmonic;
    // An analysis other than these three has no variables.
    if (!S && !T && !H)
        return std::nullopt;
    const double x = s.x;
    // About an axis the flux lines are the contours of r A rather than of A, so the potential is
    // scaled by the radius: A = 0.5 at r = 2 gives 1.
    const double lines = t.axisymmetric ? x : 1.0;
    const double gamma = t.gamma();
    const double omega = t.omega;

    switch (variable) {
    case Variable::potential:
        // The plain ids of the potential, the flux density and the field mean the amplitude over
        // both parts and exist in harmonic analysis only. Steady state and transient fields have
        // their values under the ids ending in _real.
        return H ? std::optional(Kit::scalarValue(modulus(t.a(0), t.a(1)))) : std::nullopt;
    case Variable::potential_real:
        return Kit::scalarValue(t.a(0));
    case Variable::potential_imag:
        return H ? std::optional(Kit::scalarValue(t.a(1))) : std::nullopt;
    case Variable::potential_lines:
        return H ? std::optional(Kit::scalarValue(lines * modulus(t.a(0), t.a(1)))) : std::nullopt;
    case Variable::potential_lines_real:
        return Kit::scalarValue(lines * t.a(0));
    case Variable::potential_lines_imag:
        return H ? std::optional(Kit::scalarValue(lines * t.a(1))) : std::nullopt;
    case Variable::flux_density:
        return H ? std::optional(Kit::scalarValue(std::sqrt(t.B2(0) + t.B2(1)))) : std::nullopt;
    case Variable::flux_density_real:
        return Kit::vectorValue(t.Bx(0), t.By(0));
    case Variable::flux_density_imag:
        return H ? std::optional(Kit::vectorValue(t.Bx(1), t.By(1))) : std::nullopt;
    case Variable::magnetic_field:
        return H ? std::optional(Kit::scalarValue(std::sqrt(t.B2(0) + t.B2(1)) / t.mu()))
                 : std::nullopt;
    case Variable::magnetic_field_real:
        return Kit::vectorValue(t.Bx(0) / t.mu(), t.By(0) / t.mu());
    case Variable::magnetic_field_imag:
        return H ? std::optional(Kit::vectorValue(t.Bx(1) / t.mu(), t.By(1) / t.mu()))
                 : std::nullopt;
    case Variable::energy_density:
        // The time average |B|^2 / (4 mu) of a harmonic field.
        return H ? Kit::scalarValue(0.25 * (t.B2(0) + t.B2(1)) / t.mu())
                 : Kit::scalarValue(0.5 * t.B2(0) / t.mu());
    case Variable::permeability:
        return Kit::scalarValue(t.relativePermeability());
    case Variable::conductivity:
        return Kit::scalarValue(gamma);
    case Variable::remanence: {
        // The angle is stored in degrees: a remanence of 1.2 at 90 degrees gives (0, 1.2) up to
        // rounding.
        const double angle = Kit::radians(s.material.remanenceAngle);
        return Kit::vectorValue(s.material.remanence * std::cos(angle),
                                s.material.remanence * std::sin(angle));
    }
    case Variable::velocity:
        if (t.axisymmetric)
            return Kit::vectorValue(0.0, s.material.velocityY);
        // The same velocity as in Terms::w, so the two must be changed together.
        return Kit::vectorValue(s.material.velocityX - s.material.velocityAngular * s.y,
                                s.material.velocityY + s.material.velocityAngular * x);
    case Variable::current_density_external:
        // Outside harmonic analysis the variable is the label's own current density, and the _real
        // and _imag variants below return nothing.
        if (H)
            return Kit::scalarValue(modulus(t.externalReal(), t.externalImag()));
        return Kit::scalarValue(s.material.currentDensityReal);
    case Variable::current_density_external_real:
        return H ? std::optional(Kit::scalarValue(t.externalReal())) : std::nullopt;
    case Variable::current_density_external_imag:
        return H ? std::optional(Kit::scalarValue(t.externalImag())) : std::nullopt;
    case Variable::current_density_induced_velocity:
        return H ? std::optional(Kit::scalarValue(modulus(gamma * t.w(0), gamma * t.w(1))))
                 : std::nullopt;
    case Variable::current_density_induced_velocity_real:
        // The motion term of Ohm's law, gamma v x B, equals -gamma v . grad A along A. The modulus
        // above can leave out the sign.
        return Kit::scalarValue(-gamma * t.w(0));
    case Variable::current_density_induced_velocity_imag:
        return H ? std::optional(Kit::scalarValue(-gamma * t.w(1))) : std::nullopt;
    case Variable::current_density_induced_transform:
        return H ? std::optional(
                       Kit::scalarValue(modulus(gamma * omega * t.a(0), gamma * omega * t.a(1))))
                 : std::nullopt;
    case Variable::current_density_induced_transform_real:
        // The density is -gamma dA/dt. In a transient field component 1 is that derivative; in a
        // harmonic one dA/dt is j omega A, whose real part is -omega a(1), so the sign turns
        // positive.
        if (T)
            return Kit::scalarValue(-gamma * t.a(1));
        return H ? std::optional(Kit::scalarValue(gamma * omega * t.a(1))) : std::nullopt;
    case Variable::current_density_induced_transform_imag:
        return H ? std::optional(Kit::scalarValue(-gamma * omega * t.a(0))) : std::nullopt;
    case Variable::current_density_total:
        // A transient field returns nothing here and has its total under the _real id.
        if (S)
            return Kit::scalarValue(t.steadyTotal());
        return H ? std::optional(Kit::scalarValue(modulus(t.totalReal(), t.totalImag())))
                 : std::nullopt;
    case Variable::current_density_total_real:
        return Kit::scalarValue(S ? t.steadyTotal() : T ? t.transientTotal() : t.totalReal());
    case Variable::current_density_total_imag:
        return H ? std::optional(Kit::scalarValue(t.totalImag())) : std::nullopt;
    case Variable::losses_density:
        // J^2 / gamma of the whole current density (source and induced parts together); the time
        // average |J|^2 / (2 gamma) of a harmonic one.
        if (S)
            return Kit::scalarValue(t.losses(t.steadyTotal() * t.steadyTotal()));
        if (T)
            return Kit::scalarValue(t.losses(t.transientTotal() * t.transientTotal()));
        return Kit::scalarValue(
            0.5 * t.losses(t.totalReal() * t.totalReal() + t.totalImag() * t.totalImag()));
    case Variable::lorentz_force:
        return t.lorentzForce();
    case Variable::lorentz_torque: {
        if (t.axisymmetric)
            return Kit::scalarValue(0.0);
        const VariableValue force = t.lorentzForce();
        // The moment about the origin, y Fx - x Fy: a force (0, 2) at the point (1, 0) gives -2.
        return Kit::scalarValue(s.y * force.x - x * force.y);
    }
    case Variable::count:
        break;
    }
    return std::nullopt;
}

} // namespace Magnetic
