/*
 * Prepares and checks the use of a stored heat solution at a point: the values are first evaluated
 * for the solution's time step, then the point is searched for in the mesh.
 */
#include "heat/heat_force.h"

#include "common/integrals.h"
#include "common/post_processing.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>

namespace Heat
{

void evaluateValuesAtStep(FieldInfo* fieldInfo, int timeStep)
{
    // The qualifier matters: without Kit:: the call would find this function itself and recurse
    // endlessly.
    Kit::evaluateValuesAtStep(fieldInfo, timeStep);
}

void checkPointInSolution(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                          SolutionMode solutionType, Vosmek::Vosmek2D::Element* element, double x,
                          double y)
{
    Problem* problem = Zarvo2D::problem();
    const FieldSolutionID key(fieldInfo, timeStep, adaptivityStep, solutionType);
    if (!problem->isSolved() || !Zarvo2D::solutionStore()->contains(key))
        return;
    const MultiArray<double> solution = Zarvo2D::solutionStore()->multiArray(key);
    evaluateValuesAtStep(fieldInfo, timeStep);
    // Only the success of the search counts here; the component values go no further.
    Kit::ComponentValues values;
    if (!Kit::componentsAtPoint(solution.solutions(), x, y, element, values))
        throw ZarvoException(QCoreApplication::translate(
                                 "HeatInterface", "Point [%1, %2] does not lie in any element")
                                 .arg(x)
                                 .arg(y));
}

} // namespace Heat
