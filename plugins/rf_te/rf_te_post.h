#pragma once

#include "common/table_post.h"
#include "common/transverse_wave.h"
#include "rf_te/rf_te_forms.h"
#include "rf_te/rf_te_local_variables.h"

/// The post-processing of a TE wave: point values, the view filter, the error calculator, and
/// the integrals over the selected labels and edges.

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

namespace Rf_te
{

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<Rf_teVolumetricIntegralCalculator>,
                             Kit::SelectedEdgesIntegral<Rf_teSurfaceIntegralCalculator>> {
    static constexpr const char* context = "Rf_teInterface";
};

} // namespace Rf_te
