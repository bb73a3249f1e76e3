#pragma once

#include "common/error_norms.h"
#include "common/local_variables.h"
#include "common/surface_integral_calculator.h"
#include "elasticity/elasticity_forms.h"
#include "elasticity/elasticity_local_variables.h"
#include "function/volumetric_integral_calculator.h"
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
class ElasticityVolumetricIntegralCalculator
    : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    static const char* const ids[2];

    ElasticityVolumetricIntegralCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
};

/// Length and surface (of revolution about an axis) of the selected edges.
class ElasticitySurfaceIntegralCalculator
    : public Vosmek::Vosmek2D::PostProcessing::SurfaceIntegralCalculator<double>
{
public:
    static const char* const ids[2];

    ElasticitySurfaceIntegralCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
};

/// The volume integrals of the selected labels; empty when nothing is selected or stored.
class ElasticityVolumeIntegralValue : public IntegralValue
{
public:
    ElasticityVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                  SolutionMode solutionType);
};

/// The surface integrals of the selected edges, each edge counted once (the kit's rule: the mean
/// of the two sides of an inner edge, whether it carries a boundary condition or not); empty when
/// nothing is selected or stored.
class ElasticitySurfaceIntegralValue : public IntegralValue
{
public:
    ElasticitySurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                   SolutionMode solutionType);
};
