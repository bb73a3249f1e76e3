#pragma once

#include "common/local_variables.h"
#include "magnetic/magnetic_local_variables.h"
#include "util/enums.h"

#include <QString>

/// One view variable of a magnetic field (a scalar variable, or the magnitude or a component of a
/// vector variable) as a mesh function of the field's solutions, for the views' linearizers. The
/// formulas are the point values'; the element's material is read per element, the field's
/// analysis at every evaluation. Where the field's analysis has no such variable or component,
/// and on elements outside the field, the filter is 0.
///
/// One object serves one thread at a time; the linearizers give each thread a clone.
class MagneticViewScalarFilter : public Kit::RequestViewFilter<MagneticViewScalarFilter>
{
public:
    /// @param solutions the field's solution components in order
    /// @param coupled view filters of coupled sources (the magnetic variables add none)
    /// @throws Vosmek::Exceptions::Exception for more than 10 solutions, and as the field's
    ///         derived functions (Magnetic::DerivedCurrents)
    MagneticViewScalarFilter(
        const FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
        std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions,
        const QString& variable, PhysicFieldVariableComp physicFieldVariableComp,
        const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& coupled = {});
    ~MagneticViewScalarFilter() override;

protected:
    bool evaluate(const Kit::ElementPoints& points, double* result) override;

private:
    Magnetic::Variable m_variable;
    Magnetic::DerivedCurrents m_derivedCurrents;
};
