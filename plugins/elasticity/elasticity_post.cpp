#include "elasticity/elasticity_post.h"

#include "common/physical_constants.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

namespace
{

/// 2 pi r about an axis, 1 in the plane.
double revolution(double r)
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric
               ? Kit::two_pi * r
               : 1.0;
}

} // namespace

const char* const ElasticityVolumetricIntegralCalculator::ids[count] = {"elasticity_volume",
                                                                        "elasticity_cross_section"};

void ElasticityVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>**,
                                                       Geom<double>* e, double* result) const
{
    if (m_fieldInfo->analysisType() != AnalysisType_SteadyState)
        return;
    for (int i = 0; i < n; i++) {
        result[0] += revolution(e->x[i]) * wt[i];
        result[1] += wt[i];
    }
}

const char* const ElasticitySurfaceIntegralCalculator::ids[count] = {"elasticity_length",
                                                                     "elasticity_surface"};

void ElasticitySurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>**,
                                                    Geom<double>* e, double* result) const
{
    if (m_fieldInfo->analysisType() != AnalysisType_SteadyState)
        return;
    const double side = sideWeight(*e);
    for (int i = 0; i < n; i++) {
        result[0] += wt[i] * side;
        result[1] += revolution(e->x[i]) * wt[i] * side;
    }
}
