#pragma once

#include "vosmek2d/plugin_interface.h"

/// Every local variable of a magnetic field at one point of a stored solution, computed when the
/// object is made. The map stays empty when the solution is not stored, the problem is not solved,
/// or the point lies outside the field (in no element, or in a label without a material of the
/// field).
class MagneticLocalValue : public LocalValue
{
public:
    /// @throws what reading the stored solution or making the field's derived functions throws;
    ///         the problem's post-processing flag is as before then
    MagneticLocalValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                       SolutionMode solutionType, const Point& point);

    void calculate() override;
};
