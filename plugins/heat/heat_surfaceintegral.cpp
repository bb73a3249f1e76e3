/*
 * Integrates length, surface, temperature and heat flux over the selected edges of a heat field.
 * The constructor of HeatSurfaceIntegralValue fetches the stored solutions and the selected edges,
 * runs one calculator over the inner and then the outer edges, and stores the combined sums under
 * the calculator's ids. The two runs differ only in how integrand signs the flux.
 */
#include "heat/heat_surfaceintegral.h"

#include "common/edge_sides.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "heat_module_names.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <QString>

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

const char* const HeatSurfaceIntegralCalculator::ids[count] = {
    "heat_length", "heat_surface", "heat_temperature", "heat_heat_flux"};

void HeatSurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                              Geom<double>* e, double* result) const
{
    const bool axi = Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    const Func<double>* t = fns[0];
    // Can be null; the flux is then left out while length, surface and temperature are still
    // summed.
    const Value* conductivity =
        Kit::valueOf(Kit::materialOfElement(*m_fieldInfo, e->elem_marker), Heat::q_conductivity);
    // One sign serves all points of the call, and the edge's orientation is looked up only when
    // there is a point.
    const double sign = m_orientedByEdge && n > 0 ? Kit::edgeOrientation(*m_fieldInfo, *e, 0) : 1.0;
    for (int i = 0; i < n; i++) {
        // In axisymmetric problems x is the radius and a point stands for a whole ring: x = 0.5
        // with weight 0.1 gives 2 pi * 0.5 * 0.1, about 0.314. In planar problems surface equals
        // length.
        const double measure = axi ? Kit::two_pi * e->x[i] * wt[i] : wt[i];
        result[0] += wt[i];
        result[1] += measure;
        result[2] += measure * t->val[i];
        if (conductivity) {
            // -lambda dT/dn with the outer normal n = (ty, -tx).
            const double lambda = conductivity->numberFromTable(t->val[i]);
            // With tangent (0, 1) the normal is (1, 0); for lambda = 2 and dT/dx = -3 the outflow
            // is -2 * (-3) = 6 per unit of measure, or -6 when the sign is turned.
            result[3] += -sign * lambda * (t->dx[i] * e->ty[i] - t->dy[i] * e->tx[i]) * measure;
        }
    }
}

HeatSurfaceIntegralValue::HeatSurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep,
                                                   int adaptivityStep, SolutionMode solutionType)
    : IntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType)
{
    const Kit::PostprocessingGuard guard(Zarvo2D::problem());
    const std::vector<MeshFunctionSharedPtr<double>> solutions =
        Kit::storedSolutions(fieldInfo, timeStep, adaptivityStep, solutionType);
    // Returning here or below leaves the object without any of the four values, which differs from
    // values of zero.
    if (solutions.empty())
        return;
    const Kit::SelectedEdges edges = Kit::selectedEdges(solutions.front()->get_mesh());
    if (edges.empty())
        return;
    HeatSurfaceIntegralCalculator calculator(fieldInfo, solutions,
                                             HeatSurfaceIntegralCalculator::count);
    Kit::EdgeSums sums;
    // The flag is read inside integrand, so it has to be set before each run and the two kinds of
    // edges cannot share one.
    calculator.setOrientedByEdge(true);
    sums.inner = Kit::edgeSums(calculator, {edges.inner, {}}, 4).inner;
    calculator.setOrientedByEdge(false);
    sums.outer = Kit::edgeSums(calculator, {{}, edges.outer}, 4).outer;
    for (int k = 0; k < 4; k++)
        m_values[HeatSurfaceIntegralCalculator::ids[k]] = sums.mean(k);
}
