/*
 * Integrates the acoustic pressure over selected labels and edges. Both calculators add six sums
 * per quadrature point, two geometric ones and four of the pressure, in the order of their ids
 * tables. The pressure sums are formed without regard to the analysis, so some of them have no
 * meaning in a given field. The two value classes therefore remove those entries by id, once their
 * base constructor has run.
 */
#include "acoustic/acoustic_post.h"

#include "common/physical_constants.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

namespace
{

/// 2 pi r about an axis, 1 in the plane.
double revolution(double r)
{
    // Read from the current problem's configuration. About an axis, a point at r = 0.5 has the
    // factor 2 pi * 0.5, about 3.14; a point on the axis adds nothing.
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric
               ? Kit::two_pi * r
               : 1.0;
}

/// Adds the four pressure integrands of point i, each times the factor.
void addPressures(const Func<double>* const* fns, int i, double factor, double* result)
{
    // The second component is the imaginary part in a harmonic field and the time derivative in a
    // transient one. It goes into both slots 4 and 5, and keepIntegralsOfAnalysis later drops the
    // one that does not apply.
    const double real = fns[0]->val[i], second = fns[1]->val[i];
    // This sums the amplitude of each point, not the amplitude of the sums: real parts 1 and -1
    // with equal weights cancel in slot 3 but add up here.
    result[2] += factor * std::hypot(real, second);
    result[3] += factor * real;
    result[4] += factor * second;
    result[5] += factor * second;
}

} // namespace

namespace Acoustic
{

bool integralOfAnalysis(int k, AnalysisType analysis)
{
    // One switch serves both ids tables because they agree from index 2 on; their differing first
    // two entries are geometric and hold in either analysis.
    switch (k) {
    case 2:
    case 4:
        return analysis == AnalysisType_Harmonic;
    case 5:
        return analysis == AnalysisType_Transient;
    default:
        return true;
    }
}

void keepIntegralsOfAnalysis(const FieldInfo* field, const char* const* ids, int count,
                             QMap<QString, double>& values)
{
    for (int k = 0; k < count; ++k)
        if (!integralOfAnalysis(k, field->analysisType()))
            values.remove(ids[k]);
}

} // namespace Acoustic

const char* const AcousticVolumetricIntegralCalculator::ids[count] = {
    "acoustic_volume",        "acoustic_cross_section", "acoustic_pressure",
    "acoustic_pressure_real", "acoustic_pressure_imag", "acoustic_pressure_derivative"};

void AcousticVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                     Geom<double>* e, double* result) const
{
    // For an analysis that is not served, the result array is left as it was passed in.
    if (!Kit::servesAnalysis(analyses, m_fieldInfo))
        return;
    for (int i = 0; i < n; i++) {
        const double revolved = revolution(e->x[i]) * wt[i];
        result[0] += revolved;
        // The cross section takes the bare weight, without the revolution factor, so in the plane
        // it equals the volume.
        result[1] += wt[i];
        addPressures(fns, i, revolved, result);
    }
}

// The geometric pair is the other way round from the volume table: slot 0 is the plain length and
// slot 1 the revolved surface.
const char* const AcousticSurfaceIntegralCalculator::ids[count] = {
    "acoustic_length",        "acoustic_surface",       "acoustic_pressure",
    "acoustic_pressure_real", "acoustic_pressure_imag", "acoustic_pressure_derivative"};

void AcousticSurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                  Geom<double>* e, double* result) const
{
    if (!Kit::servesAnalysis(analyses, m_fieldInfo))
        return;
    // Taken once for the whole edge and applied to all six sums, the length included.
    const double side = sideWeight(*e);
    for (int i = 0; i < n; i++) {
        const double revolved = revolution(e->x[i]) * wt[i] * side;
        result[0] += wt[i] * side;
        result[1] += revolved;
        addPressures(fns, i, revolved, result);
    }
}

AcousticVolumeIntegralValue::AcousticVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep,
                                                         int adaptivityStep,
                                                         SolutionMode solutionType)
    : SelectedLabelsIntegral(fieldInfo, timeStep, adaptivityStep, solutionType)
{
    Acoustic::keepIntegralsOfAnalysis(fieldInfo, AcousticVolumetricIntegralCalculator::ids,
                                      AcousticVolumetricIntegralCalculator::count, m_values);
}

AcousticSurfaceIntegralValue::AcousticSurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep,
                                                           int adaptivityStep,
                                                           SolutionMode solutionType)
    : SelectedEdgesIntegral(fieldInfo, timeStep, adaptivityStep, solutionType)
{
    Acoustic::keepIntegralsOfAnalysis(fieldInfo, AcousticSurfaceIntegralCalculator::ids,
                                      AcousticSurfaceIntegralCalculator::count, m_values);
}
