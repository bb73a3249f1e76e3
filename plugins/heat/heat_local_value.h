#pragma once

#include "vosmek2d/plugin_interface.h"

/// Every local variable of a heat field at one point of a stored solution, computed when the
/// object is made. The map stays empty when the solution is not stored, the problem is not
/// solved, or the point lies outside the field (in no element, or in a label without a material
/// of the field).
class HeatLocalValue : public LocalValue
{
public:
    /// @throws ZarvoException "Point [x, y] does not lie in any element" when a solution does not
    ///         cover a point of the field's mesh; Vosmek::Exceptions::ValueException for a time
    ///         step the problem has not reached
    HeatLocalValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                   SolutionMode solutionType, const Point& point);

    void calculate() override;
};
