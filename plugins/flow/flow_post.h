#pragma once

#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"
#include "flow/flow_forms.h"
#include "flow/flow_local_variables.h"
#include "vosmek2d/plugin_interface.h"

#include <vector>

/// The post-processing of a flow field: point values, the view filter, the error calculator and
/// the integrals over the selected labels (their size) and edges (their length and the force of
/// the fluid on them), in steady state and transient.

/// Every local variable at one point of a stored solution (empty outside the field).
class FlowLocalValue : public Kit::VariablesLocalValue<Flow::Variables>
{
public:
    using VariablesLocalValue::VariablesLocalValue;
};

/// One view variable and component as a mesh function (0 where it has none).
class FlowViewScalarFilter : public Kit::VariablesViewFilter<Flow::Variables, FlowViewScalarFilter>
{
public:
    using VariablesViewFilter::VariablesViewFilter;
};

/// The norm forms "l2" and "h1" of the three components of a steady field (none for a transient
/// one, whose adaptivity the engine then refuses).
template <typename Scalar> class FlowErrorCalculator : public Kit::TableErrorCalculator<Scalar>
{
public:
    FlowErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                        Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<Scalar>(fieldInfo, calculatorId, errorType,
                                            Flow::classTable().norms)
    {
    }
};

namespace Flow
{

/// The analyses with integrals: steady state and transient.
constexpr unsigned integral_analyses =
    Kit::analysisBit(AnalysisType_SteadyState) | Kit::analysisBit(AnalysisType_Transient);

} // namespace Flow

/// Volume (of revolution about an axis) and cross section of the selected labels.
class FlowVolumetricIntegralCalculator
    : public Kit::AnalysisVolumeCalculator<Flow::integral_analyses>
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using AnalysisVolumeCalculator::AnalysisVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length of the selected edges and the force of the fluid on them, -(T n) with the Cauchy stress
/// T = -p I + mu (grad v + grad v^T) and n the outer normal of the fluid's side: per unit depth in
/// the plane, about an axis the axial force of the surface of revolution (the radial one is 0).
/// Each edge counts once by the kit's edge rules (edge_sides.h), the fluid taking the place of
/// free space.
class FlowSurfaceIntegralCalculator : public Kit::AnalysisSurfaceCalculator<Flow::integral_analyses>
{
public:
    static constexpr int count = 3;
    static const char* const ids[count];
    using AnalysisSurfaceCalculator::AnalysisSurfaceCalculator;
    /// A side in the fluid: a label with a flow material.
    static bool freeSpace(const Marker* material) { return material != nullptr; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// The volume integrals of the selected labels.
class FlowVolumeIntegralValue : public Kit::SelectedLabelsIntegral<FlowVolumetricIntegralCalculator>
{
public:
    using SelectedLabelsIntegral::SelectedLabelsIntegral;
};

/// The surface integrals of the selected edges.
class FlowSurfaceIntegralValue : public Kit::SelectedEdgesIntegral<FlowSurfaceIntegralCalculator>
{
public:
    using SelectedEdgesIntegral::SelectedEdgesIntegral;
};

namespace Flow
{

/// The post-processing objects the plug-in object creates.
struct Post {
    static constexpr const char* context = "FlowInterface";
    using ErrorCalculator = FlowErrorCalculator<double>;
    using ViewFilter = FlowViewScalarFilter;
    using LocalValue = FlowLocalValue;
    using SurfaceIntegral = FlowSurfaceIntegralValue;
    using VolumeIntegral = FlowVolumeIntegralValue;
};

} // namespace Flow
