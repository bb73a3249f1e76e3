#pragma once

#include "common/local_variables.h"
#include "magnetic/magnetic_local_variables.h"

/// One view variable of a magnetic field (a scalar variable, or the magnitude or a component of a
/// vector variable) as a mesh function of the field's solutions, for the views' linearizers. The
/// formulas are the point values'; the element's material is read per element, the field's
/// analysis at every evaluation. Where the field's analysis has no such variable or component,
/// and on elements outside the field, the filter is 0.
///
/// One object serves one thread at a time; the linearizers give each thread a clone.
///
/// Its constructors throw as the field's derived functions (Magnetic::DerivedCurrents) too.
class MagneticViewScalarFilter
    : public Kit::OwnVariableViewFilter<MagneticViewScalarFilter, Magnetic::Variable,
                                        &Magnetic::variableOfId>
{
public:
    using OwnVariableViewFilter::OwnVariableViewFilter;

protected:
    bool evaluate(const Kit::ElementPoints& points, double* result) override;

private:
    Magnetic::DerivedCurrents m_derivedCurrents{m_fieldInfo};
};
