#pragma once

#include "common/post_processing.h"
#include "mesh/refmap.h"
#include "util/enums.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QString>
#include <array>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

/// The local variables of a field, written once per plug-in as a table of formulas and served by
/// both the point values and the view filter.
///
/// A plug-in describes its variables by a struct Physics (Kit::MaterialVariables declares one over
/// the field's material values):
/// - `static const char* const context`: the translation context of its messages;
/// - `static constexpr int count` and `static const char* const ids[count]`: the variable ids in
///   the module file's order;
/// - `struct Material { explicit Material(const Marker&); }`: the material's values, taken once
///   per point or element;
/// - `static std::optional<VariableValue> evaluate(int variable, const PointState&, const
///   Material&)`: the variable, or none where the field's analysis does not have it.
///
/// A Material whose values may be expressions in the coordinates (sources the forms read at each
/// point) also gives `void atPoint(const Marker&, const NumberAtPoint&)`, which replaces their
/// numbers by those at one point (a point value evaluates them there, on the thread that asks;
/// a view reads them from the numbers evaluated before it is drawn), and
/// `bool inTheCoordinates(int variable) const`, whether the variable reads such a value. A Material
/// whose values a coupled field adds to names the source field and its variable
/// (`static constexpr const char* coupledField`, `coupledVariable`) and gives
/// `void addCoupled(double value)`, which adds the source's variable at one point to its numbers,
/// in the point values and in the views alike.
namespace Kit
{

/// The most solution components a point state holds (the engine's filters combine no more).
constexpr int max_point_components = 10;

/// A variable at one point: a scalar (vector (0, 0)) or a vector (scalar 0).
struct VariableValue {
    bool isVector = false;
    double scalar = 0.0;
    double x = 0.0;
    double y = 0.0;
};

inline VariableValue scalarValue(double value)
{
    return VariableValue{false, value, 0.0, 0.0};
}

inline VariableValue vectorValue(double x, double y)
{
    return VariableValue{true, 0.0, x, y};
}

/// What a variable is computed from at one point: the field's analysis and frequency, the
/// problem's coordinate type, the point and each solution component's value and derivatives.
struct PointState {
    AnalysisType analysis = AnalysisType_SteadyState;
    CoordinateType coordinate = CoordinateType_Planar;
    double frequency = 0.0;
    double x = 0.0;
    double y = 0.0;
    std::array<double, max_point_components> value{};
    std::array<double, max_point_components> dx{};
    std::array<double, max_point_components> dy{};
};

/// The local variables of a field (a Physics as above) declared once, over the values of the
/// field's material that its variables read (Values, the Physics' Material) and the number of its
/// variables: each field defines `context`, `ids` and `evaluate` for its Values in its own
/// sources, and declares those specializations after its alias, for every file that reads them.
template <class Values, int n> struct MaterialVariables {
    static const char* const context;
    static constexpr int count = n;
    static const char* const ids[count];
    using Material = Values;

    static std::optional<VariableValue> evaluate(int variable, const PointState& state,
                                                 const Material& material);
};

/// The component of a variable a view shows: a scalar for the scalar component, a vector's
/// magnitude, x or y.
/// @return false where the variable has no such component (nothing is written)
inline bool componentOf(const VariableValue& value, PhysicFieldVariableComp component,
                        double& result)
{
    if (!value.isVector) {
        if (component != PhysicFieldVariableComp_Scalar)
            return false;
        result = value.scalar;
        return true;
    }
    switch (component) {
    case PhysicFieldVariableComp_Magnitude:
        result = std::sqrt(value.x * value.x + value.y * value.y);
        return true;
    case PhysicFieldVariableComp_X:
        result = value.x;
        return true;
    case PhysicFieldVariableComp_Y:
        result = value.y;
        return true;
    default:
        return false;
    }
}

namespace Detail
{

template <class M, class = void> struct HasPointValues : std::false_type {
};
template <class M>
struct HasPointValues<M, std::void_t<decltype(&M::atPoint), decltype(&M::inTheCoordinates)>>
    : std::true_type {
};

template <class M, class = void> struct HasCoupledValues : std::false_type {
};
template <class M>
struct HasCoupledValues<M, std::void_t<decltype(&M::addCoupled), decltype(M::coupledField),
                                       decltype(M::coupledVariable)>> : std::true_type {
};

} // namespace Detail

/// The index of a variable id among the Physics ids; Physics::count for an id it does not have.
template <class Physics> int variableOfId(const QString& id)
{
    for (int k = 0; k < Physics::count; ++k)
        if (id == QLatin1String(Physics::ids[k]))
            return k;
    return Physics::count;
}

/// The material of the field at a point: that of the label of the mesh's element that holds the
/// point (`element` set to it); null where the point lies in no element (`element` null) or the
/// label has no material of the field.
inline Marker* materialAtPoint(const FieldInfo& field, const Vosmek::Vosmek2D::MeshSharedPtr& mesh,
                               const Point& point, Vosmek::Vosmek2D::Element*& element)
{
    element = Vosmek::Vosmek2D::RefMap::find_element_at_point(/* use_grid = */ false, mesh, point.x,
                                                              point.y);
    return element ? materialOfElement(field, element->marker) : nullptr;
}

/// How a plug-in computes the point values of its field from a stored solution: every local
/// variable at the point `at` into `result`. The plug-in declares its function by this type
/// (`Kit::PointValues pointValues;`) and defines it in its sources.
using PointValues = void(FieldInfo* fieldInfo, int timeStep, const Point& at,
                         const MultiArray<double>& solution,
                         QMap<QString, LocalPointValue>& result);
using PointValuesOf = PointValues*;

/// The point values of a field whose plug-in computes them from the stored solution itself:
/// `compute` fills the map while the problem's post-processing flag is set, called when the store
/// holds the solution of the request (the map stays empty otherwise). Computed when the object is
/// made.
template <PointValuesOf compute> class StoredLocalValue : public LocalValue
{
public:
    /// @throws what `compute` throws; the post-processing flag is as before then
    StoredLocalValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                     SolutionMode solutionType, const Point& point)
        : LocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point)
    {
        calculate();
    }

    void calculate() override
    {
        m_values.clear();
        const PostprocessingGuard guard(Zarvo2D::problem());
        const FieldSolutionID key(m_fieldInfo, m_timeStep, m_adaptivityStep, m_solutionType);
        SolutionStore* store = Zarvo2D::solutionStore();
        if (!store->contains(key))
            return;
        compute(m_fieldInfo, m_timeStep, m_point, store->multiArray(key), m_values);
    }
};

/// Every local variable of a field at one point of a stored solution, computed when the object is
/// made. The map stays empty when the solution is not stored, the problem is not solved, or the
/// point lies outside the field: in no element of the field's mesh, or in an element whose label
/// has no material of the field (or is no label of the scene).
template <class Physics> class VariablesLocalValue : public LocalValue
{
public:
    /// @throws ZarvoException "Point [x, y] does not lie in any element" where a solution does
    ///         not cover a point of the field's mesh
    VariablesLocalValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                        SolutionMode solutionType, const Point& point)
        : LocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point)
    {
        calculate();
    }

    void calculate() override
    {
        m_values.clear();
        Problem* problem = Zarvo2D::problem();
        const PostprocessingGuard guard(problem);
        const auto solutions =
            storedSolutions(m_fieldInfo, m_timeStep, m_adaptivityStep, m_solutionType);
        if (solutions.empty() || !m_fieldInfo->initialMesh())
            return;
        Vosmek::Vosmek2D::Element* element = nullptr;
        Marker* material =
            materialAtPoint(*m_fieldInfo, m_fieldInfo->initialMesh(), m_point, element);
        if (!material)
            return;
        typename Physics::Material values(*material);
        if constexpr (Detail::HasPointValues<typename Physics::Material>::value) {
            const double time = problem->timeStepToTotalTime(m_timeStep);
            values.atPoint(*material, [&](const Value& value) {
                return value.numberAtTimeAndPoint(time, m_point);
            });
        }

        if constexpr (Detail::HasCoupledValues<typename Physics::Material>::value) {
            using M = typename Physics::Material;
            if (const std::optional<double> coupled = coupledVariableAtPoint(
                    m_fieldInfo, M::coupledField, M::coupledVariable, m_timeStep, m_point))
                values.addCoupled(*coupled);
        }

        PointState state;
        state.analysis = m_fieldInfo->analysisType();
        state.frequency = m_fieldInfo->frequency();
        state.coordinate = problem->config()->coordinateType();
        state.x = m_point.x;
        state.y = m_point.y;
        if (state.analysis == AnalysisType_Transient && m_timeStep == 0) {
            // The initial condition: a uniform value.
            state.value.fill(m_fieldInfo->value(FieldInfo::TransientInitialCondition).toDouble());
        } else {
            ComponentValues point;
            if (!componentsAtPoint(solutions, m_point.x, m_point.y, nullptr, point))
                throwPointOutside(Physics::context, m_point.x, m_point.y);
            for (std::size_t k = 0; k < point.value.size() && k < state.value.size(); ++k) {
                state.value[k] = point.value[k];
                state.dx[k] = point.dx[k];
                state.dy[k] = point.dy[k];
            }
        }

        auto* sceneMaterial = dynamic_cast<Material*>(material);
        for (int v = 0; v < Physics::count; ++v) {
            const std::optional<VariableValue> value = Physics::evaluate(v, state, values);
            if (value)
                m_values.insert(
                    Physics::ids[v],
                    LocalPointValue(value->scalar, Point(value->x, value->y), sceneMaterial));
        }
    }
};

/// A view filter of one request: the variable and component of one stored solution (time step,
/// adaptivity step, solution mode) that the views asked for, kept for its clones, and the problem's
/// coordinate type. Its clones are of class Named (the plug-in's class deriving from this one),
/// made from the same request over clones of the sources and the coupled filters, sharing the
/// numbers at the points.
template <class Named> class RequestViewFilter : public FieldViewFilter
{
public:
    /// @param coupled view filters of coupled source fields whose values the variable adds
    /// @throws Vosmek::Exceptions::Exception for more than 10 solutions
    RequestViewFilter(const FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                      SolutionMode solutionType,
                      const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                      const QString& variable, PhysicFieldVariableComp component,
                      const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& coupled)
        : FieldViewFilter(fieldInfo, solutions, coupled), m_timeStep(timeStep),
          m_adaptivityStep(adaptivityStep), m_solutionType(solutionType), m_variableId(variable),
          m_component(component), m_coordinateType(Zarvo2D::problem()->config()->coordinateType())
    {
    }

    /// The same variable of the same stored solution over clones of the solutions.
    std::unique_ptr<Vosmek::Vosmek2D::MeshFunction<double>> clone() const override
    {
        auto copy =
            std::make_unique<Named>(m_fieldInfo, m_timeStep, m_adaptivityStep, m_solutionType,
                                    cloneSources(), m_variableId, m_component, cloneCoupled());
        copy->shareNumbersOf(*this);
        return copy;
    }

protected:
    int m_timeStep;
    int m_adaptivityStep;
    SolutionMode m_solutionType;
    QString m_variableId;
    PhysicFieldVariableComp m_component;
    CoordinateType m_coordinateType;
};

/// A view filter of a field whose plug-in evaluates the element's points itself
/// (`bool evaluate(const ElementPoints&, double* result) override` of Named, the plug-in's class
/// deriving from this one, which takes these constructors): the request and the field's variable
/// of its id (`m_variable`, `variableOfId` of the id). The coupled sources whose filters the
/// variable reads are those Named names for it (a static
/// `std::vector<MeshFunctionSharedPtr<double>> coupledFilters(const FieldInfo*, int timeStep,
/// Variable)` of Named; none by default).
template <class Named, class Variable, Variable (*variableOfId)(const QString&)>
class OwnVariableViewFilter : public RequestViewFilter<Named>
{
public:
    /// The coupled sources are those that Named::coupledFilters names for the variable.
    /// @throws Vosmek::Exceptions::Exception for more than 10 solutions; what
    ///         Named::coupledFilters throws
    OwnVariableViewFilter(const FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                          SolutionMode solutionType,
                          std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions,
                          const QString& variable, PhysicFieldVariableComp component)
        : OwnVariableViewFilter(fieldInfo, timeStep, adaptivityStep, solutionType,
                                std::move(solutions), variable, component,
                                Named::coupledFilters(fieldInfo, timeStep, variableOfId(variable)))
    {
    }
    /// @param coupled the coupled sources' filters (a clone's)
    /// @throws Vosmek::Exceptions::Exception for more than 10 solutions
    OwnVariableViewFilter(
        const FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
        std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> solutions,
        const QString& variable, PhysicFieldVariableComp component,
        const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& coupled)
        : RequestViewFilter<Named>(fieldInfo, timeStep, adaptivityStep, solutionType, solutions,
                                   variable, component, coupled),
          m_variable(variableOfId(variable))
    {
    }

    /// No coupled source: the default of a field whose variables read none.
    static std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
    coupledFilters(const FieldInfo*, int, Variable)
    {
        return {};
    }

protected:
    Variable m_variable;
};

/// One view variable of a field (a scalar variable, or the magnitude or a component of a vector
/// variable) as a mesh function of the field's solution, for the views' linearizers, by the
/// formulas of the point values. The element's material is read once per element. Where the
/// field's analysis has no such variable or component, and on elements outside the field, the
/// filter is 0. A coupled source field that the material adds to is read through its own view
/// filter, as the point values read it. One object serves one thread at a time; the linearizers
/// give each thread a clone. Named is the plug-in's class deriving from this one (its clone is of
/// that class).
template <class Physics, class Named>
class VariablesViewFilter : public OwnVariableViewFilter<Named, int, &variableOfId<Physics>>
{
    using Base = OwnVariableViewFilter<Named, int, &variableOfId<Physics>>;

public:
    /// The constructors of the base: the coupled source the material adds to is looked up in the
    /// problem (coupledFilters), or given (a clone's).
    /// @throws Vosmek::Exceptions::Exception for more than 10 solutions
    using Base::Base;

    /// The view filter of the coupled source the material adds to, if the problem has one.
    static std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
    coupledFilters(const FieldInfo* fieldInfo, int timeStep, int)
    {
        if constexpr (Detail::HasCoupledValues<typename Physics::Material>::value) {
            using M = typename Physics::Material;
            if (auto filter =
                    coupledVariableFilter(fieldInfo, M::coupledField, M::coupledVariable, timeStep))
                return {filter};
        }
        (void)fieldInfo;
        (void)timeStep;
        return {};
    }

protected:
    using Base::m_component;
    using Base::m_coordinateType;
    using Base::m_fieldInfo;
    using Base::m_variable;
    using Base::pointNumbers;

    bool evaluate(const ElementPoints& points, double* result) override
    {
        if (m_variable == Physics::count || points.value.empty())
            return false;
        const typename Physics::Material material(*points.material);
        bool atPoints = false;
        if constexpr (Detail::HasPointValues<typename Physics::Material>::value)
            atPoints = material.inTheCoordinates(m_variable);
        const bool coupledHere = !points.coupled.empty() && points.coupled.front() != nullptr;
        PointState state;
        state.analysis = m_fieldInfo->analysisType();
        state.frequency = m_fieldInfo->frequency();
        state.coordinate = m_coordinateType;
        const std::size_t components = std::min(points.value.size(), state.value.size());
        for (int i = 0; i < points.count; ++i) {
            state.x = points.x[i];
            state.y = points.y[i];
            for (std::size_t k = 0; k < components; ++k) {
                state.value[k] = points.value[k][i];
                state.dx[k] = points.dx[k][i];
                state.dy[k] = points.dy[k][i];
            }
            std::optional<VariableValue> value;
            if constexpr (Detail::HasPointValues<typename Physics::Material>::value) {
                if (atPoints) {
                    typename Physics::Material atPoint = material;
                    atPoint.atPoint(*points.material, pointNumbers().atPoint(state.x, state.y));
                    addCoupled(points, i, atPoint);
                    value = Physics::evaluate(m_variable, state, atPoint);
                }
            }
            if (!atPoints) {
                if (coupledHere) {
                    typename Physics::Material withCoupled = material;
                    addCoupled(points, i, withCoupled);
                    value = Physics::evaluate(m_variable, state, withCoupled);
                } else {
                    value = Physics::evaluate(m_variable, state, material);
                }
            }
            if (!value || !componentOf(*value, m_component, result[i]))
                return false;
        }
        return true;
    }

private:
    /// The coupled source's value at point i added to the material, where the source has one.
    static void addCoupled(const ElementPoints& points, int i, typename Physics::Material& material)
    {
        if constexpr (Detail::HasCoupledValues<typename Physics::Material>::value) {
            if (!points.coupled.empty() && points.coupled.front())
                material.addCoupled(points.coupled.front()[i]);
        }
        (void)points;
        (void)i;
        (void)material;
    }
};

} // namespace Kit
