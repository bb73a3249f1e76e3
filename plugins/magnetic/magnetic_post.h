/*
 * Binds the class table, the view filter and the point, volume and surface values of the magnetic
 * field into one type, which takes its behaviour from Kit::FieldPost.
 */
#pragma once

#include "common/table_post.h"
#include "magnetic/magnetic_forms.h"
#include "magnetic/magnetic_local_value.h"
#include "magnetic/magnetic_surfaceintegral.h"
#include "magnetic/magnetic_view_filter.h"
#include "magnetic/magnetic_volumeintegral.h"

namespace Magnetic
{

/// The post-processing objects the plug-in object creates.
struct Post : Kit::FieldPost<classTable, MagneticViewScalarFilter, MagneticLocalValue,
                             MagneticVolumeIntegralValue, MagneticSurfaceIntegralValue> {
    static constexpr const char* context = "MagneticInterface";
};

} // namespace Magnetic
