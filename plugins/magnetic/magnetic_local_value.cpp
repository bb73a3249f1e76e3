#include "magnetic/magnetic_local_value.h"

#include "common/post_processing.h"
#include "magnetic/magnetic_local_variables.h"
#include "mesh/refmap.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <optional>

MagneticLocalValue::MagneticLocalValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                       SolutionMode solutionType, const Point& point)
    : LocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point)
{
    calculate();
}

void MagneticLocalValue::calculate()
{
    m_values.clear();
    Problem* problem = Zarvo2D::problem();
    const Kit::PostprocessingGuard guard(problem);

    const FieldSolutionID key(m_fieldInfo, m_timeStep, m_adaptivityStep, m_solutionType);
    SolutionStore* store = Zarvo2D::solutionStore();
    if (!store->contains(key))
        return;
    const MultiArray<double> solution = store->multiArray(key);

    // Time-dependent material values as they were at the solution's time.
    const bool transient = m_fieldInfo->analysisType() == AnalysisType_Transient;
    std::optional<double> time;
    if (transient && !problem->isSolving())
        time = problem->timeStepToTotalTime(m_timeStep);
    if (!problem->isSolved())
        return;

    // One element that contains the point gives both the material and the field, also on an
    // element boundary, where the elements on either side hold different materials and
    // different polynomials: the solution's element where there is one.
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions(
        solution.solutions().begin(), solution.solutions().end());
    const Vosmek::Vosmek2D::MeshSharedPtr mesh =
        solutions.empty() ? m_fieldInfo->initialMesh() : solutions.front()->get_mesh();
    Vosmek::Vosmek2D::Element* element = Vosmek::Vosmek2D::RefMap::find_element_at_point(
        /* use_grid = */ false, mesh, m_point.x, m_point.y);
    if (!element)
        return;
    Marker* material = Kit::materialOfElement(*m_fieldInfo, element->marker);
    if (!material)
        return;

    Magnetic::PointState state;
    state.analysis = m_fieldInfo->analysisType();
    state.coordinate = problem->config()->coordinateType();
    state.x = m_point.x;
    state.y = m_point.y;
    state.material = Magnetic::materialNumbers(*material, time);
    Magnetic::DerivedCurrents(m_fieldInfo).fill(element->marker, state.material);
    // Current densities in the coordinates have their numbers at this point (evaluated here, on
    // the thread that asks, never in the threads that draw the views).
    Magnetic::currentDensitiesAtPoint(
        *material,
        [&](const Value& value) { return value.numberAtTimeAndPoint(time.value_or(0.0), m_point); },
        state.material);
    state.frequency = m_fieldInfo->frequency();

    const int components = std::min(m_fieldInfo->numberOfSolutions(), 4);
    if (transient && m_timeStep == 0) {
        // The initial condition: a constant potential.
        const double initial = m_fieldInfo->value(FieldInfo::TransientInitialCondition).toDouble();
        for (int k = 0; k < components; ++k)
            state.value[k] = initial;
    } else {
        solutions.resize(std::min<std::size_t>(solutions.size(), components));
        Kit::ComponentValues values;
        if (!Kit::componentsAtPoint(solutions, m_point.x, m_point.y, element, values))
            return;
        for (std::size_t k = 0; k < solutions.size(); ++k) {
            state.value[k] = values.value[k];
            state.dx[k] = values.dx[k];
            state.dy[k] = values.dy[k];
        }
    }

    auto* sceneMaterial = dynamic_cast<Material*>(material);
    for (int v = 0; v < static_cast<int>(Magnetic::Variable::count); ++v) {
        const auto variable = static_cast<Magnetic::Variable>(v);
        const std::optional<Magnetic::VariableValue> value = Magnetic::evaluate(variable, state);
        if (!value)
            continue;
        m_values.insert(Magnetic::variableId(variable),
                        LocalPointValue(value->scalar, Point(value->x, value->y), sceneMaterial));
    }
}
