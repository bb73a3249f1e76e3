/*
 * Integrates the conductive current, its losses and the geometric measures over the selected
 * labels and edges of a current field. Each integrand adds one element's or side's weighted point
 * sums to result, whose entries follow the order of ids. The conductivity is looked up once per
 * call from the element marker, and the gradient of the potential comes from fns[0]. Outside a
 * steady analysis result is left as it came in.
 */
#include "current/current_post.h"

#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "current_module_names.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <algorithm>
#include <cmath>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

namespace
{

bool axisymmetric()
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
}

bool steady(const FieldInfo* field)
{
    return field->analysisType() == AnalysisType_SteadyState;
}

/// The conductivity of the element's material; 0 outside the field.
double conductivityOf(const FieldInfo& field, int elementMarker)
{
    const Value* value =
        Kit::valueOf(Kit::materialOfElement(field, elementMarker), Current::q_conductivity);
    // With 0 the current and loss terms vanish, while volume, area and length still add up.
    return value ? value->number() : 0.0;
}

} // namespace

const char* const CurrentVolumetricIntegralCalculator::ids[count] = {
    "current_volume",
    "current_cross_section",
    "current_joule_losses",
    "current_current_density_conductive_real",
    "current_current_density_conductive_real_x",
    "current_current_density_conductive_real_y"};

void CurrentVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                    Geom<double>* e, double* result) const
{
    if (!steady(m_fieldInfo))
        return;
    const double sigma = conductivityOf(*m_fieldInfo, e->elem_marker);
    const bool axi = axisymmetric();
    const Func<double>* phi = fns[0];
    Kit::addVolumeAndCrossSection(n, wt, e->x, result);
    for (int i = 0; i < n; i++) {
        const double dx = phi->dx[i], dy = phi->dy[i];
        const double measure = axi ? Kit::two_pi * e->x[i] : 1.0;
        result[2] += measure * sigma * (dx * dx + dy * dy) * wt[i];
        // The magnitude is integrated point by point, so opposite currents do not cancel as they
        // do in the two component sums below.
        result[3] += measure * sigma * std::sqrt(dx * dx + dy * dy) * wt[i];
        // For phi = -x and sigma = 3 over an area of 2 this gives -6, the losses 6.
        result[4] += measure * sigma * dx * wt[i];
        result[5] += measure * sigma * dy * wt[i];
    }
}

const char* const CurrentSurfaceIntegralCalculator::ids[count] = {
    "current_length", "current_surface", "current_current_conductive_real"};

void CurrentSurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                 Geom<double>* e, double* result) const
{
    if (!steady(m_fieldInfo))
        return;
    const double sigma = conductivityOf(*m_fieldInfo, e->elem_marker);
    const bool axi = axisymmetric();
    const Func<double>* phi = fns[0];
    Kit::addLengthAndSurface(n, wt, e->x, sideWeight(*e), result);
    for (int i = 0; i < n; i++) {
        const double measure = axi ? Kit::two_pi * e->x[i] : 1.0;
        // -sigma dphi/dn with n the side's outer normal: the current leaving the side's element.
        const double outflow = outflowWeight(*e, i);
        // With the tangent (tx, ty) the normal is (ty, -tx). On a side running upwards, t = (0, 1)
        // and n = (1, 0): phi = -x with sigma = 3 gives 3 * (0 + 1) = 3 per unit length, before
        // the outflow weight.
        result[2] +=
            measure * sigma * (e->tx[i] * phi->dy[i] - e->ty[i] * phi->dx[i]) * wt[i] * outflow;
    }
}
