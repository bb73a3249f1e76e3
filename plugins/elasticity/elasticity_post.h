#pragma once

#include "common/table_post.h"
#include "elasticity/elasticity_forms.h"
#include "elasticity/elasticity_local_variables.h"

/// The post-processing of an elasticity field: point values, the view filter, the error
/// calculator and the integrals over the selected labels and edges (all of them sizes of the
/// selection).

namespace Elasticity
{

/// The ids of the integrals over the selected labels and over the selected edges.
extern const char* const volume_ids[2];
extern const char* const surface_ids[2];

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<Kit::SizeVolumeCalculator<
                                 Kit::analysisBit(AnalysisType_SteadyState), volume_ids>>,
                             Kit::SelectedEdgesIntegral<Kit::SizeSurfaceCalculator<
                                 Kit::analysisBit(AnalysisType_SteadyState), surface_ids>>> {
    static constexpr const char* context = "ElasticityInterface";
};

} // namespace Elasticity
