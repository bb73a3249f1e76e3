#include "elasticity/elasticity_post.h"

#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cstdlib>
#include <memory>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

namespace
{

// Every elasticity integral is integrated at this order.
constexpr int integral_order = 20;

bool steady(const FieldInfo* field)
{
    return field->analysisType() == AnalysisType_SteadyState;
}

/// 2 pi r about an axis, 1 in the plane.
double revolution(double r)
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric
               ? Kit::two_pi * r
               : 1.0;
}

void setOrders(const FieldInfo* field, Ord* result)
{
    if (steady(field))
        result[0] = result[1] = Ord(integral_order);
}

} // namespace

const char* const ElasticityVolumetricIntegralCalculator::ids[2] = {"elasticity_volume",
                                                                    "elasticity_cross_section"};

ElasticityVolumetricIntegralCalculator::ElasticityVolumetricIntegralCalculator(
    FieldInfo* fieldInfo, std::vector<MeshFunctionSharedPtr<double>> sources, int integralCount)
    : VolumetricIntegralCalculator<double>(std::move(sources), integralCount),
      m_fieldInfo(fieldInfo)
{
}

void ElasticityVolumetricIntegralCalculator::integration_order(Func<Ord>**, Ord* result) const
{
    setOrders(m_fieldInfo, result);
}

void ElasticityVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>**,
                                                       Geom<double>* e, double* result) const
{
    if (!steady(m_fieldInfo))
        return;
    for (int i = 0; i < n; i++) {
        result[0] += revolution(e->x[i]) * wt[i];
        result[1] += wt[i];
    }
}

const char* const ElasticitySurfaceIntegralCalculator::ids[2] = {"elasticity_length",
                                                                 "elasticity_surface"};

ElasticitySurfaceIntegralCalculator::ElasticitySurfaceIntegralCalculator(
    FieldInfo* fieldInfo, std::vector<MeshFunctionSharedPtr<double>> sources, int integralCount)
    : SurfaceIntegralCalculator<double>(std::move(sources), integralCount), m_fieldInfo(fieldInfo)
{
}

void ElasticitySurfaceIntegralCalculator::integration_order(Func<Ord>**, Ord* result) const
{
    setOrders(m_fieldInfo, result);
}

void ElasticitySurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>**,
                                                    Geom<double>* e, double* result) const
{
    if (!steady(m_fieldInfo))
        return;
    for (int i = 0; i < n; i++) {
        result[0] += wt[i];
        result[1] += revolution(e->x[i]) * wt[i];
    }
}

ElasticityVolumeIntegralValue::ElasticityVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep,
                                                             int adaptivityStep,
                                                             SolutionMode solutionType)
    : IntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType)
{
    const Kit::PostprocessingGuard guard(Zarvo2D::problem());
    const auto solutions = Kit::storedSolutions(fieldInfo, timeStep, adaptivityStep, solutionType);
    if (solutions.empty() || !steady(fieldInfo))
        return;
    const std::vector<std::string> labels =
        Kit::labelNames(solutions.front()->get_mesh(), /* selected = */ true);
    if (labels.empty())
        return;
    ElasticityVolumetricIntegralCalculator calculator(fieldInfo, solutions, 2);
    const std::unique_ptr<double, decltype(&std::free)> values(calculator.calculate(labels),
                                                               &std::free);
    for (int k = 0; k < 2; k++)
        m_values[ElasticityVolumetricIntegralCalculator::ids[k]] = values.get()[k];
}

ElasticitySurfaceIntegralValue::ElasticitySurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep,
                                                               int adaptivityStep,
                                                               SolutionMode solutionType)
    : IntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType)
{
    const Kit::PostprocessingGuard guard(Zarvo2D::problem());
    const auto solutions = Kit::storedSolutions(fieldInfo, timeStep, adaptivityStep, solutionType);
    if (solutions.empty() || !steady(fieldInfo))
        return;
    const Kit::SelectedEdges edges = Kit::selectedEdges(solutions.front()->get_mesh());
    if (edges.empty())
        return;
    ElasticitySurfaceIntegralCalculator calculator(fieldInfo, solutions, 2);
    const Kit::EdgeSums sums = Kit::edgeSums(calculator, edges, 2);
    for (int k = 0; k < 2; k++)
        m_values[ElasticitySurfaceIntegralCalculator::ids[k]] = sums.mean(k);
}
