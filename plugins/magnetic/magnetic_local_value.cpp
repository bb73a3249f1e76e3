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

namespace Magnetic
{

void pointValues(FieldInfo* fieldInfo, int timeStep, const Point& at,
                 const MultiArray<double>& solution, QMap<QString, LocalPointValue>& result)
{
    Problem* problem = Zarvo2D::problem();

    // Time-dependent material values as they were at the solution's time.
    const bool transient = fieldInfo->analysisType() == AnalysisType_Transient;
    std::optional<double> time;
    if (transient && !problem->isSolving())
        time = problem->timeStepToTotalTime(timeStep);
    if (!problem->isSolved())
        return;

    // One element that contains the point gives both the material and the field, also on an
    // element boundary, where the elements on either side hold different materials and
    // different polynomials: the solution's element where there is one.
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions(
        solution.solutions().begin(), solution.solutions().end());
    const Vosmek::Vosmek2D::MeshSharedPtr mesh =
        solutions.empty() ? fieldInfo->initialMesh() : solutions.front()->get_mesh();
    Vosmek::Vosmek2D::Element* element = nullptr;
    Marker* material = Kit::materialAtPoint(*fieldInfo, mesh, at, element);
    if (!material)
        return;

    Magnetic::PointState state;
    state.analysis = fieldInfo->analysisType();
    state.coordinate = problem->config()->coordinateType();
    state.x = at.x;
    state.y = at.y;
    state.material = Magnetic::materialNumbers(*material, time);
    Magnetic::DerivedCurrents(fieldInfo).fill(element->marker, state.material);
    // Current densities in the coordinates have their numbers at this point (evaluated here, on
    // the thread that asks, never in the threads that draw the views).
    Magnetic::currentDensitiesAtPoint(
        *material,
        [&](const Value& value) { return value.numberAtTimeAndPoint(time.value_or(0.0), at); },
        state.material);
    state.frequency = fieldInfo->frequency();

    const int components = std::min(fieldInfo->numberOfSolutions(), 4);
    if (transient && timeStep == 0) {
        // The initial condition: a constant potential.
        const double initial = fieldInfo->value(FieldInfo::TransientInitialCondition).toDouble();
        for (int k = 0; k < components; ++k)
            state.value[k] = initial;
    } else {
        solutions.resize(std::min<std::size_t>(solutions.size(), components));
        Kit::ComponentValues values;
        if (!Kit::componentsAtPoint(solutions, at.x, at.y, element, values))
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
        result.insert(Magnetic::variableId(variable),
                      LocalPointValue(value->scalar, Point(value->x, value->y), sceneMaterial));
    }
}

} // namespace Magnetic
