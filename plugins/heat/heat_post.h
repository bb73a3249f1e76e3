/*
 * Binds the heat field's class table, view filter, point values and integrals into the one type
 * that HeatInterface passes to Kit::FieldPlugin.
 */
#pragma once

#include "common/table_post.h"
#include "heat/heat_forms.h"
#include "heat/heat_local_value.h"
#include "heat/heat_surfaceintegral.h"
#include "heat/heat_view_filter.h"
#include "heat/heat_volumeintegral.h"

namespace Heat
{

/// The post-processing objects the plug-in object creates.
struct Post : Kit::FieldPost<classTable, HeatViewScalarFilter, HeatLocalValue,
                             Kit::SelectedLabelsIntegral<HeatVolumetricIntegralCalculator>,
                             HeatSurfaceIntegralValue> {
    // The same translation context that pointValues uses for its error message.
    static constexpr const char* context = "HeatInterface";
};

} // namespace Heat
