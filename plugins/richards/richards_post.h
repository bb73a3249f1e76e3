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

/// Steady and transient fields have the integrals.
constexpr unsigned integral_analyses =
    Kit::analysisBit(AnalysisType_SteadyState) | Kit::analysisBit(AnalysisType_Transient);

} // namespace Richards

/// Volume (of revolution about an axis) and cross section of the selected labels.
class RichardsVolumetricIntegralCalculator
    : public Kit::AnalysisVolumeCalculator<Richards::integral_analyses>
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using AnalysisVolumeCalculator::AnalysisVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length and surface (of revolution about an axis) of the selected edges, each edge counted once
/// by the kit's edge rules (edge_sides.h).
class RichardsSurfaceIntegralCalculator
    : public Kit::AnalysisSurfaceCalculator<Richards::integral_analyses>
{
public:
    static constexpr int count = 2;
    static const char* const ids[count];
    using AnalysisSurfaceCalculator::AnalysisSurfaceCalculator;
    /// Soil takes no stress on its edges.
    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

namespace Richards
{

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<RichardsVolumetricIntegralCalculator>,
                             Kit::SelectedEdgesIntegral<RichardsSurfaceIntegralCalculator>> {
    static constexpr const char* context = "RichardsInterface";
};

} // namespace Richards
