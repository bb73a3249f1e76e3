#pragma once

#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"
#include "common/transverse_wave.h"
#include "rf_tm/rf_tm_forms.h"
#include "rf_tm/rf_tm_local_variables.h"

/// The post-processing of a TM wave: point values, the view filter, the error calculator, and
/// the integrals over the selected labels and edges.

/// Every local variable at one point of a stored solution (empty outside the field).
class Rf_tmLocalValue : public Kit::VariablesLocalValue<Rf_tm::Variables>
{
public:
    using VariablesLocalValue::VariablesLocalValue;
};

/// One view variable and component as a mesh function (0 where it has none).
class Rf_tmViewScalarFilter
    : public Kit::VariablesViewFilter<Rf_tm::Variables, Rf_tmViewScalarFilter>
{
public:
    using VariablesViewFilter::VariablesViewFilter;
};

/// The norm forms "l2" and "h1" of the field's two components.
template <typename Scalar> class Rf_tmErrorCalculator : public Kit::TableErrorCalculator<Scalar>
{
public:
    Rf_tmErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                         Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<Scalar>(fieldInfo, calculatorId, errorType,
                                            Rf_tm::classTable().norms)
    {
    }
};

namespace Rf_tm
{

/// The integral ids of the module file, in its order.
struct IntegralNames {
    static const char* const volume[3];
    static const char* const surface[2];
};

} // namespace Rf_tm

/// Volume, cross section and the integral of |H| over the selected labels.
class Rf_tmVolumetricIntegralCalculator : public Kit::Wave::VolumeCalculator<Rf_tm::IntegralNames>
{
public:
    using VolumeCalculator::VolumeCalculator;
};

/// Length and surface of the selected edges.
class Rf_tmSurfaceIntegralCalculator : public Kit::Wave::SurfaceCalculator<Rf_tm::IntegralNames>
{
public:
    using SurfaceCalculator::SurfaceCalculator;
};

/// The volume integrals of the selected labels.
class Rf_tmVolumeIntegralValue
    : public Kit::SelectedLabelsIntegral<Rf_tmVolumetricIntegralCalculator>
{
public:
    using SelectedLabelsIntegral::SelectedLabelsIntegral;
};

/// The surface integrals of the selected edges.
class Rf_tmSurfaceIntegralValue : public Kit::SelectedEdgesIntegral<Rf_tmSurfaceIntegralCalculator>
{
public:
    using SelectedEdgesIntegral::SelectedEdgesIntegral;
};

namespace Rf_tm
{

/// The post-processing objects the plug-in object creates.
struct Post {
    static constexpr const char* context = "Rf_tmInterface";
    using ErrorCalculator = Rf_tmErrorCalculator<double>;
    using ViewFilter = Rf_tmViewScalarFilter;
    using LocalValue = Rf_tmLocalValue;
    using SurfaceIntegral = Rf_tmSurfaceIntegralValue;
    using VolumeIntegral = Rf_tmVolumeIntegralValue;
};

} // namespace Rf_tm
