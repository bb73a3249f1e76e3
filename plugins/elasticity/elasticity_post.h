#pragma once

#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"
#include "elasticity/elasticity_forms.h"
#include "elasticity/elasticity_local_variables.h"
#include "vosmek2d/plugin_interface.h"

#include <vector>

/// The post-processing of an elasticity field: point values, the view filter, the error
/// calculator and the integrals over the selected labels and edges (all of them sizes of the
/// selection).

/// Every local variable at one point of a stored solution (empty outside the field).
class ElasticityLocalValue : public Kit::VariablesLocalValue<Elasticity::Variables>
{
public:
    using VariablesLocalValue::VariablesLocalValue;
};

/// One view variable and component as a mesh function (0 where it has none).
class ElasticityViewScalarFilter
    : public Kit::VariablesViewFilter<Elasticity::Variables, ElasticityViewScalarFilter>
{
public:
    using VariablesViewFilter::VariablesViewFilter;
};

/// The norm forms "l2" and "h1" of both displacement components.
template <typename Scalar>
class ElasticityErrorCalculator : public Kit::TableErrorCalculator<Scalar>
{
public:
    ElasticityErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                              Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<Scalar>(fieldInfo, calculatorId, errorType,
                                            Elasticity::classTable().norms)
    {
    }
};

/// Volume (of revolution about an axis) and cross section of the selected labels.
class ElasticityVolumetricIntegralCalculator : public Kit::FieldVolumeCalculator
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using Kit::FieldVolumeCalculator::FieldVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length and surface (of revolution about an axis) of the selected edges, each edge counted once
/// by the kit's edge rules (edge_sides.h).
class ElasticitySurfaceIntegralCalculator : public Kit::FieldSurfaceCalculator
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using Kit::FieldSurfaceCalculator::FieldSurfaceCalculator;

    /// Elasticity takes no stress on its edges.
    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// The volume integrals of the selected labels.
class ElasticityVolumeIntegralValue
    : public Kit::SelectedLabelsIntegral<ElasticityVolumetricIntegralCalculator>
{
public:
    using SelectedLabelsIntegral::SelectedLabelsIntegral;
};

/// The surface integrals of the selected edges.
class ElasticitySurfaceIntegralValue
    : public Kit::SelectedEdgesIntegral<ElasticitySurfaceIntegralCalculator>
{
public:
    using SelectedEdgesIntegral::SelectedEdgesIntegral;
};

namespace Elasticity
{

/// The post-processing objects the plug-in object creates.
struct Post {
    static constexpr const char* context = "ElasticityInterface";
    using ErrorCalculator = ElasticityErrorCalculator<double>;
    using ViewFilter = ElasticityViewScalarFilter;
    using LocalValue = ElasticityLocalValue;
    using SurfaceIntegral = ElasticitySurfaceIntegralValue;
    using VolumeIntegral = ElasticityVolumeIntegralValue;
};

} // namespace Elasticity
