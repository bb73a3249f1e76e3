#pragma once

#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"
#include "richards/richards_forms.h"
#include "richards/richards_local_variables.h"
#include "vosmek2d/plugin_interface.h"

/// The post-processing of a Richards field: point values, the view filter, the error calculator
/// and the integrals over the selected labels and edges (all of them sizes of the selection), in
/// the steady state and in every time step.

/// Every local variable at one point of a stored solution (empty outside the field).
class RichardsLocalValue : public Kit::VariablesLocalValue<Richards::Variables>
{
public:
    using VariablesLocalValue::VariablesLocalValue;
};

/// One view variable and component as a mesh function (0 where it has none).
class RichardsViewScalarFilter
    : public Kit::VariablesViewFilter<Richards::Variables, RichardsViewScalarFilter>
{
public:
    using VariablesViewFilter::VariablesViewFilter;
};

/// The norm forms "l2" and "h1" of the pressure head.
template <typename Scalar> class RichardsErrorCalculator : public Kit::TableErrorCalculator<Scalar>
{
public:
    RichardsErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                            Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<Scalar>(fieldInfo, calculatorId, errorType,
                                            Richards::classTable().norms)
    {
    }
};

namespace Richards
{

/// Steady and transient fields have the integrals.
constexpr unsigned integral_analyses =
    Kit::analysisBit(AnalysisType_SteadyState) | Kit::analysisBit(AnalysisType_Transient);

} // namespace Richards

/// Volume (of revolution about an axis) and cross section of the selected labels.
class RichardsVolumetricIntegralCalculator
    : public Kit::AnalysisVolumeCalculator<Richards::integral_analyses>
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using AnalysisVolumeCalculator::AnalysisVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length and surface (of revolution about an axis) of the selected edges, each edge counted once
/// by the kit's edge rules (edge_sides.h).
class RichardsSurfaceIntegralCalculator
    : public Kit::AnalysisSurfaceCalculator<Richards::integral_analyses>
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using AnalysisSurfaceCalculator::AnalysisSurfaceCalculator;
    /// Soil takes no stress on its edges.
    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// The volume integrals of the selected labels.
class RichardsVolumeIntegralValue
    : public Kit::SelectedLabelsIntegral<RichardsVolumetricIntegralCalculator>
{
public:
    using SelectedLabelsIntegral::SelectedLabelsIntegral;
};

/// The surface integrals of the selected edges.
class RichardsSurfaceIntegralValue
    : public Kit::SelectedEdgesIntegral<RichardsSurfaceIntegralCalculator>
{
public:
    using SelectedEdgesIntegral::SelectedEdgesIntegral;
};

namespace Richards
{

/// The post-processing objects the plug-in object creates.
struct Post {
    static constexpr const char* context = "RichardsInterface";
    using ErrorCalculator = RichardsErrorCalculator<double>;
    using ViewFilter = RichardsViewScalarFilter;
    using LocalValue = RichardsLocalValue;
    using SurfaceIntegral = RichardsSurfaceIntegralValue;
    using VolumeIntegral = RichardsVolumeIntegralValue;
};

} // namespace Richards
