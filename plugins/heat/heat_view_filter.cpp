#include "heat/heat_view_filter.h"

#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <cmath>

namespace
{

/// The view filters of the coupled fields that heat the field where it shows its volume heat.
std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
coupledHeatingFilters(const FieldInfo* fieldInfo, int timeStep, Heat::Variable variable)
{
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> filters;
    if (variable != Heat::Variable::volumeHeat)
        return filters;
    for (const Heat::CoupledHeating& source : Heat::coupledHeating)
        if (auto filter =
                Kit::coupledVariableFilter(fieldInfo, source.field, source.variable, timeStep))
            filters.push_back(filter);
    return filters;
}

} // namespace

HeatViewScalarFilter::HeatViewScalarFilter(
    const FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions, const QString& variable,
    PhysicFieldVariableComp physicFieldVariableComp,
    std::optional<std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>> coupled)
    : Kit::FieldViewFilter(
          fieldInfo, solutions,
          coupled ? *coupled
                  : coupledHeatingFilters(fieldInfo, timeStep, Heat::variableOfId(variable))),
      m_timeStep(timeStep), m_adaptivityStep(adaptivityStep), m_solutionType(solutionType),
      m_variableId(variable), m_variable(Heat::variableOfId(variable)),
      m_physicFieldVariableComp(physicFieldVariableComp),
      m_coordinateType(Zarvo2D::problem()->config()->coordinateType())
{
}

HeatViewScalarFilter::~HeatViewScalarFilter() = default;

std::unique_ptr<Vosmek::Vosmek2D::MeshFunction<double>> HeatViewScalarFilter::clone() const
{
    auto copy = std::make_unique<HeatViewScalarFilter>(m_fieldInfo, m_timeStep, m_adaptivityStep,
                                                       m_solutionType, cloneSources(), m_variableId,
                                                       m_physicFieldVariableComp, cloneCoupled());
    copy->shareNumbersOf(*this);
    return copy;
}

bool HeatViewScalarFilter::evaluate(const Kit::ElementPoints& points, double* result)
{
    if (m_variable == Heat::Variable::count || points.value.empty())
        return false;
    const Heat::MaterialValues material(*points.material);
    // A volume heat in the coordinates has its numbers at the points, evaluated before the view
    // is drawn.
    if (m_variable == Heat::Variable::volumeHeat) {
        if (m_physicFieldVariableComp != PhysicFieldVariableComp_Scalar)
            return false;
        pointNumbers().at(material.volumeHeat, points.count, points.x, points.y, result);
        for (const double* heating : points.coupled)
            if (heating)
                for (int i = 0; i < points.count; ++i)
                    result[i] += heating[i];
        return true;
    }
    Heat::PointState state;
    state.analysis = m_fieldInfo->analysisType();
    state.coordinate = m_coordinateType;

    for (int i = 0; i < points.count; ++i) {
        state.x = points.x[i];
        state.y = points.y[i];
        state.value = points.value[0][i];
        state.dx = points.dx[0][i];
        state.dy = points.dy[0][i];
        const std::optional<Heat::VariableValue> value =
            Heat::evaluate(m_variable, state, material);
        if (!value)
            return false;
        if (!value->isVector) {
            if (m_physicFieldVariableComp != PhysicFieldVariableComp_Scalar)
                return false;
            result[i] = value->scalar;
            continue;
        }
        switch (m_physicFieldVariableComp) {
        case PhysicFieldVariableComp_Magnitude:
            result[i] = std::sqrt(value->x * value->x + value->y * value->y);
            break;
        case PhysicFieldVariableComp_X:
            result[i] = value->x;
            break;
        case PhysicFieldVariableComp_Y:
            result[i] = value->y;
            break;
        default:
            return false;
        }
    }
    return true;
}
