/*
 * Evaluates one heat variable at the points of an element for drawing. Volume heat takes its own
 * path, with numbers from pointNumbers plus the coupled fields' heat; the other variables go point
 * by point through Heat::evaluate, the same formulas the point values use. A return of false means
 * the variable or component has no value here.
 */
#include "heat/heat_view_filter.h"

#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
HeatViewScalarFilter::coupledFilters(const FieldInfo* fieldInfo, int timeStep,
                                     Heat::Variable variable)
{
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> filters;
    if (variable != Heat::Variable::volumeHeat)
        return filters;
    // A source without a filter is skipped, so a position in the returned list does not tell which
    // field it came from. That does no harm, as the contributions are only summed.
    for (const Heat::CoupledHeating& source : Heat::coupledHeating)
        if (auto filter =
                Kit::coupledVariableFilter(fieldInfo, source.field, source.variable, timeStep))
            filters.push_back(filter);
    return filters;
}

bool HeatViewScalarFilter::evaluate(const Kit::ElementPoints& points, double* result)
{
    if (m_variable == Heat::Variable::count || points.value.empty())
        return false;
    const Heat::MaterialValues material(*points.material);
    // A volume heat in the coordinates has its numbers at the points, evaluated before the view
    // is drawn.
    if (m_variable == Heat::Variable::volumeHeat) {
        // Volume heat is a scalar, so a request for a magnitude or a vector component has no
        // answer.
        if (m_component != PhysicFieldVariableComp_Scalar)
            return false;
        // This fills result, so it must come before the coupled heat is added to it.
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
        state.value[0] = points.value[0][i];
        state.dx[0] = points.dx[0][i];
        state.dy[0] = points.dy[0][i];
        const std::optional<Heat::VariableValue> value =
            Heat::evaluate(m_variable, state, material);
        // One missing value ends the whole element, for example density in a steady state; points
        // already written to result then do not count.
        if (!value || !Kit::componentOf(*value, m_component, result[i]))
            return false;
    }
    return true;
}
