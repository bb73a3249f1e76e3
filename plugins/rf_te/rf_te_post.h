#pragma once

#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"
#include "common/transverse_wave.h"
#include "rf_te/rf_te_forms.h"
#include "rf_te/rf_te_local_variables.h"

/// The post-processing of a TE wave: point values, the view filter, the error calculator, and
/// the integrals over the selected labels and edges.

/// Every local variable at one point of a stored solution (empty outside the field).
class Rf_teLocalValue : public Kit::VariablesLocalValue<Rf_te::Variables>
{
public:
    using VariablesLocalValue::VariablesLocalValue;
};

/// One view variable and component as a mesh function (0 where it has none).
class Rf_teViewScalarFilter
    : public Kit::VariablesViewFilter<Rf_te::Variables, Rf_teViewScalarFilter>
{
public:
    using VariablesViewFilter::VariablesViewFilter;
};

/// The norm forms "l2" and "h1" of the field's two components.
template <typename Scalar> class Rf_teErrorCalculator : public Kit::TableErrorCalculator<Scalar>
{
public:
    Rf_teErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                         Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<Scalar>(fieldInfo, calculatorId, errorType,
                                            Rf_te::classTable().norms)
    {
    }
};

namespace Rf_te
{

/// The integral ids of the module file, in its order.
struct IntegralNames {
    static const char* const volume[3];
    static const char* const surface[2];
};

} // namespace Rf_te

/// Volume, cross section and the integral of |E| over the selected labels.
class Rf_teVolumetricIntegralCalculator : public Kit::Wave::VolumeCalculator<Rf_te::IntegralNames>
{
public:
    using VolumeCalculator::VolumeCalculator;
};

/// Length and surface of the selected edges.
class Rf_teSurfaceIntegralCalculator : public Kit::Wave::SurfaceCalculator<Rf_te::IntegralNames>
{
public:
    using SurfaceCalculator::SurfaceCalculator;
};

/// The volume integrals of the selected labels.
class Rf_teVolumeIntegralValue
    : public Kit::SelectedLabelsIntegral<Rf_teVolumetricIntegralCalculator>
{
public:
    using SelectedLabelsIntegral::SelectedLabelsIntegral;
};

/// The surface integrals of the selected edges.
class Rf_teSurfaceIntegralValue : public Kit::SelectedEdgesIntegral<Rf_teSurfaceIntegralCalculator>
{
public:
    using SelectedEdgesIntegral::SelectedEdgesIntegral;
};

namespace Rf_te
{

/// The post-processing objects the plug-in object creates.
struct Post {
    static constexpr const char* context = "Rf_teInterface";
    using ErrorCalculator = Rf_teErrorCalculator<double>;
    using ViewFilter = Rf_teViewScalarFilter;
    using LocalValue = Rf_teLocalValue;
    using SurfaceIntegral = Rf_teSurfaceIntegralValue;
    using VolumeIntegral = Rf_teVolumeIntegralValue;
};

} // namespace Rf_te
