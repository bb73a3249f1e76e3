#pragma once

#include "common/table_post.h"
#include "elasticity/elasticity_forms.h"
#include "elasticity/elasticity_local_variables.h"

/// The post-processing of an elasticity field: point values, the view filter, the error
/// calculator and the integrals over the selected labels and edges (all of them sizes of the
/// selection).

/// Volume (of revolution about an axis) and cross section of the selected labels.
class ElasticityVolumetricIntegralCalculator : public Kit::FieldVolumeCalculator
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using Kit::FieldVolumeCalculator::FieldVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length and surface (of revolution about an axis) of the selected edges, each edge counted once
/// by the kit's edge rules (edge_sides.h).
class ElasticitySurfaceIntegralCalculator : public Kit::FieldSurfaceCalculator
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using Kit::FieldSurfaceCalculator::FieldSurfaceCalculator;

    /// Elasticity takes no stress on its edges.
    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

namespace Elasticity
{

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<ElasticityVolumetricIntegralCalculator>,
                             Kit::SelectedEdgesIntegral<ElasticitySurfaceIntegralCalculator>> {
    static constexpr const char* context = "ElasticityInterface";
};

} // namespace Elasticity
