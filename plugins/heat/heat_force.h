#pragma once

#include "util/enums.h"

#include <vector>

class FieldInfo;
namespace Vosmek::Vosmek2D
{
class Element;
}

namespace Heat
{

/// Where the stored solution of a transient heat field was computed, the time-dependent material
/// values are evaluated at its time (the problem's time of the step), unless a solve is running.
/// @throws Vosmek::Exceptions::ValueException for a step beyond the problem's time steps
void evaluateValuesAtStep(FieldInfo* fieldInfo, int timeStep);

/// Checks that every component of the stored solution of the key has a value at (x, y), starting
/// the search at `element` when the caller knows it. Nothing happens while the problem is not
/// solved.
/// @throws ZarvoException "Point [x, y] does not lie in any element"
void checkPointInSolution(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                          SolutionMode solutionType, Vosmek::Vosmek2D::Element* element, double x,
                          double y);

} // namespace Heat
