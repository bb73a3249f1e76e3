#pragma once

#include "common/point_numbers.h"
#include "function/filter.h"
#include "util/enums.h"

#include <memory>
#include <optional>
#include <vector>

class FieldInfo;
class Marker;
class Problem;
struct Point;

/// What the post-processing of every plug-in shares: the material of an element or a point, the
/// solution's components at a point, the filter base of the view variables, and the guard that
/// keeps solves away while a plug-in reads a stored solution.
namespace Kit
{

/// @name Materials of the field's elements
/// The elements of a field's meshes carry as marker the index of their scene label (its decimal
/// text in the element-marker conversion of the field's initial mesh).
/// @{
/// The scene label of an internal element marker; -1 for a marker the conversion does not hold
/// (its "-999") or whose text is no index.
int labelOfElementMarker(const FieldInfo& field, int elementMarker);
/// The field's material of a scene label; null for an index outside the scene's labels and for a
/// label without a material of the field (no entry or the field's "none" material).
Marker* materialOfLabel(const FieldInfo& field, int label);
/// materialOfLabel of labelOfElementMarker.
Marker* materialOfElement(const FieldInfo& field, int elementMarker);
/// @}

/// Value and first derivatives of each solution component at one point.
struct ComponentValues {
    std::vector<double> value;
    std::vector<double> dx;
    std::vector<double> dy;
};

/// The components of a stored solution at (x, y), found through each mesh's point grid, or in
/// `element` when the caller knows one that contains the point (for the components on its mesh).
/// @return false when a component has no value there (the point lies in no element)
bool componentsAtPoint(
    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions, double x,
    double y, Vosmek::Vosmek2D::Element* element, ComponentValues& values);

/// The time-dependent values of the field's materials at the time of a stored step of a transient
/// field (the problem's time of that step), unless a solve is running; nothing for other fields.
/// @throws Vosmek::Exceptions::ValueException for a step beyond the problem's time steps
void evaluateValuesAtStep(FieldInfo* fieldInfo, int timeStep);

/// The solutions of a stored solution in component order, with the time-dependent values of the
/// field at its time (evaluateValuesAtStep); empty when the store does not hold the key or the
/// problem is not solved.
/// @throws as evaluateValuesAtStep and the store's reading of a cached solution
std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
storedSolutions(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType);

/// A stored solution of a field that a coupling of the problem carries into another field.
struct CoupledSolution {
    /// The source field; null where there is none.
    FieldInfo* source = nullptr;
    int timeStep = 0;
    int adaptivityStep = 0;
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions;
};

/// The stored solution of the field with the id sourceId that a coupling of the problem carries
/// into the target field, of the time step timeStep of the target (the source's last step when
/// it has fewer, as a steady source), its last adaptive step; no source where no coupling of that
/// source reaches the target or the source is not solved.
CoupledSolution coupledSolution(const FieldInfo* target, const char* sourceId, int timeStep);

/// The variable `variable` (a scalar, or a vector's magnitude) of the coupled source field sourceId
/// at the point, as the source's plug-in gives its point values (coupledSolution's step); none
/// where there is no such source or the point lies outside it (in no element, or where the
/// source has no material).
std::optional<double> coupledVariableAtPoint(const FieldInfo* target, const char* sourceId,
                                             const char* variable, int timeStep,
                                             const Point& point);

/// The source plug-in's view filter of the scalar variable `variable` of the coupled source field
/// sourceId (coupledSolution's step); null where there is no such source.
Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> coupledVariableFilter(const FieldInfo* target,
                                                                      const char* sourceId,
                                                                      const char* variable,
                                                                      int timeStep);

/// @throws ZarvoException "Point [x, y] does not lie in any element", translated in the
///         plug-in's context
[[noreturn]] void throwPointOutside(const char* context, double x, double y);

/// The components of the stored solution at (x, y), searched from `element` when the caller knows
/// it; false (values untouched) while the problem is not solved or the solution not stored.
/// @throws ZarvoException "Point [x, y] does not lie in any element" (translated in `context`)
///         where a component has no value
bool storedComponentsAtPoint(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                             SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                             double x, double y, const char* context, ComponentValues& values);

/// The solution components and the coordinates at the points of one element, as a view filter
/// evaluates them.
struct ElementPoints {
    int count = 0;
    /// Per component: values and derivatives at the points.
    std::vector<const double*> value;
    std::vector<const double*> dx;
    std::vector<const double*> dy;
    const double* x = nullptr;
    const double* y = nullptr;
    /// The element's internal marker and its material of the field (null outside the field).
    int elementMarker = 0;
    Marker* material = nullptr;
    /// Per coupled source of the filter: its values at the points, null on an element where the
    /// source field has no material.
    std::vector<const double*> coupled;
};

/// A scalar view variable of a field computed point by point from the values and first
/// derivatives of the field's solution components and the material of the element. Where the
/// variable has no value (an element without a material of the field, a variable or component
/// the field's analysis does not have) the filter is 0, never what an earlier element left.
/// Only values are offered: no derivatives, and nothing at a single point (get_pt_value is null).
/// Material values typed in the coordinates are read at the points from pointNumbers(), which the
/// thread that draws through the filter evaluates between a dry pass and the one it shows
/// (readingPoints); the clones of a filter share them.
class FieldViewFilter : public Vosmek::Vosmek2D::Filter<double>, public ReadsCoordinateValues
{
public:
    /// @param coupled view filters of coupled source fields (coupledVariableFilter) whose values
    ///        the variable adds, moved with the field's solutions
    /// @throws Vosmek::Exceptions::Exception as Filter (more than 10 solutions and coupled ones)
    FieldViewFilter(
        const FieldInfo* fieldInfo,
        const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
        const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& coupled = {});

    void precalculate(int order, int mask) override;
    std::unique_ptr<Vosmek::Vosmek2D::Func<double>>
    get_pt_value(double x, double y, bool use_grid = false,
                 Vosmek::Vosmek2D::Element* e = nullptr) override;

    CoordinateValues* coordinateValues() const override { return m_pointNumbers.numbers(); }

    /// Reads the numbers of `other` from now on (a clone those of its original).
    void shareNumbersOf(const FieldViewFilter& other) { m_pointNumbers = other.m_pointNumbers; }

    /// Whether the field has a material on the active element.
    bool coversActiveElement() const;

protected:
    /// Writes the variable at the points into result.
    /// @return false when the variable has no value on this element (the filter writes zeros)
    virtual bool evaluate(const ElementPoints& points, double* result) = 0;

    /// Clones of the field's solutions among the sources, for a clone of the filter.
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> cloneSources() const;
    /// Clones of the coupled sources' filters, for a clone of the filter.
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> cloneCoupled() const;

    /// The numbers of the field's values in the coordinates at the points.
    const PointNumbers& pointNumbers() const { return m_pointNumbers; }

    const FieldInfo* m_fieldInfo;

private:
    PointNumbers m_pointNumbers;
    /// The field's own solutions come first among the sources, the coupled filters after them.
    int m_ownSources;
};

/// Sets the problem's post-processing flag while a plug-in reads a stored solution (so that no
/// mesh or solve starts meanwhile) and gives it back its former state when the reading ends, also
/// when it ends by an exception.
class PostprocessingGuard
{
public:
    explicit PostprocessingGuard(Problem* problem);
    ~PostprocessingGuard();
    PostprocessingGuard(const PostprocessingGuard&) = delete;
    PostprocessingGuard& operator=(const PostprocessingGuard&) = delete;

private:
    Problem* m_problem;
    bool m_wasRunning;
};

} // namespace Kit
