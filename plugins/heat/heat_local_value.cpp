#include "heat/heat_local_value.h"

#include "common/post_processing.h"
#include "heat/heat_local_variables.h"
#include "mesh/refmap.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>

HeatLocalValue::HeatLocalValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                               SolutionMode solutionType, const Point& point)
    : LocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point)
{
    calculate();
}

void HeatLocalValue::calculate()
{
    m_values.clear();
    Problem* problem = Zarvo2D::problem();
    const Kit::PostprocessingGuard guard(problem);

    const FieldSolutionID key(m_fieldInfo, m_timeStep, m_adaptivityStep, m_solutionType);
    SolutionStore* store = Zarvo2D::solutionStore();
    if (!store->contains(key))
        return;
    const MultiArray<double> solution = store->multiArray(key);
    Kit::evaluateValuesAtStep(m_fieldInfo, m_timeStep);
    if (!problem->isSolved())
        return;

    Vosmek::Vosmek2D::Element* element = Vosmek::Vosmek2D::RefMap::find_element_at_point(
        /* use_grid = */ false, m_fieldInfo->initialMesh(), m_point.x, m_point.y);
    if (!element)
        return;
    Marker* material = Kit::materialOfElement(*m_fieldInfo, element->marker);
    if (!material)
        return;
    const Heat::MaterialValues values(*material);

    Heat::PointState state;
    state.analysis = m_fieldInfo->analysisType();
    state.coordinate = problem->config()->coordinateType();
    state.x = m_point.x;
    state.y = m_point.y;
    if (state.analysis == AnalysisType_Transient && m_timeStep == 0) {
        // The initial condition: a uniform temperature.
        state.value = m_fieldInfo->value(FieldInfo::TransientInitialCondition).toDouble();
    } else {
        Kit::ComponentValues point;
        if (!Kit::componentsAtPoint(solution.solutions(), m_point.x, m_point.y, nullptr, point))
            throw ZarvoException(QCoreApplication::translate(
                                     "HeatInterface", "Point [%1, %2] does not lie in any element")
                                     .arg(m_point.x)
                                     .arg(m_point.y));
        state.value = point.value[0];
        state.dx = point.dx[0];
        state.dy = point.dy[0];
    }

    auto* sceneMaterial = dynamic_cast<Material*>(material);
    for (int v = 0; v < static_cast<int>(Heat::Variable::count); ++v) {
        const auto variable = static_cast<Heat::Variable>(v);
        std::optional<Heat::VariableValue> value = Heat::evaluate(variable, state, values);
        // A volume heat in the coordinates has its number at this point (evaluated here, on
        // the thread that asks, never in the threads that draw the views).
        if (value && variable == Heat::Variable::volumeHeat &&
            values.volumeHeat->isCoordinateDependent())
            value->scalar = values.volumeHeat->numberAtTimeAndPoint(
                problem->timeStepToTotalTime(m_timeStep), m_point);
        // What coupled fields heat adds to the material's own.
        if (value && variable == Heat::Variable::volumeHeat)
            for (const Heat::CoupledHeating& source : Heat::coupledHeating)
                value->scalar += Kit::coupledVariableAtPoint(m_fieldInfo, source.field,
                                                             source.variable, m_timeStep, m_point)
                                     .value_or(0.0);
        if (value)
            m_values.insert(
                Heat::variableId(variable),
                LocalPointValue(value->scalar, Point(value->x, value->y), sceneMaterial));
    }
}
