#pragma once

#include "acoustic/acoustic_forms.h"
#include "acoustic/acoustic_local_variables.h"
#include "common/table_post.h"
#include "vosmek2d/plugin_interface.h"

#include <vector>

/// The post-processing of an acoustic field: point values, the view filter, the error calculator
/// and the integrals of the pressure over the selected labels and edges.

namespace Acoustic
{

/// The analyses of the acoustic integrals.
constexpr unsigned integral_analyses =
    Kit::analysisBit(AnalysisType_Harmonic) | Kit::analysisBit(AnalysisType_Transient);

/// Whether the integral k (of the order both tables share: size, size, pressure, real, imaginary,
/// derivative) exists in the analysis.
bool integralOfAnalysis(int k, AnalysisType analysis);

/// Drops the integrals the field's analysis does not have.
void keepIntegralsOfAnalysis(const FieldInfo* field, const char* const* ids, int count,
                             QMap<QString, double>& values);

} // namespace Acoustic

/// Volume (of revolution about an axis), cross section and the pressure integrals of the selected
/// labels.
class AcousticVolumetricIntegralCalculator
    : public Kit::AnalysisVolumeCalculator<Acoustic::integral_analyses>
{
public:
    static constexpr int count = 6;
    static const char* const ids[count];
    using AnalysisVolumeCalculator::AnalysisVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length, surface (of revolution about an axis) and the pressure integrals of the selected
/// edges, each edge counted once by the kit's edge rules (edge_sides.h).
class AcousticSurfaceIntegralCalculator
    : public Kit::AnalysisSurfaceCalculator<Acoustic::integral_analyses>
{
public:
    static constexpr int count = 6;
    static const char* const ids[count];
    using AnalysisSurfaceCalculator::AnalysisSurfaceCalculator;

    /// Acoustics takes no stress on its edges.
    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// The volume integrals of the selected labels that the field's analysis has.
class AcousticVolumeIntegralValue
    : public Kit::SelectedLabelsIntegral<AcousticVolumetricIntegralCalculator>
{
public:
    AcousticVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                SolutionMode solutionType);
};

/// The surface integrals of the selected edges that the field's analysis has.
class AcousticSurfaceIntegralValue
    : public Kit::SelectedEdgesIntegral<AcousticSurfaceIntegralCalculator>
{
public:
    AcousticSurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                 SolutionMode solutionType);
};

namespace Acoustic
{

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable, AcousticVolumeIntegralValue,
                             AcousticSurfaceIntegralValue> {
    static constexpr const char* context = "AcousticInterface";
};

} // namespace Acoustic
