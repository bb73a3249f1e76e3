#pragma once

#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"
#include "current/current_forms.h"
#include "current/current_local_variables.h"

/// The post-processing of a current field: point values, the view filter, the error calculator,
/// and the integrals over the selected labels and edges.

/// Every local variable at one point of a stored solution (empty outside the field).
class CurrentLocalValue : public Kit::VariablesLocalValue<Current::Variables>
{
public:
    using VariablesLocalValue::VariablesLocalValue;
};

/// One view variable and component as a mesh function (0 where it has none).
class CurrentViewScalarFilter
    : public Kit::VariablesViewFilter<Current::Variables, CurrentViewScalarFilter>
{
public:
    using VariablesViewFilter::VariablesViewFilter;
};

/// The norm forms "l2" and "h1" of the field's components.
template <typename Scalar> class CurrentErrorCalculator : public Kit::TableErrorCalculator<Scalar>
{
public:
    CurrentErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                           Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<Scalar>(fieldInfo, calculatorId, errorType,
                                            Current::classTable().norms)
    {
    }
};

/// Volume, cross section, Joule losses and the conductive current density (its magnitude and, with
/// the sign of sigma grad phi, its components) over the selected labels.
class CurrentVolumetricIntegralCalculator : public Kit::FieldVolumeCalculator
{
public:
    static constexpr int count = 6;
    static const char* const ids[count];
    using Kit::FieldVolumeCalculator::FieldVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length, surface and the conductive current through the selected edges, each edge counted once
/// by the kit's edge rules (edge_sides.h): the current leaving the field on its outer boundary,
/// and through an inner edge the current towards the edge's right-hand side.
class CurrentSurfaceIntegralCalculator : public Kit::FieldSurfaceCalculator
{
public:
    static constexpr int count = 3;
    static const char* const ids[count];
    using Kit::FieldSurfaceCalculator::FieldSurfaceCalculator;

    /// The current field has no stress on its edges.
    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// The volume integrals of the selected labels.
class CurrentVolumeIntegralValue
    : public Kit::SelectedLabelsIntegral<CurrentVolumetricIntegralCalculator>
{
public:
    using SelectedLabelsIntegral::SelectedLabelsIntegral;
};

/// The surface integrals of the selected edges.
class CurrentSurfaceIntegralValue
    : public Kit::SelectedEdgesIntegral<CurrentSurfaceIntegralCalculator>
{
public:
    using SelectedEdgesIntegral::SelectedEdgesIntegral;
};

namespace Current
{

/// The post-processing objects the plug-in object creates.
struct Post {
    static constexpr const char* context = "CurrentInterface";
    using ErrorCalculator = CurrentErrorCalculator<double>;
    using ViewFilter = CurrentViewScalarFilter;
    using LocalValue = CurrentLocalValue;
    using SurfaceIntegral = CurrentSurfaceIntegralValue;
    using VolumeIntegral = CurrentVolumeIntegralValue;
};

} // namespace Current
