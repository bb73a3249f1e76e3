#pragma once

#include "common/local_variables.h"
#include "heat/heat_local_variables.h"

#include <QString>
#include <optional>
#include <vector>

/// One view variable of a heat field (a scalar variable, or the magnitude or a component of a
/// vector variable) as a mesh function of the field's solution, for the views' linearizers. The
/// formulas are the point values'; the element's material is read per element, the field's
/// analysis at every evaluation. Where the field's analysis has no such variable or component,
/// and on elements outside the field, the filter is 0. The volume heat adds what coupled fields
/// heat (Heat::coupledHeating), read through their own view filters.
///
/// One object serves one thread at a time; the linearizers give each thread a clone.
class HeatViewScalarFilter : public Kit::RequestViewFilter<HeatViewScalarFilter>
{
public:
    /// @param coupled the coupled sources' filters (a clone's); none to look them up
    /// @throws Vosmek::Exceptions::Exception for more than 10 solutions
    HeatViewScalarFilter(
        const FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
        std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions,
        const QString& variable, PhysicFieldVariableComp physicFieldVariableComp,
        std::optional<std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>> coupled = {});
    ~HeatViewScalarFilter() override;

protected:
    bool evaluate(const Kit::ElementPoints& points, double* result) override;

private:
    Heat::Variable m_variable;
};
