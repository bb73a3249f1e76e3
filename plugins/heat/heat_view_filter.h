#pragma once

#include "common/local_variables.h"
#include "heat/heat_local_variables.h"

#include <vector>

/// One view variable of a heat field (a scalar variable, or the magnitude or a component of a
/// vector variable) as a mesh function of the field's solution, for the views' linearizers. The
/// formulas are the point values'; the element's material is read per element, the field's
/// analysis at every evaluation. Where the field's analysis has no such variable or component,
/// and on elements outside the field, the filter is 0. The volume heat adds what coupled fields
/// heat (Heat::coupledHeating), read through their own view filters.
///
/// One object serves one thread at a time; the linearizers give each thread a clone.
class HeatViewScalarFilter
    : public Kit::OwnVariableViewFilter<HeatViewScalarFilter, Heat::Variable, &Heat::variableOfId>
{
public:
    using OwnVariableViewFilter::OwnVariableViewFilter;

    /// The view filters of the coupled fields that heat the field, where it shows its volume heat.
    static std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
    coupledFilters(const FieldInfo* fieldInfo, int timeStep, Heat::Variable variable);

protected:
    bool evaluate(const Kit::ElementPoints& points, double* result) override;
};
