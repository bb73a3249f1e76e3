#pragma once

#include "common/edge_sides.h"
#include "common/integrals.h"
#include "common/post_processing.h"
#include "common/surface_integral_calculator.h"
#include "common/table_plugin.h"
#include "function/volumetric_integral_calculator.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

/// The plug-in object and the integrals of a field whose post-processing is made of the kit's
/// pieces: a plug-in folder then writes only its formulas.
namespace Kit
{

/// What a field plug-in says of itself: its id, the translation context of its texts, the labels
/// its module file uses (in the order they are compared; marked for the translation tools under
/// the context) and the description of the field.
struct FieldTexts {
    template <std::size_t N>
    FieldTexts(const char* fieldId, const char* context, const char* const (&labels)[N],
               const char* description)
        : fieldId(fieldId), context(context), labels(labels), labelCount(N),
          description(description)
    {
    }

    const char* fieldId;
    const char* context;
    const char* const* labels;
    std::size_t labelCount;
    const char* description;
};

/// Whether a field has a steady analysis in planar or axisymmetric coordinates: where the
/// potential fields define their integrals and the particle force.
inline bool steadyPlaneOrAxis(const FieldInfo* field)
{
    const CoordinateType coordinate = Zarvo2D::problem()->config()->coordinateType();
    return field->analysisType() == AnalysisType_SteadyState &&
           (coordinate == CoordinateType_Planar || coordinate == CoordinateType_Axisymmetric);
}

/// The plug-in object of a field: its texts (FieldTexts: the field id, the translation of a label
/// of the module file, any other text unchanged, and the field's description), the class table's
/// factories (TablePlugin) and the post-processing objects of Post, new and owned by the caller:
/// `Post::ErrorCalculator` (FieldInfo*, id, error type), `Post::ViewFilter` (as
/// FieldViewFilter's derived classes take it), `Post::LocalValue`, `Post::SurfaceIntegral`,
/// `Post::VolumeIntegral` (field, time step, adaptivity step, solution mode and, for the point
/// value, the point). The particle force is the electric field -grad phi of the first component
/// of a steady field (the potential fields'); `Post::context` names the translation context of the
/// failure of a point outside the mesh.
template <class Post> class FieldPlugin : public TablePlugin
{
public:
    FieldPlugin(const ClassTable& table, const FieldTexts& texts)
        : TablePlugin(table), m_texts(texts)
    {
    }

    QString fieldId() override { return QString::fromLatin1(m_texts.fieldId); }
    QString localeName(const QString& name) override
    {
        for (std::size_t k = 0; k < m_texts.labelCount; ++k)
            if (name == QLatin1String(m_texts.labels[k]))
                return QCoreApplication::translate(m_texts.context, m_texts.labels[k]);
        return name;
    }
    QString localeDescription() override
    {
        return QCoreApplication::translate(m_texts.context, m_texts.description);
    }

    Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo* fieldInfo, const QString& calculator,
                    Vosmek::Vosmek2D::ErrorCalculationMode calculatedErrorType) override
    {
        return new typename Post::ErrorCalculator(fieldInfo, calculator, calculatedErrorType);
    }
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
    filter(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
           std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sln,
           const QString& variable, PhysicFieldVariableComp physicFieldVariableComp) override
    {
        return std::make_shared<typename Post::ViewFilter>(fieldInfo, timeStep, adaptivityStep,
                                                           solutionType, std::move(sln), variable,
                                                           physicFieldVariableComp);
    }
    LocalValue* localValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                           SolutionMode solutionType, const Point& point) override
    {
        return new
            typename Post::LocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point);
    }
    IntegralValue* surfaceIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                   SolutionMode solutionType) override
    {
        return new
            typename Post::SurfaceIntegral(fieldInfo, timeStep, adaptivityStep, solutionType);
    }
    IntegralValue* volumeIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                  SolutionMode solutionType) override
    {
        return new typename Post::VolumeIntegral(fieldInfo, timeStep, adaptivityStep, solutionType);
    }

    /// The electric field (-dphi/dx, -dphi/dy, 0) at the point; (0, 0, 0) before a solve.
    /// @throws ZarvoException "Point [x, y] does not lie in any element" where the solution does
    ///         not cover the point
    Point3 force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
                 Vosmek::Vosmek2D::Element* element, Material*, const Point3& point,
                 const Point3&) override
    {
        ComponentValues values;
        if (!storedComponentsAtPoint(fieldInfo, timeStep, adaptivityStep, solutionType, element,
                                     point.x, point.y, Post::context, values) ||
            !hasForce(fieldInfo))
            return Point3();
        return Point3{-values.dx[0], -values.dy[0], 0.0};
    }
    /// True for a steady field in planar or axisymmetric coordinates.
    bool hasForce(FieldInfo* fieldInfo) override { return steadyPlaneOrAxis(fieldInfo); }

private:
    FieldTexts m_texts;
};

/// A set of analyses, one bit each: the analyses a field's integrals are defined for.
constexpr unsigned analysisBit(AnalysisType analysis)
{
    return analysis > 0 ? 1u << analysis : 0u;
}

/// The set of a field whose integrals serve its steady state and its transient analysis.
constexpr unsigned steady_and_transient =
    analysisBit(AnalysisType_SteadyState) | analysisBit(AnalysisType_Transient);

/// Whether a field's analysis is one of the set.
inline bool servesAnalysis(unsigned analyses, const FieldInfo* field)
{
    return (analyses & analysisBit(field->analysisType())) != 0;
}

/// The base of a field's volume integral calculators: the field, and every integral at the order
/// `integral_order` where the field's analysis is one of `Analyses` (none otherwise).
template <unsigned Analyses>
class AnalysisVolumeCalculator
    : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    static constexpr int integral_order = 20;
    static constexpr unsigned analyses = Analyses;

    AnalysisVolumeCalculator(FieldInfo* fieldInfo,
                             std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
                             int integralCount)
        : VolumetricIntegralCalculator<double>(std::move(sources), integralCount),
          m_fieldInfo(fieldInfo)
    {
    }

    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
                           Vosmek::Ord* result) const override
    {
        if (servesAnalysis(Analyses, m_fieldInfo))
            for (int k = 0; k < this->integral_count; ++k)
                result[k] = Vosmek::Ord(integral_order);
    }

protected:
    FieldInfo* m_fieldInfo;
};

/// The volume calculators of a steady field.
using FieldVolumeCalculator = AnalysisVolumeCalculator<analysisBit(AnalysisType_SteadyState)>;

/// The base of a field's edge integral calculators: the field, the sides of the selected edges
/// (their weights, edge_sides.h), and every integral at the volume calculators' order where the
/// field's analysis is one of `Analyses`.
template <unsigned Analyses>
class AnalysisSurfaceCalculator
    : public Vosmek::Vosmek2D::PostProcessing::SurfaceIntegralCalculator<double>
{
public:
    static constexpr unsigned analyses = Analyses;

    AnalysisSurfaceCalculator(FieldInfo* fieldInfo,
                              std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
                              int integralCount)
        : SurfaceIntegralCalculator<double>(std::move(sources), integralCount),
          m_fieldInfo(fieldInfo)
    {
    }

    /// The sides of the selected edges; every side counts as an outer one until it is set.
    void setEdgeSides(const EdgeSides* sides) { m_sides = sides; }

    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
                           Vosmek::Ord* result) const override
    {
        if (servesAnalysis(Analyses, m_fieldInfo))
            for (int k = 0; k < this->integral_count; ++k)
                result[k] = Vosmek::Ord(AnalysisVolumeCalculator<Analyses>::integral_order);
    }

protected:
    double sideWeight(const Vosmek::Vosmek2D::Geom<double>& e) const
    {
        return m_sides ? m_sides->sideWeight(e) : 1.0;
    }
    double outflowWeight(const Vosmek::Vosmek2D::Geom<double>& e, int point) const
    {
        return m_sides ? m_sides->outflowWeight(e, point) : 1.0;
    }
    double acrossWeight(const Vosmek::Vosmek2D::Geom<double>& e, int point) const
    {
        return m_sides ? m_sides->acrossWeight(e, point) : 1.0;
    }
    double stressWeight(const Vosmek::Vosmek2D::Geom<double>& e, int point) const
    {
        return m_sides ? m_sides->stressWeight(e, point) : 1.0;
    }

    FieldInfo* m_fieldInfo;
    const EdgeSides* m_sides = nullptr;
};

/// The edge calculators of a steady field.
using FieldSurfaceCalculator = AnalysisSurfaceCalculator<analysisBit(AnalysisType_SteadyState)>;

/// The size of the selected labels: their volume (of revolution about an axis) and cross section,
/// under the field's two ids (`Ids`, e.g. "<field>_volume", "<field>_cross_section"), where the
/// field's analysis is one of `Analyses`.
template <unsigned Analyses, const char* const (&Ids)[2]>
class SizeVolumeCalculator : public AnalysisVolumeCalculator<Analyses>
{
public:
    static constexpr int count = 2;
    static constexpr const char* const* ids = Ids;
    using AnalysisVolumeCalculator<Analyses>::AnalysisVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>**,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override
    {
        if (servesAnalysis(Analyses, this->m_fieldInfo))
            addVolumeAndCrossSection(n, wt, e->x, result);
    }
};

/// The size of the selected edges: their length and surface (of revolution about an axis), each
/// edge counted once by the kit's edge rules (edge_sides.h), under the field's two ids, where the
/// field's analysis is one of `Analyses`; the field takes no stress on its edges.
template <unsigned Analyses, const char* const (&Ids)[2]>
class SizeSurfaceCalculator : public AnalysisSurfaceCalculator<Analyses>
{
public:
    static constexpr int count = 2;
    static constexpr const char* const* ids = Ids;
    using AnalysisSurfaceCalculator<Analyses>::AnalysisSurfaceCalculator;

    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>**,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override
    {
        if (servesAnalysis(Analyses, this->m_fieldInfo))
            addLengthAndSurface(n, wt, e->x, this->sideWeight(*e), result);
    }
};

/// The volume integrals of the labels selected in the scene, computed when the object is made by
/// Calculator (its `ids`, `count` and `analyses`), then by `Extra(field, solutions, selected
/// labels, values, failures)` where a field adds more (the egg shell's force, or why it cannot be
/// computed); empty when nothing is selected, the solution is not stored or the field's analysis
/// is not one of the calculator's.
struct NoExtraIntegrals {
    template <class... Arguments> void operator()(Arguments&&...) const {}
};

template <class Calculator, class Extra = NoExtraIntegrals>
class SelectedLabelsIntegral : public IntegralValue
{
public:
    SelectedLabelsIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                           SolutionMode solutionType)
        : IntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType)
    {
        const PostprocessingGuard guard(Zarvo2D::problem());
        const auto solutions = storedSolutions(fieldInfo, timeStep, adaptivityStep, solutionType);
        if (solutions.empty() || !servesAnalysis(Calculator::analyses, fieldInfo))
            return;
        const std::vector<std::string> selected =
            labelNames(solutions.front()->get_mesh(), /* selected = */ true);
        if (selected.empty())
            return;
        integrateLabels<Calculator>(fieldInfo, solutions, selected, Calculator::ids,
                                    Calculator::count, m_values);
        Extra()(fieldInfo, solutions, selected, m_values, m_failures);
    }
};

/// The edge integrals of the edges selected in the scene, computed when the object is made by
/// Calculator (its `ids`, `count`, `analyses` and `static bool freeSpace(const Marker*)` for the
/// stress, or null); empty when nothing is selected, the solution is not stored or the field's
/// analysis is not one of the calculator's.
template <class Calculator, class = void> struct IntegratesStress : std::false_type {
};
template <class Calculator>
struct IntegratesStress<Calculator, std::void_t<decltype(Calculator::stress_indices)>>
    : std::true_type {
};

/// A calculator with `static constexpr int stress_indices[]` integrates the stress of free space
/// into the integrals of those indices: where the selected edges do not close around a body in
/// free space (stressContourWarning) these come with that warning, which the field's log shows.
template <class Calculator> class SelectedEdgesIntegral : public IntegralValue
{
public:
    SelectedEdgesIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                          SolutionMode solutionType)
        : IntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType)
    {
        const PostprocessingGuard guard(Zarvo2D::problem());
        const auto solutions = storedSolutions(fieldInfo, timeStep, adaptivityStep, solutionType);
        if (solutions.empty() || !servesAnalysis(Calculator::analyses, fieldInfo))
            return;
        integrateEdges<Calculator>(fieldInfo, solutions, Calculator::freeSpace, Calculator::ids,
                                   Calculator::count, m_values);
        if constexpr (IntegratesStress<Calculator>::value) {
            const Vosmek::Vosmek2D::MeshSharedPtr mesh = solutions.front()->get_mesh();
            const QString warning =
                stressContourWarning(*fieldInfo, mesh, selectedEdges(mesh), Calculator::freeSpace);
            if (warning.isEmpty())
                return;
            for (const int k : Calculator::stress_indices)
                m_warnings[Calculator::ids[k]] = warning;
            Zarvo2D::log()->printWarning(fieldInfo->name(), warning);
        }
    }
};

} // namespace Kit
