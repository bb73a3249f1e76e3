#pragma once

#include "common/table_post.h"
#include "flow/flow_forms.h"
#include "flow/flow_local_variables.h"
#include "vosmek2d/plugin_interface.h"

#include <vector>

/// The post-processing of a flow field: point values, the view filter, the error calculator and
/// the integrals over the selected labels (their size) and edges (their length and the force of
/// the fluid on them), in steady state and transient.

/// Length of the selected edges and the force of the fluid on them, -(T n) with the Cauchy stress
/// T = -p I + mu (grad v + grad v^T) and n the outer normal of the fluid's side: per unit depth in
/// the plane, about an axis the axial force of the surface of revolution (the radial one is 0).
/// Each edge counts once by the kit's edge rules (edge_sides.h), the fluid taking the place of
/// free space.
class FlowSurfaceIntegralCalculator
    : public Kit::AnalysisSurfaceCalculator<Kit::steady_and_transient>
{
public:
    static constexpr int count = 3;
    static const char* const ids[count];
    using AnalysisSurfaceCalculator::AnalysisSurfaceCalculator;
    /// A side in the fluid: a label with a flow material.
    static bool freeSpace(const Marker* material) { return material != nullptr; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// The norm forms "l2" and "h1" of the velocity's two components and the L2 norm of the pressure
/// (none for a transient field, whose adaptivity the engine then refuses). Taylor-Hood elements
/// converge in these norms; the pressure's gradient is not held near walls, and measured in H1
/// its error grows where the mesh is refined there. The velocity is measured as one vector and
/// the pressure apart, each against its own size, so that neither the smaller velocity component
/// nor the pressure's units decide where the mesh is refined: the estimate is the root mean
/// square of the velocity's and the pressure's relative errors.
class FlowErrorCalculator : public Kit::TableErrorCalculator<double>
{
public:
    FlowErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                        Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<double>(fieldInfo, calculatorId, errorType,
                                            Flow::classTable().norms, {nullptr, nullptr, "l2"})
    {
        set_norm_groups({0, 0, 1});
    }
};

namespace Flow
{

/// The ids of the integrals over the selected labels.
extern const char* const volume_ids[2];

/// The post-processing objects the plug-in object creates. The error norms serve a steady field
/// (a transient one has none: the engine then refuses its adaptivity).
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<
                                 Kit::SizeVolumeCalculator<Kit::steady_and_transient, volume_ids>>,
                             Kit::SelectedEdgesIntegral<FlowSurfaceIntegralCalculator>> {
    static constexpr const char* context = "FlowInterface";
    using ErrorCalculator = FlowErrorCalculator;
};

} // namespace Flow
