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

/// The error norms of the class table with both displacement components measured as one vector:
/// each against the size of the displacement, so that the smaller component of a bent beam, its
/// errors divided by its own small size, does not decide alone where to refine.
class ErrorCalculator : public Kit::TableErrorCalculator<double>
{
public:
    ErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                    Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<double>(fieldInfo, calculatorId, errorType, classTable().norms)
    {
        set_norm_groups({0, 0});
    }
};

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<Kit::SizeVolumeCalculator<
                                 Kit::analysisBit(AnalysisType_SteadyState), volume_ids>>,
                             Kit::SelectedEdgesIntegral<Kit::SizeSurfaceCalculator<
                                 Kit::analysisBit(AnalysisType_SteadyState), surface_ids>>> {
    static constexpr const char* context = "ElasticityInterface";
    using ErrorCalculator = Elasticity::ErrorCalculator;
};

} // namespace Elasticity
