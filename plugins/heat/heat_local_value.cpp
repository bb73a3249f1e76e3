/*
 * Computes the local variables of a heat field at one point of a stored solution. The point is
 * first matched to a material on the initial mesh, then the temperature and its gradient are
 * gathered into one PointState, and each variable is passed through Heat::evaluate with that
 * state. Volume heat is completed afterwards, because its dependence on the coordinates and the
 * heat of coupled fields are not part of the shared formulas.
 */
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

namespace Heat
{

void pointValues(FieldInfo* fieldInfo, int timeStep, const Point& at,
                 const MultiArray<double>& solution, QMap<QString, LocalPointValue>& result)
{
    Problem* problem = Zarvo2D::problem();
    Kit::evaluateValuesAtStep(fieldInfo, timeStep);
    if (!problem->isSolved())
        return;

    Vosmek::Vosmek2D::Element* element = nullptr;
    Marker* material = Kit::materialAtPoint(*fieldInfo, fieldInfo->initialMesh(), at, element);
    if (!material)
        return;
    const Heat::MaterialValues values(*material);

    Heat::PointState state;
    state.analysis = fieldInfo->analysisType();
    state.coordinate = problem->config()->coordinateType();
    state.x = at.x;
    state.y = at.y;
    // Step 0 of a transient analysis does not read the solution at all, so the check that the
    // solution covers the point does not apply to it.
    if (state.analysis == AnalysisType_Transient && timeStep == 0) {
        // The initial condition: a uniform temperature.
        state.value[0] = fieldInfo->value(FieldInfo::TransientInitialCondition).toDouble();
    } else {
        Kit::ComponentValues point;
        if (!Kit::componentsAtPoint(solution.solutions(), at.x, at.y, nullptr, point))
            throw ZarvoException(QCoreApplication::translate(
                                     "HeatInterface", "Point [%1, %2] does not lie in any element")
                                     .arg(at.x)
                                     .arg(at.y));
        state.value[0] = point.value[0];
        state.dx[0] = point.dx[0];
        state.dy[0] = point.dy[0];
    }

    auto* sceneMaterial = dynamic_cast<Material*>(material);
    for (int v = 0; v < static_cast<int>(Heat::Variable::count); ++v) {
        const auto variable = static_cast<Heat::Variable>(v);
        // For volume heat the two steps below must keep their order: the first assigns and would
        // wipe out anything added before it. A material value of 100 with 20 from the current
        // field and nothing from the magnetic one gives 100 + 20 + 0 = 120.
        std::optional<Heat::VariableValue> value = Heat::evaluate(variable, state, values);
        // A volume heat in the coordinates has its number at this point (evaluated here, on
        // the thread that asks, never in the threads that draw the views).
        if (value && variable == Heat::Variable::volumeHeat &&
            values.volumeHeat->isCoordinateDependent())
            value->scalar =
                values.volumeHeat->numberAtTimeAndPoint(problem->timeStepToTotalTime(timeStep), at);
        // What coupled fields heat adds to the material's own.
        if (value && variable == Heat::Variable::volumeHeat)
            for (const Heat::CoupledHeating& source : Heat::coupledHeating)
                value->scalar += Kit::coupledVariableAtPoint(fieldInfo, source.field,
                                                             source.variable, timeStep, at)
                                     .value_or(0.0);
        // A variable the analysis does not have gets no entry rather than a zero, so outside
        // transient analysis the map lacks density and specific heat.
        if (value)
            result.insert(Heat::variableId(variable),
                          LocalPointValue(value->scalar, Point(value->x, value->y), sceneMaterial));
    }
}

} // namespace Heat
