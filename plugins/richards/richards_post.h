#pragma once

#include "common/table_post.h"
#include "richards/richards_forms.h"
#include "richards/richards_local_variables.h"
#include "vosmek2d/plugin_interface.h"

/// The post-processing of a Richards field: point values, the view filter, the error calculator
/// and the integrals over the selected labels and edges (all of them sizes of the selection), in
/// the steady state and in every time step.

namespace Richards
{

/// The ids of the integrals over the selected labels and over the selected edges.
extern const char* const volume_ids[2];
extern const char* const surface_ids[2];

/// The post-processing objects the plug-in object creates.
struct Post
    : Kit::TablePost<Variables, classTable,
                     Kit::SelectedLabelsIntegral<
                         Kit::SizeVolumeCalculator<Kit::steady_and_transient, volume_ids>>,
                     Kit::SelectedEdgesIntegral<
                         Kit::SizeSurfaceCalculator<Kit::steady_and_transient, surface_ids>>> {
    static constexpr const char* context = "RichardsInterface";
};

} // namespace Richards
