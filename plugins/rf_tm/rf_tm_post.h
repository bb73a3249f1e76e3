#pragma once

#include "common/table_post.h"
#include "common/transverse_wave.h"
#include "rf_tm/rf_tm_forms.h"
#include "rf_tm/rf_tm_local_variables.h"

/// The post-processing of a TM wave: point values, the view filter, the error calculator, and
/// the integrals over the selected labels and edges.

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

namespace Rf_tm
{

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<Rf_tmVolumetricIntegralCalculator>,
                             Kit::SelectedEdgesIntegral<Rf_tmSurfaceIntegralCalculator>> {
    static constexpr const char* context = "Rf_tmInterface";
};

} // namespace Rf_tm
