#include "magnetic/magnetic_volumeintegral.h"

#include "common/class_table.h"
#include "common/coefficient_functions.h"
#include "common/egg_shell.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "magnetic/magnetic_forms.h"
#include "magnetic_module_names.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

namespace
{

constexpr double two_pi = Kit::two_pi;

bool axisymmetric()
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
}

/// A derived function of the magnetic class table, for post-processing (no weak form).
std::shared_ptr<Kit::DerivedFunction> derived(FieldInfo* field, AnalysisType analysis,
                                              const char* id)
{
    const Kit::FunctionClass* row =
        Kit::findFunction(Magnetic::classTable(), analysis, CoordinateType_Planar,
                          LinearityType_Linear, id, false, false);
    if (row == nullptr)
        throw ZarvoException(QString("The magnetic function %1 is missing.").arg(id));
    ZarvoExtFunction* function = row->create(field, nullptr);
    auto* result = dynamic_cast<Kit::DerivedFunction*>(function);
    if (result == nullptr) {
        delete function;
        throw ZarvoException(QString("The magnetic function %1 is not derived.").arg(id));
    }
    return std::shared_ptr<Kit::DerivedFunction>(result);
}

/// The axial flux density of an axisymmetric potential: A / r + dA/dr, and 2 dA/dr on the axis
/// (the limit of A / r where A vanishes on the axis).
double axial(double u, double dudr, double r)
{
    return r > 1e-5 ? u / r + dudr : 2.0 * dudr;
}

/// |B| where the permeability is looked up: the radius regularised by 1e-12.
double regularisedAxial(double u, double dudr, double r)
{
    return u / (r + 1e-12) + dudr;
}

/// The value of a material quantity, 0 where the material has none.
double number(const Value* value)
{
    return value ? value->number() : 0.0;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// The fourteen volume integrals

const char* const MagneticVolumetricIntegralCalculator::ids[14] = {
    "magnetic_volume",
    "magnetic_cross_section",
    "magnetic_current_external_real",
    "magnetic_current_external_imag",
    "magnetic_current_induced_transform_real",
    "magnetic_current_induced_transform_imag",
    "magnetic_current_velocity_real",
    "magnetic_current_total_real",
    "magnetic_current_total_imag",
    "magnetic_energy",
    "magnetic_losses",
    "magnetic_lorentz_torque",
    "magnetic_lorentz_force_x",
    "magnetic_lorentz_force_y"};

bool MagneticVolumetricIntegralCalculator::exists(int k, AnalysisType analysis)
{
    switch (k) {
    case 3:
    case 5:
    case 8:
        return analysis == AnalysisType_Harmonic;
    case 4:
        return analysis == AnalysisType_Transient || analysis == AnalysisType_Harmonic;
    default:
        return k >= 0 && k < 14;
    }
}

MagneticVolumetricIntegralCalculator::MagneticVolumetricIntegralCalculator(
    FieldInfo* fieldInfo, std::vector<MeshFunctionSharedPtr<double>> sources, int integralCount)
    : VolumetricIntegralCalculator<double>(std::move(sources), integralCount),
      m_fieldInfo(fieldInfo), m_pointNumbers(*fieldInfo)
{
    // Only the analyses that have a prescribed total current read the quantities of these
    // functions; a transient field has none of them.
    const AnalysisType analysis = fieldInfo->analysisType();
    if (analysis != AnalysisType_Transient)
        m_currentReal = derived(fieldInfo, AnalysisType_SteadyState,
                                "magnetic_func_current_density_external_real_complete");
    if (analysis == AnalysisType_Harmonic) {
        m_currentImag = derived(fieldInfo, AnalysisType_Harmonic,
                                "magnetic_func_current_density_external_imag_complete");
        m_currentVariable =
            derived(fieldInfo, AnalysisType_Harmonic, "magnetic_func_current_density_is_variable");
    }
}

MagneticVolumetricIntegralCalculator::~MagneticVolumetricIntegralCalculator() = default;

void MagneticVolumetricIntegralCalculator::integration_order(Func<Ord>**, Ord* result) const
{
    for (int k = 0; k < 14 && k < integral_count; k++)
        if (exists(k, m_fieldInfo->analysisType()))
            result[k] = Ord(20);
}

void MagneticVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                     Geom<double>* e, double* result) const
{
    const int marker = e->elem_marker;
    const Marker* material = Kit::materialOfElement(*m_fieldInfo, marker);
    if (material == nullptr)
        return;
    const Value* permeability = Kit::valueOf(material, Magnetic::q_permeability);
    const double sigma = number(Kit::valueOf(material, Magnetic::q_conductivity));
    const double vx = number(Kit::valueOf(material, Magnetic::q_velocity_x));
    const double vy = number(Kit::valueOf(material, Magnetic::q_velocity_y));
    const double omegaV = number(Kit::valueOf(material, Magnetic::q_velocity_angular));
    const Value* currentReal = Kit::valueOf(material, Magnetic::q_current_density_external_real);
    const Value* currentImag = Kit::valueOf(material, Magnetic::q_current_density_external_imag);
    const double prescribed = number(Kit::valueOf(material, Magnetic::q_total_current_prescribed));
    auto mu = [&](double b) {
        return Kit::permeability(permeability ? permeability->numberFromTable(b) : 1.0);
    };

    const AnalysisType analysis = m_fieldInfo->analysisType();
    const bool axi = axisymmetric();
    const double omega = m_fieldInfo->frequency() * two_pi;
    // The label's complete current densities (a prescribed total current spread over its area
    // in place of the current density) from the label's numbers; a transient field has no
    // prescribed total current: its external current is Jr.
    const double labelJr = number(currentReal);
    const double labelJi = number(currentImag);
    const double labelJrc =
        analysis == AnalysisType_Transient ? labelJr : m_currentReal->valueAtMarker(marker, 0.0);
    const double labelJic =
        analysis == AnalysisType_Harmonic ? m_currentImag->valueAtMarker(marker, 0.0) : 0.0;
    const double Jv =
        analysis == AnalysisType_Harmonic ? m_currentVariable->valueAtMarker(marker, 0.0) : 0.0;
    // The current densities at the points: an expression in the coordinates has its number at
    // each point, and the complete density, affine in it, follows it where no total current
    // replaces it.
    thread_local std::vector<double> densities;
    densities.resize(2 * static_cast<std::size_t>(n));
    double* JrAt = densities.data();
    double* JiAt = densities.data() + n;
    m_pointNumbers.at(currentReal, n, e->x, e->y, JrAt);
    m_pointNumbers.at(currentImag, n, e->x, e->y, JiAt);
    const double kept = analysis == AnalysisType_Transient ? 1.0 : 1.0 - prescribed;
    const int components = static_cast<int>(sources.size());

    for (int i = 0; i < n; i++) {
        const double w = wt[i];
        const double x = e->x[i];
        const double y = e->y[i];
        const double Jr = JrAt[i];
        const double Ji = JiAt[i];
        const double Jrc = labelJrc + kept * (Jr - labelJr);
        const double Jic = labelJic + kept * (Ji - labelJi);
        const double Sr = Jr * Jv + Jrc * (1.0 - Jv);
        const double Si = Ji * Jv + Jic * (1.0 - Jv);
        auto u = [&](int k) { return k <= components ? fns[k - 1]->val[i] : 0.0; };
        auto ux = [&](int k) { return k <= components ? fns[k - 1]->dx[i] : 0.0; };
        auto uy = [&](int k) { return k <= components ? fns[k - 1]->dy[i] : 0.0; };
        // The velocity terms: v . grad A with the rotation in planar problems; the axial velocity
        // alone about an axis.
        auto V = [&](int k) { return (vy + omegaV * x) * uy(k) + (vx - omegaV * y) * ux(k); };
        auto W = [&](int k) { return vy * uy(k); };
        auto velocity = [&](int k) { return axi ? W(k) : V(k); };
        auto B = [&](int k) { return axial(u(k), ux(k), x); };
        auto D = [&](int k) { return u(k) / (two_pi * (x + 1e-12)); };

        result[0] += (axi ? two_pi * x : 1.0) * w;
        result[1] += w;

        if (analysis == AnalysisType_Harmonic) {
            // Real and imaginary total current density; the prescribed-total-current variables
            // (u3, u4) enter per unit length in planar and per radian about an axis.
            const double prescribedReal = axi ? D(4) : u(4);
            const double prescribedImag = axi ? D(3) : u(3);
            const double Jtr = sigma * omega * (prescribedReal + u(2)) + Sr - sigma * velocity(1);
            const double Jti = Si - sigma * velocity(2) - sigma * omega * (prescribedImag + u(1));

            result[2] += (sigma * omega * prescribedReal + Sr) * w;
            result[3] += (Si - sigma * omega * prescribedImag) * w;
            result[4] += sigma * omega * u(2) * w;
            result[5] += sigma * (-omega) * u(1) * w;
            result[6] += -sigma * velocity(1) * w;
            result[7] += Jtr * w;
            result[8] += Jti * w;
            if (axi) {
                const double b = std::sqrt(std::pow(regularisedAxial(u(2), ux(2), x), 2) +
                                           std::pow(regularisedAxial(u(1), ux(1), x), 2) +
                                           uy(1) * uy(1) + uy(2) * uy(2));
                result[9] += two_pi * x * 0.25 *
                             (uy(2) * uy(2) + B(2) * B(2) + uy(1) * uy(1) + B(1) * B(1)) / mu(b) *
                             w;
                if (sigma > 0.0)
                    result[10] += two_pi * x * 0.5 / sigma * (Jtr * Jtr + Jti * Jti) * w;
                // Time averages of J x B: the radial force density J B_z, the axial J dA/dz.
                result[12] += two_pi * x * 0.5 * (Jtr * B(1) + Jti * B(2)) * w;
                result[13] += two_pi * x * 0.5 * (Jtr * uy(1) + Jti * uy(2)) * w;
            } else {
                const double b =
                    std::sqrt(ux(1) * ux(1) + uy(1) * uy(1) + ux(2) * ux(2) + uy(2) * uy(2));
                result[9] += 0.25 *
                             (ux(2) * ux(2) + uy(2) * uy(2) + ux(1) * ux(1) + uy(1) * uy(1)) /
                             mu(b) * w;
                if (sigma > 0.0)
                    result[10] += 0.5 * (Jtr * Jtr + Jti * Jti) / sigma * w;
                // Time averages of J x B = J grad A.
                const double fx = 0.5 * (Jtr * ux(1) + Jti * ux(2));
                const double fy = 0.5 * (Jtr * uy(1) + Jti * uy(2));
                result[11] += (x * fy - y * fx) * w;
                result[12] += fx * w;
                result[13] += fy * w;
            }
            continue;
        }

        // Steady state and transient: the total current density is the external one (complete
        // with a prescribed total current in steady state), less the currents induced by motion
        // and, in time, by the change of the potential (u2 = dA/dt).
        const bool transient = analysis == AnalysisType_Transient;
        const double external = transient ? Jr : Jrc;
        const double induced = transient ? -sigma * u(2) : 0.0;
        const double J = external - sigma * velocity(1) + induced;

        result[2] += Jr * w;
        if (transient)
            result[4] += induced * w;
        result[6] += -sigma * velocity(1) * w;
        result[7] += J * w;
        if (axi) {
            const double b =
                std::sqrt(std::pow(regularisedAxial(u(1), ux(1), x), 2) + uy(1) * uy(1));
            result[9] += two_pi * x * 0.5 * (uy(1) * uy(1) + B(1) * B(1)) / mu(b) * w;
            if (sigma > 0.0)
                result[10] += two_pi * x / sigma * J * J * w;
            result[12] += J * B(1) * two_pi * x * w;
            result[13] += J * two_pi * x * uy(1) * w;
        } else {
            const double b = std::sqrt(ux(1) * ux(1) + uy(1) * uy(1));
            result[9] += 0.5 * (uy(1) * uy(1) + ux(1) * ux(1)) / mu(b) * w;
            if (sigma > 0.0)
                result[10] += J * J / sigma * w;
            // J x B = J grad A; the torque about the origin is x f_y - y f_x.
            result[11] += J * (x * uy(1) - y * ux(1)) * w;
            result[12] += J * ux(1) * w;
            result[13] += J * uy(1) * w;
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Maxwell stress over the egg shell

const char* const MagneticVolumetricIntegralEggShellCalculator::ids[3] = {
    "magnetic_tensor_torque", "magnetic_tensor_force_x", "magnetic_tensor_force_y"};

MagneticVolumetricIntegralEggShellCalculator::MagneticVolumetricIntegralEggShellCalculator(
    FieldInfo* fieldInfo, std::vector<MeshFunctionSharedPtr<double>> sources, int integralCount)
    : VolumetricIntegralCalculator<double>(std::move(sources), integralCount),
      m_fieldInfo(fieldInfo)
{
}

MagneticVolumetricIntegralEggShellCalculator::~MagneticVolumetricIntegralEggShellCalculator() =
    default;

void MagneticVolumetricIntegralEggShellCalculator::integration_order(Func<Ord>**, Ord* result) const
{
    const AnalysisType analysis = m_fieldInfo->analysisType();
    if (analysis != AnalysisType_SteadyState && analysis != AnalysisType_Transient)
        return;
    for (int k = 0; k < 3 && k < integral_count; k++)
        result[k] = Ord(20);
}

void MagneticVolumetricIntegralEggShellCalculator::integrand(int n, const double* wt,
                                                             Func<double>** fns, Geom<double>* e,
                                                             double* result) const
{
    const AnalysisType analysis = m_fieldInfo->analysisType();
    if (analysis != AnalysisType_SteadyState && analysis != AnalysisType_Transient)
        return;
    const Marker* material = Kit::materialOfElement(*m_fieldInfo, e->elem_marker);
    if (material == nullptr)
        return;
    const Value* permeability = Kit::valueOf(material, Magnetic::q_permeability);
    auto mu = [&](double b) {
        return Kit::permeability(permeability ? permeability->numberFromTable(b) : 1.0);
    };
    const Func<double>* a = fns[0];
    const Func<double>* g = fns[sources.size() - 1];
    const bool axi = axisymmetric();

    // The force on the body is -(integral of T grad g) over the shell, T the Maxwell stress
    // (B_i B_j - delta_ij |B|^2 / 2) / mu, g 1 on the body and 0 outside the shell.
    for (int i = 0; i < n; i++) {
        const double x = e->x[i];
        const double y = e->y[i];
        double fx, fy;
        if (axi) {
            const double q = a->dy[i];
            const double P = axial(a->val[i], a->dx[i], x);
            const double b =
                std::sqrt(std::pow(regularisedAxial(a->val[i], a->dx[i], x), 2) + q * q);
            const double m = mu(b);
            fx = ((g->dy[i] / m) * P * q + (P * P / m - (P * P + q * q) / (2.0 * m)) * g->dx[i]) *
                 two_pi * x;
            fy = ((g->dx[i] / m) * P * q + (q * q / m - (P * P + q * q) / (2.0 * m)) * g->dy[i]) *
                 two_pi * x;
        } else {
            const double p = a->dx[i];
            const double q = a->dy[i];
            const double m = mu(std::sqrt(q * q + p * p));
            fx = (g->dy[i] / m) * p * q + (p * p / m - (p * p + q * q) / (2.0 * m)) * g->dx[i];
            fy = (g->dx[i] / m) * p * q + (q * q / m - (p * p + q * q) / (2.0 * m)) * g->dy[i];
        }
        // A body of revolution feels no net radial force: about an axis only the axial
        // component is a force (the module file says so).
        if (!axi) {
            result[0] += (fy * x - fx * y) * wt[i];
            result[1] += fx * wt[i];
        }
        result[2] += fy * wt[i];
    }
}

// ------------------------------------------------------------------------------------------------
// The value object

QMap<QString, double> MagneticVolumeIntegralValue::integrals(
    FieldInfo* fieldInfo, const std::vector<MeshFunctionSharedPtr<double>>& solutions,
    const std::vector<std::string>& selected, const std::vector<std::string>& others, double time,
    QMap<QString, QString>* failures)
{
    QMap<QString, double> values;
    if (selected.empty() || solutions.empty())
        return values;
    const AnalysisType analysis = fieldInfo->analysisType();

    {
        MagneticVolumetricIntegralCalculator calculator(fieldInfo, solutions, 14);
        std::unique_ptr<double, decltype(&std::free)> result(
            Kit::calculateReadingPoints(calculator, calculator.pointNumbers(), selected, time),
            &std::free);
        for (int k = 0; k < 14; k++)
            if (MagneticVolumetricIntegralCalculator::exists(k, analysis))
                values[MagneticVolumetricIntegralCalculator::ids[k]] = result.get()[k];
    }

    if (analysis != AnalysisType_SteadyState && analysis != AnalysisType_Transient)
        return values;
    const auto forces = Kit::eggShellIntegrals<MagneticVolumetricIntegralEggShellCalculator>(
        fieldInfo, solutions, selected, others, 3,
        Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric);
    QMap<QString, QString> undefined;
    Kit::storeShellForces(*fieldInfo, forces, MagneticVolumetricIntegralEggShellCalculator::ids, 3,
                          values, failures ? *failures : undefined);
    return values;
}

MagneticVolumeIntegralValue::MagneticVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep,
                                                         int adaptivityStep,
                                                         SolutionMode solutionType)
    : IntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType)
{
    const Kit::PostprocessingGuard guard(Zarvo2D::problem());
    SolutionStore* store = Zarvo2D::solutionStore();
    const FieldSolutionID id(fieldInfo, timeStep, adaptivityStep, solutionType);
    if (store == nullptr || !store->contains(id) || !Zarvo2D::problem()->isSolved())
        return;
    const MultiArray<double> multiArray = store->multiArray(id);
    if (!Zarvo2D::problem()->isSolving() && fieldInfo->analysisType() == AnalysisType_Transient) {
        const QList<double> times = store->timeLevels(fieldInfo);
        if (timeStep >= 0 && timeStep < times.size())
            Module::updateTimeFunctions(times[timeStep]);
    }
    std::vector<MeshFunctionSharedPtr<double>> solutions;
    for (const auto& solution : multiArray.solutions())
        solutions.push_back(solution);
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = solutions.front()->get_mesh();
    m_values =
        integrals(fieldInfo, solutions, Kit::labelNames(mesh, true), Kit::labelNames(mesh, false),
                  Kit::timeOfStep(*fieldInfo, timeStep), &m_failures);
}
