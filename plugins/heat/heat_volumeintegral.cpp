#include "heat/heat_volumeintegral.h"

#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "heat/heat_force.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cstdlib>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

namespace
{

constexpr double celsius_zero = 273.15;
// Every heat integral is integrated at this order.
constexpr int integral_order = 20;

} // namespace

const char* const HeatVolumetricIntegralCalculator::ids[4] = {
    "heat_volume", "heat_cross_section", "heat_temperature", "heat_temperature_degrees"};

HeatVolumetricIntegralCalculator::HeatVolumetricIntegralCalculator(
    FieldInfo* fieldInfo, std::vector<MeshFunctionSharedPtr<double>> sources, int integralCount)
    : VolumetricIntegralCalculator<double>(std::move(sources), integralCount),
      m_fieldInfo(fieldInfo)
{
}

HeatVolumetricIntegralCalculator::~HeatVolumetricIntegralCalculator() = default;

void HeatVolumetricIntegralCalculator::integration_order(Func<Ord>**, Ord* result) const
{
    for (int k = 0; k < 4 && k < integral_count; k++)
        result[k] = Ord(integral_order);
}

void HeatVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                 Geom<double>* e, double* result) const
{
    const bool axi = Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    const Func<double>* t = fns[0];
    for (int i = 0; i < n; i++) {
        const double measure = axi ? Kit::two_pi * e->x[i] * wt[i] : wt[i];
        result[0] += measure;
        result[1] += wt[i];
        result[2] += measure * t->val[i];
        result[3] += measure * (t->val[i] - celsius_zero);
    }
}

HeatVolumeIntegralValue::HeatVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep,
                                                 int adaptivityStep, SolutionMode solutionType)
    : IntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType)
{
    const Kit::PostprocessingGuard guard(Zarvo2D::problem());
    SolutionStore* store = Zarvo2D::solutionStore();
    const FieldSolutionID id(fieldInfo, timeStep, adaptivityStep, solutionType);
    if (store == nullptr || !store->contains(id) || !Zarvo2D::problem()->isSolved())
        return;
    const MultiArray<double> multiArray = store->multiArray(id);
    Heat::evaluateValuesAtStep(fieldInfo, timeStep);
    std::vector<MeshFunctionSharedPtr<double>> solutions(multiArray.solutions().begin(),
                                                         multiArray.solutions().end());
    if (solutions.empty())
        return;
    const std::vector<std::string> labels =
        Kit::labelNames(solutions.front()->get_mesh(), /* selected = */ true);
    if (labels.empty())
        return;
    HeatVolumetricIntegralCalculator calculator(fieldInfo, solutions, 4);
    double* values = calculator.calculate(labels);
    for (int k = 0; k < 4; k++)
        m_values[HeatVolumetricIntegralCalculator::ids[k]] = values[k];
    free(values);
}
