/*
 * Integrates length, surface and Maxwell stress along the selected mesh edges and stores the
 * totals by id. Constructing the value object checks that the solution is stored, sets the time
 * functions for a transient step and passes the solutions to the static integrals(). That method
 * works out which edge sides are non-magnetic, gives them to the calculator as weights and lets
 * the kit's edge summation drive integrand(), which adds each quadrature point into a shared
 * result array. The one-sided stress totals are then summed over both sides of an edge, the others
 * averaged.
 */
#include "magnetic/magnetic_surfaceintegral.h"

#include "common/edge_sides.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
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

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

const char* const MagneticSurfaceIntegralCalculator::ids[5] = {
    "magnetic_length", "magnetic_surface", "magnetic_tensor_torque", "magnetic_tensor_x",
    "magnetic_tensor_y"};

bool MagneticSurfaceIntegralCalculator::exists(int k, AnalysisType analysis)
{
    if (k == 0 || k == 1)
        return true;
    return k < 5 && (analysis == AnalysisType_SteadyState || analysis == AnalysisType_Transient);
}

MagneticSurfaceIntegralCalculator::MagneticSurfaceIntegralCalculator(
    FieldInfo* fieldInfo, std::vector<MeshFunctionSharedPtr<double>> sources, int integralCount)
    : SurfaceIntegralCalculator<double>(std::move(sources), integralCount), m_fieldInfo(fieldInfo)
{
}

MagneticSurfaceIntegralCalculator::~MagneticSurfaceIntegralCalculator() = default;

void MagneticSurfaceIntegralCalculator::integration_order(Func<Ord>**, Ord* result) const
{
    // Bounded by integral_count as well, so a calculator made for fewer integrals does not write
    // past its result array. The stress integrand is not a polynomial, so a fixed order is given
    // instead of a derived one.
    for (int k = 0; k < 5 && k < integral_count; k++)
        if (exists(k, m_fieldInfo->analysisType()))
            result[k] = Ord(20);
}

void MagneticSurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                  Geom<double>* e, double* result) const
{
    const bool axi = Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    // These two sums need neither material nor analysis, so they run before the early returns
    // below. In planar problems the surface is per unit depth and equals the length; about the
    // axis each point sweeps a circle of circumference 2 pi x.
    for (int i = 0; i < n; i++) {
        result[0] += wt[i];
        result[1] += (axi ? Kit::two_pi * e->x[i] : 1.0) * wt[i];
    }

    const AnalysisType analysis = m_fieldInfo->analysisType();
    if (analysis != AnalysisType_SteadyState && analysis != AnalysisType_Transient)
        return;
    const Marker* material = Kit::materialOfElement(*m_fieldInfo, e->elem_marker);
    if (material == nullptr)
        return;
    const Value* permeability = Kit::valueOf(material, Magnetic::q_permeability);
    const Func<double>* a = fns[0];
    for (int i = 0; i < n; i++) {
        const double x = e->x[i];
        const double y = e->y[i];
        const double q = a->dy[i];
        double P, b;
        if (axi) {
            // Near the axis A / r is replaced by its limit dA/dr, which assumes that A vanishes
            // there and avoids dividing by zero: at x = 0 with dA/dr = 0.3, P is 0.6.
            P = x > 1e-5 ? a->val[i] / x + a->dx[i] : 2.0 * a->dx[i];
            const double bz = a->val[i] / (x + 1e-12) + a->dx[i];
            b = std::sqrt(bz * bz + q * q);
        } else {
            P = a->dx[i];
            b = std::sqrt(P * P + q * q);
        }
        const double mur = permeability ? permeability->numberFromTable(b) : 1.0;
        // Tested per point, because a permeability read from a table varies with b along the edge.
        // A material without a permeability counts as 1 and does contribute.
        if (std::abs(mur - 1.0) >= 1e-5)
            continue;
        // B = (u_y, -u_x) (planar) or (-u_z, A/r + u_r) (about the axis); with the outer normal
        // n = (ty, -tx), B . n = s in both and T n = (q s - |B|^2 ty / 2, -P s + |B|^2 tx / 2) /
        // mu.
        const double weight = m_sides ? m_sides->stressWeight(*e, i) : 1.0;
        // The minus sign turns the stress on this side into the force on what lies across the
        // edge. Circumference, permeability and side weight are folded in here, so Tx and Ty need
        // only wt.
        const double c = -(axi ? Kit::two_pi * x : 1.0) / Kit::permeability(mur) * weight;
        const double s = e->tx[i] * P + e->ty[i] * q;
        // Planar example: P = 0, q = 1 and tangent (0, 1) mean B = (1, 0) and n = (1, 0). Then s =
        // 1, Tx = c / 2 and Ty = 0; as c is negative, the body across is pulled back towards this
        // side.
        const double Tx = c * (q * s - (P * P + q * q) * e->ty[i] * 0.5);
        const double Ty = c * (-P * s + (P * P + q * q) * e->tx[i] * 0.5);
        // Torque about the origin, meaningful only in the plane; about an axis nothing is added to
        // this entry.
        if (!axi)
            result[2] += (x * Ty - y * Tx) * wt[i];
        result[3] += Tx * wt[i];
        result[4] += Ty * wt[i];
    }
}

QMap<QString, double>
MagneticSurfaceIntegralValue::integrals(FieldInfo* fieldInfo,
                                        const std::vector<MeshFunctionSharedPtr<double>>& solutions,
                                        const Kit::SelectedEdges& edges)
{
    QMap<QString, double> values;
    if (edges.empty() || solutions.empty())
        return values;
    // Non-magnetic sides, where the Maxwell stress holds.
    const Kit::EdgeSides sides(
        *fieldInfo, solutions.front()->get_mesh(), edges, [](const Marker* material) {
            // A side without a material is rejected, one whose material lacks a permeability is
            // accepted as 1. The integrand repeats the test with the table value at each point.
            const Value* mur = Kit::valueOf(material, Magnetic::q_permeability);
            return material && std::abs((mur ? mur->number() : 1.0) - 1.0) < 1e-5;
        });
    MagneticSurfaceIntegralCalculator calculator(fieldInfo, solutions, 5);
    // The calculator keeps only the pointer, so sides has to outlive the summation.
    calculator.setEdgeSides(&sides);
    const Kit::EdgeSums sums = Kit::edgeSums(calculator, edges, 5);
    // An id the analysis lacks is left out of the map, not stored as 0. The mean keeps an inner
    // edge of length 2, seen from both sides, at 2 where a sum would give 4.
    for (int k = 0; k < 5; k++)
        if (MagneticSurfaceIntegralCalculator::exists(k, fieldInfo->analysisType()))
            values[MagneticSurfaceIntegralCalculator::ids[k]] =
                MagneticSurfaceIntegralCalculator::oneSided(k) ? sums.sum(k) : sums.mean(k);
    return values;
}

MagneticSurfaceIntegralValue::MagneticSurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep,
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
    // Must come before integrals(), which reads material values. A step outside the stored time
    // levels leaves the time functions unchanged.
    if (!Zarvo2D::problem()->isSolving() && fieldInfo->analysisType() == AnalysisType_Transient) {
        const QList<double> times = store->timeLevels(fieldInfo);
        if (timeStep >= 0 && timeStep < times.size())
            Module::updateTimeFunctions(times[timeStep]);
    }
    std::vector<MeshFunctionSharedPtr<double>> solutions;
    for (const auto& solution : multiArray.solutions())
        solutions.push_back(solution);
    m_values = integrals(fieldInfo, solutions, Kit::selectedEdges(solutions.front()->get_mesh()));
}
